#pragma once
// The tests' lookups in catalogue lists, linear and plain: what they check
// the built-in sets with, and the answer the conversion's indexed lookups
// are held against. By RegisterID, GroupID or TagID, and a register
// recognised across firmware builds by its GroupID.
//
// Lists are searched from the first record and the first match wins; no
// order is assumed. RegisterID and GroupID are separate identifier spaces,
// so each lookup names the one it searches.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "common/catalog_record.h"

namespace tavrox {

template <typename Matches>
[[nodiscard]] const CatalogRecord* firstRecordWhere(std::span<const CatalogRecord> records, Matches matches) noexcept {
  const auto it = std::find_if(records.begin(), records.end(), matches);
  return it != records.end() ? &*it : nullptr;
}

[[nodiscard]] inline const CatalogRecord* findByRegisterId(std::span<const CatalogRecord> records,
                                                           std::uint32_t registerId) noexcept {
  return firstRecordWhere(records, [registerId](const CatalogRecord& r) { return r.registerId() == registerId; });
}

[[nodiscard]] inline const CatalogRecord* findByGroupId(std::span<const CatalogRecord> records,
                                                        std::uint32_t groupId) noexcept {
  return firstRecordWhere(records, [groupId](const CatalogRecord& r) { return r.groupId() == groupId; });
}

// Exact, case-sensitive comparison of the whole tag.
[[nodiscard]] inline const CatalogRecord* findByTagId(std::span<const CatalogRecord> records,
                                                      std::string_view tagId) noexcept {
  return firstRecordWhere(records, [tagId](const CatalogRecord& r) { return r.tagId() == tagId; });
}

// The Config and Ref lists of one firmware build: where the register named
// by a register-tag value is looked up.
struct BuildRegisterLists {
  std::span<const CatalogRecord> config;
  std::span<const CatalogRecord> ref;
};

// Carries a register-tag value (a RegisterID of the old build) to the new
// build: RegisterID -> GroupID in the old build's Config then Ref list,
// GroupID -> RegisterID in the new build's Config then Ref list. No value
// when either build lacks the register.
[[nodiscard]] inline std::optional<std::uint32_t> translateRegisterTag(std::uint32_t oldRegisterId,
                                                                       const BuildRegisterLists& oldBuild,
                                                                       const BuildRegisterLists& newBuild) noexcept {
  const CatalogRecord* named = findByRegisterId(oldBuild.config, oldRegisterId);
  if (named == nullptr) named = findByRegisterId(oldBuild.ref, oldRegisterId);
  if (named == nullptr) return std::nullopt;

  const std::uint32_t groupId = named->groupId();
  const CatalogRecord* counterpart = findByGroupId(newBuild.config, groupId);
  if (counterpart == nullptr) counterpart = findByGroupId(newBuild.ref, groupId);
  if (counterpart == nullptr) return std::nullopt;
  return counterpart->registerId();
}

}  // namespace tavrox
