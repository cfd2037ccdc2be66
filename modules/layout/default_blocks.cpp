/*
 * Moves default values from the asset map into the default holder, and from the holder into record
 * images. holderPart maps a block to its payload slice of the holder and is shared by filling and
 * writing, so both agree on where each payload lives. Each function carries on past a failing
 * block, gathers results into one flag, and leaves whatever fitted in place. WriteDefaultBlocks
 * seals blocks as it writes them; RefreshDefaultBlockCrcs reseals them after later edits.
 */
#include "modules/layout/default_blocks.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace tavrox::modules {
namespace {

// The block's part of the holder, or none when it does not fit.
template <typename Byte>
std::optional<std::span<Byte>> holderPart(std::span<Byte> holder, const DefaultBlock& block) noexcept {
  // The 64-bit sum keeps a start near the top of the 32-bit range from wrapping and passing, and
  // it makes payloadLength below non-negative.
  if (block.end < block.start + std::uint64_t{kImageBlockHeaderBytes}) return std::nullopt;
  const std::uint64_t length = block.payloadLength();
  // Example: a 100-byte holder, offset 90 and length 16 leave 10 bytes, so the block gets no part.
  if (block.holderOffset > holder.size() || holder.size() - block.holderOffset < length) return std::nullopt;
  return holder.subspan(block.holderOffset, static_cast<std::size_t>(length));
}

}  // namespace

bool FillHolderPart(std::span<const DefaultBlock> blocks, const AssetMap& defaults,
                    std::span<std::byte> holder) noexcept {
  bool all = true;
  for (const DefaultBlock& block : blocks) {
    const auto part = holderPart(holder, block);
    if (!part) {
      all = false;
      continue;
    }
    // Zeroing first means a zero-filled group, or one whose defaults are missing, leaves zeros
    // rather than earlier bytes.
    std::fill(part->begin(), part->end(), std::byte{0});
    if (block.sourceGroup == kZeroFilled || part->empty()) continue;
    // An empty answer counts as missing defaults and leaves the zeros in place.
    const auto values = defaults.DefaultBytes(block.sourceGroup, part->size());
    if (values.empty()) {
      all = false;
      continue;
    }
    std::memcpy(part->data(), values.data(), values.size());
  }
  return all;
}

bool FillDefaultHolder(const TargetLayout& layout, const AssetMap& defaults, std::span<std::byte> holder) noexcept {
  // A short holder fails the whole fill, yet every block that still fits is filled.
  bool all = holder.size() >= layout.holderSize;
  for (Region region : {Region::System, Region::Network, Region::Archive})
    all = FillHolderPart(layout.blocks(region), defaults, holder) && all;
  return all;
}

bool WriteDefaultBlocks(const TargetLayout& layout, Region region, std::span<const std::byte> holder,
                        const AssetMap& defaults, RecordImage record, BlockStamp stamp) noexcept {
  bool all = true;
  for (const DefaultBlock& block : layout.blocks(region)) {
    const auto payload = holderPart(holder, block);
    // payload is tested before it is dereferenced, and each block is attempted whatever came
    // before.
    all = payload && WriteImageBlock(record, block.start, block.end, block.blockId, *payload, stamp) && all;
  }
  // Network and Archive end with their blocks; only System also gets the table B entries and table
  // C names.
  if (region != Region::System) return all;
  for (const CountedRow& entry : defaults.index().counted)
    all = defaults.CopyDefaultEntry(record, entry.deviceAddress, entry.groupId) && all;
  return defaults.FillDefaultTagNames(record) && all;
}

bool RefreshDefaultBlockCrcs(const TargetLayout& layout, Region region, RecordImage record) noexcept {
  bool all = true;
  for (const DefaultBlock& block : layout.blocks(region)) all = RefreshBlockCrc(record, block.start, block.end) && all;
  return all;
}

}  // namespace tavrox::modules
