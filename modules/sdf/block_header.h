#pragma once
// The 64-byte block header at the start of the System, Calibration, Archive
// and Network data:
//   0 record block id | 4 build of the layout | 8 date | 12 time | 16 stamped (1)
//   20 u32[4] layout parameters | 36 layout code | 40 u32[4] layout parameters
//   56 data size | 60 CRC of bytes 0-59
// Two records with the same layout code have the same arrangement of data.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "modules/sdf/date_time.h"
#include "modules/sdf/sdf_layout.h"

namespace tavrox::sdf {

namespace block_header {
inline constexpr std::size_t kBlockId = 0;
inline constexpr std::size_t kBuild = 4;
inline constexpr std::size_t kDate = 8;
inline constexpr std::size_t kTime = 12;
inline constexpr std::size_t kStamped = 16;
inline constexpr std::size_t kLayoutCode = 36;
inline constexpr std::size_t kDataSize = 56;
inline constexpr std::size_t kCrc = 60;
}  // namespace block_header

// Record block ids; the image blocks of a record count up from its id + 1.
inline constexpr std::uint32_t kSystemBlockId = 0xFFFA5000u;
inline constexpr std::uint32_t kCalibrationBlockId = 0xFFFB5000u;
inline constexpr std::uint32_t kNetworkBlockId = 0xFFFC5000u;
inline constexpr std::uint32_t kArchiveBlockId = 0xFFFE5000u;

using BlockHeaderBytes = std::array<std::byte, kBlockHeaderSize>;

// A build's block header template, word by word (words 0-15, little-endian);
// date, time, stamp and CRC are zero until the template is stamped.
struct BlockHeaderTemplate {
  std::array<std::uint32_t, kBlockHeaderSize / 4> words{};

  [[nodiscard]] constexpr std::uint32_t layoutCode() const noexcept { return words[block_header::kLayoutCode / 4]; }
  [[nodiscard]] BlockHeaderBytes bytes() const noexcept;
};

// Writes the date and time, the stamp 1 and the header CRC into a block
// header, as every block header written to a file carries them.
void StampBlockHeader(std::span<std::byte, kBlockHeaderSize> header, PackedDateTime stamped) noexcept;

// The layout code of a record's data, when the data reaches that far.
[[nodiscard]] std::optional<std::uint32_t> BlockLayoutCode(std::span<const std::byte> data) noexcept;

}  // namespace tavrox::sdf
