/*
 * Builds the reflected CRC-32 lookup table at compile time and folds bytes into a running value,
 * one table step per byte. The caller supplies the start value and uses the result as it stands.
 */
#include "common/crc32.h"

#include <array>

namespace tavrox {
namespace {

constexpr std::array<std::uint32_t, 256> makeTable() noexcept {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    // Eight shift-and-xor steps give entry n: the remainder of byte n divided by the polynomial,
    // low bit first.
    for (int bit = 0; bit < 8; ++bit) c = (c & 1u) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
    table[n] = c;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kTable = makeTable();

}  // namespace

std::uint32_t Crc32::update(std::uint32_t crc, const void* data, std::size_t size) noexcept {
  const auto* bytes = static_cast<const unsigned char*>(data);
  // The low byte of crc xor the input byte picks the entry. For example, crc 0xFFFFFFFF with byte
  // 0x00 picks entry 0xFF, which is then xored with crc shifted right by 8.
  for (std::size_t i = 0; i < size; ++i) crc = kTable[(crc ^ bytes[i]) & 0xFFu] ^ (crc >> 8);
  return crc;
}

}  // namespace tavrox
