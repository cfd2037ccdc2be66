#pragma once
// Carrying a device's values from an old record into a rebuilt one. A
// register is the same register in both builds when its catalogue records
// share a group id: the old build's catalogue says where its value lies in
// the old data, the module's catalogue where it belongs in the new image.
// Values that have no place in the new build are left out; registers the
// old build did not have keep the defaults already in the new image.
#include <cstddef>
#include <span>

#include "modules/conversion/catalogue_lookups.h"

namespace tavrox::conversion {

// Which registers a record holds, by the manager of their Config record.
enum class RecordSelection { System, Network, Archive };

// Walks the old build's Config list and copies each selected register's
// value from `oldData` to `newImage`, translating register references to
// the new build's RegisterIDs. Offsets are counted from the start of the
// record's data; a value whose offset falls outside either buffer is
// skipped.
void MapRecordRegisters(const CatalogueLookups& lookups, std::span<const std::byte> oldData,
                        std::span<std::byte> newImage, RecordSelection selection) noexcept;

// Copies the texts of the old build's Collection list (System record only)
// by their declared length.
void CopyTextRegisters(const CatalogueLookups& lookups, std::span<const std::byte> oldData,
                       std::span<std::byte> newImage) noexcept;

}  // namespace tavrox::conversion
