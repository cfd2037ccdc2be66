#pragma once
// A default image seen through its index: where the defaults of a register
// group lie, and the operations that copy default entries and default names
// into a System record being built.
//
// Every read is bounded by the image data: a position, count or length that
// would reach outside it gives no entry, and nothing is copied from it.
#include <cstddef>
#include <cstdint>
#include <span>

#include "modules/image/asset_map_index.h"
#include "modules/image/image_block.h"

namespace tavrox::modules {

class AssetMap {
 public:
  AssetMap() = default;
  // `data` is the image data (from image offset 64 on); the view keeps no copy.
  AssetMap(std::span<const std::byte> data, const AssetMapIndex& index) noexcept : data_(data), index_(index) {}

  [[nodiscard]] std::span<const std::byte> data() const noexcept { return data_; }
  [[nodiscard]] const AssetMapIndex& index() const noexcept { return index_; }

  // The default value of register `id`: the defaults of its group (id with
  // its low byte cleared, looked up in tables A, B, then C), plus four bytes
  // per unit of the low byte. Null when no table holds the group or the
  // 32-bit word does not lie inside the image data.
  [[nodiscard]] const std::byte* FindAssetMapEntry(std::uint32_t id) const noexcept;

  // `length` bytes from FindAssetMapEntry(id) on; empty when there is no
  // entry or the bytes do not all lie inside the image data.
  [[nodiscard]] std::span<const std::byte> DefaultBytes(std::uint32_t id, std::size_t length) const noexcept;

  // The number of default words of a table B group; 0 for any other group.
  [[nodiscard]] std::uint32_t DefaultEntryCount(std::uint32_t groupId) const noexcept;

  // Copies DefaultEntryCount(groupId) words of defaults to `deviceAddress`
  // of the System record. False, with nothing written, when the group has no
  // counted entry or the words do not fit the image data or the record.
  bool CopyDefaultEntry(RecordImage system, std::uint32_t deviceAddress, std::uint32_t groupId) const noexcept;

  // Writes the 128 names of every table C range into the System record: the
  // range's 16-byte base name with "001" to "128" written at its first NUL
  // after the first byte (names whose number would not fit keep the base
  // text). A range without a base name in the image, or whose names do not
  // fit the record, is skipped; false when any was.
  bool FillDefaultTagNames(RecordImage system) const noexcept;

 private:
  std::span<const std::byte> data_;
  AssetMapIndex index_;
};

}  // namespace tavrox::modules
