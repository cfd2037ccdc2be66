#include "modules/sdf/block_header.h"

#include "common/crc32.h"
#include "modules/sdf/little_endian.h"

namespace tavrox::sdf {

BlockHeaderBytes BlockHeaderTemplate::bytes() const noexcept {
  BlockHeaderBytes out{};
  for (std::size_t i = 0; i < words.size(); ++i) storeU32(out, 4 * i, words[i]);
  return out;
}

void StampBlockHeader(std::span<std::byte, kBlockHeaderSize> header, PackedDateTime stamped) noexcept {
  storeU32(header, block_header::kDate, stamped.date);
  storeU32(header, block_header::kTime, stamped.time);
  storeU32(header, block_header::kStamped, 1);
  storeU32(header, block_header::kCrc, Crc32::compute(header.data(), block_header::kCrc));
}

std::optional<std::uint32_t> BlockLayoutCode(std::span<const std::byte> data) noexcept {
  if (data.size() < block_header::kLayoutCode + 4) return std::nullopt;
  return loadU32(data, block_header::kLayoutCode);
}

}  // namespace tavrox::sdf
