#pragma once
// Reading CatalogRecord lists in place: walking a list to its end entry,
// linear lookups by RegisterID, GroupID or TagID, and recognising a register
// across firmware builds by its GroupID.
//
// Lists are searched from the first record and the first match wins; no
// order is assumed. RegisterID and GroupID are separate identifier spaces,
// so each lookup names the one it searches.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "common/catalog_record.h"

namespace tavrox {

// The records of a list from `first` up to, not including, its end entry.
// Null gives an empty list.
[[nodiscard]] std::span<const CatalogRecord> recordsUntilEnd(const CatalogRecord* first) noexcept;

// As above, but never more than `limit` records, so that a list whose end
// entry is missing cannot be walked past its known size.
[[nodiscard]] std::span<const CatalogRecord> recordsUntilEnd(const CatalogRecord* first,
                                                             std::size_t limit) noexcept;

[[nodiscard]] const CatalogRecord* findByRegisterId(std::span<const CatalogRecord> records,
                                                    std::uint32_t registerId) noexcept;
[[nodiscard]] const CatalogRecord* findByGroupId(std::span<const CatalogRecord> records,
                                                 std::uint32_t groupId) noexcept;
// Exact, case-sensitive comparison of the whole tag.
[[nodiscard]] const CatalogRecord* findByTagId(std::span<const CatalogRecord> records,
                                               std::string_view tagId) noexcept;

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
[[nodiscard]] std::optional<std::uint32_t> translateRegisterTag(std::uint32_t oldRegisterId,
                                                                const BuildRegisterLists& oldBuild,
                                                                const BuildRegisterLists& newBuild) noexcept;

}  // namespace tavrox
