#include "modules/conversion/record_mapping.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "common/catalog_list.h"
#include "common/packed_field.h"

namespace tavrox::conversion {
namespace {

constexpr std::string_view kNetworkManager = "Network Manager";
constexpr std::string_view kArchiveManager = "Archive Manager";
constexpr std::string_view kProtocolManager = "Protocol Manager";

// Builds below 3.002 store no Wi-Fi settings and no fourth serial port.
constexpr float kWifiAndFourthPortFrom = 3.002f;
// Builds below 1.2 numbered a run of flow computer groups 0x1000 lower and
// kept one flag word in two halves.
constexpr float kRenumberedGroupsUntil = 1.2f;
constexpr std::uint32_t kRenumberedFirst = 0x2079A000u;
constexpr std::uint32_t kRenumberedLast = 0x207A4002u;
constexpr std::uint32_t kRenumberStep = 0x1000u;
constexpr std::uint32_t kSplitFlagsGroup = 0x20A01002u;
constexpr std::uint32_t kJoinedFlagsGroup = 0x20B01024u;
// A reference missing from the old catalogue may name a register one
// category-step (0x200) further on, where it was listed then.
constexpr std::uint32_t kReferenceShift = 0x200u;

constexpr std::size_t kWord = 4;

bool isSelected(const CatalogRecord& record, RecordSelection selection) noexcept {
  const std::string_view manager = record.manager();
  switch (selection) {
    case RecordSelection::Network: return manager == kNetworkManager;
    case RecordSelection::Archive: return manager == kArchiveManager;
    case RecordSelection::System: return manager != kNetworkManager && manager != kArchiveManager;
  }
  return false;
}

bool absentFromOldBuild(const CatalogRecord& record, float sourceVersion) noexcept {
  if (!(sourceVersion < kWifiAndFourthPortFrom) || record.manager() != kProtocolManager) return false;
  const std::string_view cls = record.className();
  return cls == "Wi Fi Manager" || (cls == "Serial Port" && static_cast<std::int32_t>(record.instance()) == 4);
}

bool inRenumberedRange(std::uint32_t groupId) noexcept {
  return groupId >= kRenumberedFirst && groupId <= kRenumberedLast;
}

// The eight Network Manager class identifiers 0x50200000-0x50900000 name
// classes, not registers, and mean the same in every build.
bool isNetworkClassId(std::uint32_t value) noexcept {
  return value >= 0x50200000u && value <= 0x50900000u && (value & 0x000FFFFFu) == 0;
}

bool fits(std::size_t size, std::uint64_t offset, std::uint64_t length) noexcept {
  return offset <= size && length <= size - offset;
}

// The new build's RegisterID for a reference value of the old build, or
// nothing when the value is carried unchanged.
std::optional<std::uint32_t> translatedReference(const CatalogueLookups& lookups, std::uint32_t ref) noexcept {
  if (ref == kNotFound || isNetworkClassId(ref)) return std::nullopt;
  const bool oldNumbering = lookups.context().sourceVersion < kRenumberedGroupsUntil;
  std::uint32_t group = lookups.FindSourceGroupId(ref);
  if (oldNumbering && inRenumberedRange(group)) group += kRenumberStep;
  bool shifted = false;
  if (group == kNotFound) {
    group = lookups.FindSourceGroupId(ref + kReferenceShift);
    shifted = group != kNotFound;
  }
  const std::uint32_t renamed = lookups.FindTargetRegisterId(group);
  if (renamed == ref) return std::nullopt;
  // A reference that resolves nowhere in the new build is cleared.
  if (renamed == kNotFound) return kNotFound;
  return shifted ? renamed - kReferenceShift : renamed;
}

}  // namespace

void MapRecordRegisters(const CatalogueLookups& lookups, std::span<const std::byte> oldData,
                        std::span<std::byte> newImage, RecordSelection selection) noexcept {
  const ConversionContext& context = lookups.context();
  const bool oldNumbering = context.sourceVersion < kRenumberedGroupsUntil;

  for (const CatalogRecord& record : recordsUntilEnd(context.sourceConfigWalked)) {
    if (record.map() == "Calibration") break;
    if (!isSelected(record, selection) || absentFromOldBuild(record, context.sourceVersion)) continue;

    const std::uint32_t group = record.groupId();
    const std::uint32_t source = record.valueOffset();
    const bool renumbered = oldNumbering && inRenumberedRange(group) && (group & 0xFu) != 0;
    const std::uint32_t target = lookups.FindTargetValueOffset(renumbered ? group + kRenumberStep : group);
    if (target == kNotFound) continue;
    // Offsets come from catalogues of any module: a value outside either
    // record is skipped, never read or written out of bounds.
    if (!fits(oldData.size(), source, kWord) || !fits(newImage.size(), target, kWord)) continue;

    if (oldNumbering && group == kSplitFlagsGroup && fits(oldData.size(), source, 2 * kWord)) {
      const std::uint32_t joinedAt = lookups.FindTargetValueOffset(kJoinedFlagsGroup);
      if (joinedAt != kNotFound && fits(newImage.size(), joinedAt, kWord)) {
        const std::uint32_t joined = ReadImageWord(oldData, source) | ReadImageWord(oldData, source + kWord);
        packed::store(newImage.data(), joinedAt, joined);
      }
    }

    if (record.dataKind() == DataKind::RegisterTag) {
      if (const auto renamed = translatedReference(lookups, ReadImageWord(oldData, source))) {
        packed::store<std::uint32_t>(newImage.data(), target, *renamed);
        continue;
      }
    }
    std::copy_n(oldData.begin() + source, kWord, newImage.begin() + target);
  }
}

void CopyTextRegisters(const CatalogueLookups& lookups, std::span<const std::byte> oldData,
                       std::span<std::byte> newImage) noexcept {
  for (const CatalogRecord& record : recordsUntilEnd(lookups.context().sourceCollection)) {
    const auto length = record.textLength();
    if (!length || *length == 0) continue;
    const std::uint32_t target = lookups.FindTargetTextOffset(record.groupId());
    const std::uint32_t source = record.valueOffset();
    if (target == kNotFound || !fits(oldData.size(), source, *length) || !fits(newImage.size(), target, *length)) {
      continue;
    }
    std::copy_n(oldData.begin() + source, *length, newImage.begin() + target);
  }
}

}  // namespace tavrox::conversion
