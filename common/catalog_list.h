#pragma once
// Reading CatalogRecord lists in place: walking a list to its end entry.
// Lookups in a list are the conversion's, indexed once per conversion
// (modules/conversion/catalogue_lookups.h).
#include <cstddef>
#include <span>

#include "common/catalog_record.h"

namespace tavrox {

// The records of a list from `first` up to, not including, its end entry.
// Null gives an empty list.
[[nodiscard]] std::span<const CatalogRecord> recordsUntilEnd(const CatalogRecord* first) noexcept;

// As above, but never more than `limit` records, so that a list whose end
// entry is missing cannot be walked past its known size.
[[nodiscard]] std::span<const CatalogRecord> recordsUntilEnd(const CatalogRecord* first,
                                                             std::size_t limit) noexcept;

}  // namespace tavrox
