#pragma once
// The 163-byte file header:
//   0 "sdf\0" | 4 u16 163 | 6-8 u8 2, 3, 1 | 9 char[20] model | 29 char[20] version
//   49 u32 date | 53 u32 time | 57 u16[50] device word table | 157 u16 1 | 159 u32 CRC of 0-158
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "modules/sdf/date_time.h"
#include "modules/sdf/field_text.h"
#include "modules/sdf/sdf_layout.h"

namespace tavrox::sdf {

namespace header {
inline constexpr std::size_t kMagic = 0;
inline constexpr std::size_t kSize = 4;
inline constexpr std::size_t kFixedBytes = 6;
inline constexpr std::size_t kModel = 9;
inline constexpr std::size_t kVersion = 29;
inline constexpr std::size_t kTextWidth = 20;
inline constexpr std::size_t kDate = 49;
inline constexpr std::size_t kTime = 53;
inline constexpr std::size_t kDeviceWords = 57;
inline constexpr std::size_t kDeviceWordsSize = 100;
inline constexpr std::size_t kClosingWord = 157;
inline constexpr std::size_t kCrc = 159;
}  // namespace header

using HeaderBytes = std::array<std::byte, kHeaderSize>;
using HeaderText = FieldText<header::kTextWidth>;

// A fresh header: magic, size, the fixed bytes, the version text, the date
// and time and the closing word; model and device words are left zero and
// the CRC is not yet set (see SealSdfHeader).
[[nodiscard]] HeaderBytes BuildSdfHeader(std::string_view versionText, PackedDateTime written) noexcept;

// Carries the device's model text and its device word table from an old header.
void CopyHeaderIdentity(HeaderBytes& fresh, std::span<const std::byte, kHeaderSize> old) noexcept;

// Stores the CRC of bytes 0-158 at offset 159.
void SealSdfHeader(HeaderBytes& header) noexcept;

[[nodiscard]] HeaderText HeaderModelText(std::span<const std::byte, kHeaderSize> header) noexcept;
[[nodiscard]] HeaderText HeaderVersionText(std::span<const std::byte, kHeaderSize> header) noexcept;

}  // namespace tavrox::sdf
