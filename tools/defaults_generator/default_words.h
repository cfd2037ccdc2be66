#pragma once
// The 32-bit words the default image holds for a register: its default,
// minimum or maximum value as the device stores a value of its data kind.
#include <cstdint>

#include "common/catalog_record.h"

namespace tavrox::modules::gen {

enum class ValueSet : std::uint8_t { Default, Minimum, Maximum };

// A float register keeps the IEEE single as it is. Every other kind is a
// 32-bit integer: the value rounded toward zero, negative values in two's
// complement, values beyond the u32 range (the catalogue's 4294967296 for
// "the full range") saturated.
[[nodiscard]] std::uint32_t StoredWord(const CatalogRecord& record, ValueSet set) noexcept;

}  // namespace tavrox::modules::gen
