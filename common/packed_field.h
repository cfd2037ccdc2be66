#pragma once
// Field access for the packed, little-endian catalogue entries.
//
// Entries sit at any byte address (a 354-byte stride leaves most 32-bit
// fields unaligned), so a field is never read through a reference or a
// pointer to its member type: it is copied out byte-wise. Text fields are
// fixed-width and NUL-filled; a reader never trusts them to hold a NUL.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace tavrox::packed {

static_assert(std::endian::native == std::endian::little,
              "the catalogue entry formats are little-endian and read in place");

template <typename T>
[[nodiscard]] inline T load(const void* entry, std::size_t offset) noexcept {
  static_assert(std::is_trivially_copyable_v<T>);
  T value;
  std::memcpy(&value, static_cast<const unsigned char*>(entry) + offset, sizeof value);
  return value;
}

template <typename T>
inline void store(void* entry, std::size_t offset, T value) noexcept {
  static_assert(std::is_trivially_copyable_v<T>);
  std::memcpy(static_cast<unsigned char*>(entry) + offset, &value, sizeof value);
}

// The text of a field: up to its first NUL, or the whole field when it has none.
[[nodiscard]] inline std::string_view loadText(const void* entry, std::size_t offset,
                                               std::size_t width) noexcept {
  const char* field = static_cast<const char*>(entry) + offset;
  const void* nul = std::memchr(field, '\0', width);
  const std::size_t length =
      nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - field) : width;
  return {field, length};
}

// Writes a text NUL-filled to the end of its field. A text that does not fit
// is cut so that the field still ends with a NUL, as every reader expects.
inline void storeText(void* entry, std::size_t offset, std::size_t width,
                      std::string_view text) noexcept {
  char* field = static_cast<char*>(entry) + offset;
  std::memset(field, 0, width);
  if (width == 0) return;
  const std::size_t length = std::min(text.size(), width - 1);
  if (length != 0) std::memcpy(field, text.data(), length);
}

}  // namespace tavrox::packed
