/*
 * Turns a register's default, minimum or maximum into the 32-bit word the image stores. Floats
 * keep their bits; other kinds are first saturated, then truncated toward zero.
 */
#include "tools/defaults_generator/default_words.h"

#include <bit>
#include <cmath>

namespace tavrox::modules::gen {

std::uint32_t StoredWord(const CatalogRecord& record, ValueSet set) noexcept {
  const float value = set == ValueSet::Minimum   ? record.minimumValue()
                      : set == ValueSet::Maximum ? record.maximumValue()
                                                 : record.defaultValue();
  if (record.dataKind() == DataKind::Float) return std::bit_cast<std::uint32_t>(value);
  if (std::isnan(value)) return 0;
  // Saturation comes before the casts, because converting an out-of-range float to an integer is
  // undefined.
  if (value >= 4294967295.0f) return 0xFFFFFFFFu;
  if (value <= -2147483648.0f) return 0x80000000u;
  if (value < 0.0f) return static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
  return static_cast<std::uint32_t>(value);
}

}  // namespace tavrox::modules::gen
