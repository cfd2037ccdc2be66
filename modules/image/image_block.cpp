/*
 * Writes and re-seals the ImageBlocks of a record image and reads their headers. locate turns a
 * block's two device addresses into record offsets and refuses any block whose header, payload or
 * CRC would fall outside the record. WriteImageBlock and RefreshBlockCrc both go through it and
 * then let storeCrc seal header plus payload. The CRC covers the bytes as they stand, so any later
 * change to a payload needs RefreshBlockCrc.
 */
#include "modules/image/image_block.h"

#include <algorithm>
#include <cstring>

#include "common/crc32.h"
#include "common/packed_field.h"

namespace tavrox::modules {
namespace {

// Record offsets of a block's header and CRC, when the whole block (header,
// payload and CRC) lies inside the record.
struct BlockSpan {
  std::size_t header;
  std::size_t crc;
};

// The checks come in an order that keeps each unsigned subtraction from wrapping: start >= base
// before start - base, end >= start before end - start. Example: base 0x1000, start 0x1040 and end
// 0x1060 give header 0x40, crc 0x60 and a 16-byte payload; a 0x63-byte record is refused because
// only 3 bytes follow the CRC offset.
std::optional<BlockSpan> locate(const RecordImage& record, std::uint32_t start, std::uint32_t end) noexcept {
  if (start < record.base || end < start || end - start < kImageBlockHeaderBytes) return std::nullopt;
  const std::size_t header = start - record.base;
  const std::size_t crc = end - record.base;
  if (crc > record.bytes.size() || record.bytes.size() - crc < kBlockCrcBytes) return std::nullopt;
  return BlockSpan{header, crc};
}

void storeCrc(std::span<std::byte> bytes, const BlockSpan& block) noexcept {
  // The span ends just before the CRC word, so it covers the 16-byte header and the payload.
  const std::uint32_t crc = Crc32::compute(bytes.data() + block.header, block.crc - block.header);
  packed::store(bytes.data(), block.crc, crc);
}

}  // namespace

bool WriteImageBlock(RecordImage record, std::uint32_t start, std::uint32_t end, std::uint32_t blockId,
                     std::span<const std::byte> payload, BlockStamp stamp) noexcept {
  const auto block = locate(record, start, end);
  if (!block) return false;
  // locate has already ensured end - start >= 16, so this cannot wrap; a longer payload is allowed
  // and only its first length bytes are copied.
  const std::uint32_t length = end - start - kImageBlockHeaderBytes;
  if (payload.size() < length) return false;

  std::byte* at = record.bytes.data() + block->header;
  packed::store(at, 0, blockId);
  packed::store(at, 4, stamp.date);
  packed::store(at, 8, stamp.time);
  packed::store(at, 12, length);
  // A zero-length block is header plus CRC alone, and skipping memcpy keeps an empty payload's
  // pointer unused.
  if (length != 0) std::memcpy(at + kImageBlockHeaderBytes, payload.data(), length);
  // Sealing must come after every header and payload store, or the CRC describes stale bytes.
  storeCrc(record.bytes, *block);
  return true;
}

bool RefreshBlockCrc(RecordImage record, std::uint32_t start, std::uint32_t end) noexcept {
  const auto block = locate(record, start, end);
  if (!block) return false;
  storeCrc(record.bytes, *block);
  return true;
}

std::optional<ImageBlockHeader> ReadImageBlockHeader(std::span<const std::byte> record, std::size_t offset) noexcept {
  // Checking offset > size first keeps size - offset from wrapping; unlike locate, this takes a
  // plain record offset, not a device address.
  if (offset > record.size() || record.size() - offset < kImageBlockHeaderBytes) return std::nullopt;
  const std::byte* at = record.data() + offset;
  return ImageBlockHeader{packed::load<std::uint32_t>(at, 0), packed::load<std::uint32_t>(at, 4),
                          packed::load<std::uint32_t>(at, 8), packed::load<std::uint32_t>(at, 12)};
}

}  // namespace tavrox::modules
