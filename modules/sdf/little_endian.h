#pragma once
// Little-endian field codecs over byte buffers. Every SDF structure is read
// and written field by field through these, never by casting bytes to a
// struct, so the code holds whatever the alignment of the buffer.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tavrox::sdf {

[[nodiscard]] constexpr std::uint16_t loadU16(std::span<const std::byte> bytes, std::size_t at) noexcept {
  return static_cast<std::uint16_t>(std::to_integer<unsigned>(bytes[at]) |
                                    (std::to_integer<unsigned>(bytes[at + 1]) << 8));
}

[[nodiscard]] constexpr std::uint32_t loadU32(std::span<const std::byte> bytes, std::size_t at) noexcept {
  return std::to_integer<std::uint32_t>(bytes[at]) | (std::to_integer<std::uint32_t>(bytes[at + 1]) << 8) |
         (std::to_integer<std::uint32_t>(bytes[at + 2]) << 16) | (std::to_integer<std::uint32_t>(bytes[at + 3]) << 24);
}

[[nodiscard]] constexpr float loadF32(std::span<const std::byte> bytes, std::size_t at) noexcept {
  return std::bit_cast<float>(loadU32(bytes, at));
}

constexpr void storeU8(std::span<std::byte> bytes, std::size_t at, std::uint8_t value) noexcept {
  bytes[at] = std::byte{value};
}

constexpr void storeU16(std::span<std::byte> bytes, std::size_t at, std::uint16_t value) noexcept {
  bytes[at] = static_cast<std::byte>(value & 0xFFu);
  bytes[at + 1] = static_cast<std::byte>(value >> 8);
}

constexpr void storeU32(std::span<std::byte> bytes, std::size_t at, std::uint32_t value) noexcept {
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::byte>((value >> (8 * i)) & 0xFFu);
}

constexpr void storeF32(std::span<std::byte> bytes, std::size_t at, float value) noexcept {
  storeU32(bytes, at, std::bit_cast<std::uint32_t>(value));
}

}  // namespace tavrox::sdf
