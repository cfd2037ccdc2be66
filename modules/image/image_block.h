#pragma once
// ImageBlock: the unit in which the System, Archive and Network records hold
// their data after the record's 64-byte block header.
//
//   +0  u32 block id     +4 u32 date     +8 u32 time     +12 u32 payload length
//   +16 payload          then a u32 CRC over header and payload
//
// A block is named by two device addresses: `start`, where its header
// begins, and `end`, where its CRC lies (payload length = end - start - 16).
// The next block begins four bytes after `end`. Every writer here checks
// that the whole block lies inside the record image it is given and writes
// nothing otherwise.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "modules/sdf/date_time.h"
#include "modules/sdf/sdf_layout.h"

namespace tavrox::modules {

inline constexpr std::uint32_t kImageBlockHeaderBytes = 16;
inline constexpr std::uint32_t kBlockCrcBytes = 4;
// The record's own block header, before its first ImageBlock.
inline constexpr std::uint32_t kRecordBlockHeaderBytes = sdf::kBlockHeaderSize;

// The date and time words a block carries, packed as every SDF header packs
// them; the caller takes them from its clock.
using BlockStamp = sdf::PackedDateTime;

// A record being built, with the device address of its first byte.
struct RecordImage {
  std::span<std::byte> bytes;
  std::uint32_t base = 0;
};

struct ImageBlockHeader {
  std::uint32_t blockId = 0;
  std::uint32_t date = 0;
  std::uint32_t time = 0;
  std::uint32_t payloadLength = 0;

  friend constexpr bool operator==(const ImageBlockHeader&, const ImageBlockHeader&) = default;
};

// Writes one block: header (id, stamp, end - start - 16), the first
// end - start - 16 bytes of `payload`, and the CRC of both at `end`.
// False, with nothing written, when the block does not fit the record, its
// addresses are inverted or shorter than a header, or the payload is short.
bool WriteImageBlock(RecordImage record, std::uint32_t start, std::uint32_t end, std::uint32_t blockId,
                     std::span<const std::byte> payload, BlockStamp stamp) noexcept;

// Recomputes the CRC of the block as its header and payload now stand.
// False, with nothing written, when the block does not fit the record.
bool RefreshBlockCrc(RecordImage record, std::uint32_t start, std::uint32_t end) noexcept;

// The header at record offset `offset`, or none when 16 bytes do not fit.
[[nodiscard]] std::optional<ImageBlockHeader> ReadImageBlockHeader(std::span<const std::byte> record,
                                                                   std::size_t offset) noexcept;

}  // namespace tavrox::modules
