/*
 * Reads default values out of the image data through the index and copies them into a System
 * record image being built. DefaultBytes turns a register id into its group's position with
 * FindGroupPosition, then steps four bytes per unit of the id's low byte. FindAssetMapEntry,
 * CopyDefaultEntry and FillDefaultTagNames all read through it, so every read stays bounded by the
 * data view. Every write goes through recordSlice, which turns a device address into an offset
 * from the record's base and bounds it by the record's bytes. Nothing is written unless both the
 * source and the target fit.
 */
#include "modules/image/asset_map.h"

#include <array>
#include <cstring>

namespace tavrox::modules {
namespace {

// `length` bytes at `offset` of `bytes`, or empty when they do not all fit.
template <typename Byte>
std::span<Byte> slice(std::span<Byte> bytes, std::uint64_t offset, std::uint64_t length) noexcept {
  // Comparing size minus offset against length, instead of adding offset and length, keeps the
  // check from overflowing.
  if (offset > bytes.size() || bytes.size() - offset < length) return {};
  return bytes.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
}

// The record bytes for `length` bytes at a device address, or empty.
std::span<std::byte> recordSlice(const RecordImage& record, std::uint32_t deviceAddress,
                                 std::uint64_t length) noexcept {
  // An address below the record base would wrap in the subtraction, so it is refused first.
  if (deviceAddress < record.base) return {};
  return slice(record.bytes, deviceAddress - record.base, length);
}

}  // namespace

std::span<const std::byte> AssetMap::DefaultBytes(std::uint32_t id, std::size_t length) const noexcept {
  const auto position = FindGroupPosition(index_, id);
  if (!position) return {};
  // Computed in 64 bits so that a position near the 32-bit limit plus the step cannot wrap; for
  // example, id 0x00012305 in a group at position 0x200 gives 0x200 + 4 x 5 = 0x214.
  const std::uint64_t offset = std::uint64_t{*position} + 4u * (id & 0xFFu);
  const auto bytes = slice(data_, offset, length);
  return bytes.size() == length ? bytes : std::span<const std::byte>{};
}

const std::byte* AssetMap::FindAssetMapEntry(std::uint32_t id) const noexcept {
  const auto word = DefaultBytes(id, 4);
  return word.empty() ? nullptr : word.data();
}

std::uint32_t AssetMap::DefaultEntryCount(std::uint32_t groupId) const noexcept {
  const auto row = FindCountedRow(index_.counted, groupId);
  return row ? index_.counted[*row].valueCount : 0;
}

bool AssetMap::CopyDefaultEntry(RecordImage system, std::uint32_t deviceAddress, std::uint32_t groupId) const noexcept {
  // Only table B groups have a nonzero count, so any other group answers false; a valueCount of 6
  // gives 24 bytes.
  const std::uint64_t length = std::uint64_t{DefaultEntryCount(groupId)} * 4u;
  if (length == 0) return false;
  const auto from = DefaultBytes(groupId, static_cast<std::size_t>(length));
  const auto to = recordSlice(system, deviceAddress, length);
  if (from.empty() || to.empty()) return false;
  std::memcpy(to.data(), from.data(), from.size());
  return true;
}

bool AssetMap::FillDefaultTagNames(RecordImage system) const noexcept {
  bool all = true;
  for (const RangeRow& range : index_.ranges) {
    // The base name lies at the position the index gives for the range's first group id, and all
    // 16 bytes must lie inside the image data.
    const auto base = DefaultBytes(range.firstGroupId, kNameBytes);
    // All 128 x 16 = 2048 name bytes from the range's device address must lie inside the record.
    const auto names = recordSlice(system, range.deviceAddress, std::uint64_t{kNamesPerRange} * kNameBytes);
    // A failed range leaves its part of the record untouched, and the later ranges are still
    // filled.
    if (base.empty() || names.empty()) {
      all = false;
      continue;
    }
    // The number goes where the base text ends; a base without an end
    // within its 16 bytes gets it at the front.
    std::size_t at = 0;
    // The search starts at byte 1, so a NUL at byte 0 does not count as the end; with base "P1_"
    // the number goes at 3.
    for (std::size_t i = 1; i < kNameBytes; ++i) {
      if (base[i] == std::byte{0}) {
        at = i;
        break;
      }
    }
    for (std::uint32_t k = 0; k < kNamesPerRange; ++k) {
      std::array<std::byte, kNameBytes> name;
      std::memcpy(name.data(), base.data(), kNameBytes);
      // The three digits fit only when the end is at byte 12 or before; a later end keeps the
      // plain base text in all 128 names.
      if (at + 3 < kNameBytes) {
        const std::uint32_t number = k + 1;
        // For example, k = 41 gives number 42, which is written as '0', '4', '2'.
        name[at] = static_cast<std::byte>('0' + number / 100);
        name[at + 1] = static_cast<std::byte>('0' + number / 10 % 10);
        name[at + 2] = static_cast<std::byte>('0' + number % 10);
      }
      std::memcpy(names.data() + std::size_t{k} * kNameBytes, name.data(), kNameBytes);
    }
  }
  // True only when every range was written; an empty table C also gives true.
  return all;
}

}  // namespace tavrox::modules
