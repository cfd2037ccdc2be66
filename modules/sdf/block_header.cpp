/*
 * Serialises header templates, stamps headers being written and reads a record's layout code.
 * StampBlockHeader writes the CRC last, over bytes 0-59, so it must follow every other change to a
 * header.
 */
#include "modules/sdf/block_header.h"

#include "common/crc32.h"
#include "common/packed_field.h"

namespace tavrox::sdf {

BlockHeaderBytes BlockHeaderTemplate::bytes() const noexcept {
  BlockHeaderBytes out{};
  // Word i lands at byte 4*i, so the 16 words fill all 64 bytes.
  for (std::size_t i = 0; i < words.size(); ++i) packed::store<std::uint32_t>(out.data(), 4 * i, words[i]);
  return out;
}

void StampBlockHeader(std::span<std::byte, kBlockHeaderSize> header, PackedDateTime stamped) noexcept {
  packed::store<std::uint32_t>(header.data(), block_header::kDate, stamped.date);
  packed::store<std::uint32_t>(header.data(), block_header::kTime, stamped.time);
  packed::store<std::uint32_t>(header.data(), block_header::kStamped, 1);
  packed::store<std::uint32_t>(header.data(), block_header::kCrc, Crc32::compute(header.data(), block_header::kCrc));
}

std::optional<std::uint32_t> BlockLayoutCode(std::span<const std::byte> data) noexcept {
  // The code occupies bytes 36-39, so data needs at least 40 bytes.
  if (data.size() < block_header::kLayoutCode + 4) return std::nullopt;
  return packed::load<std::uint32_t>(data.data(), block_header::kLayoutCode);
}

}  // namespace tavrox::sdf
