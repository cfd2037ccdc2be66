#pragma once
// Rebuilding a record from defaults: the default holder, the default blocks
// with their CRCs, and (System only) the default entries and names.
//
// A conversion fills the holder once, then for each record it rebuilds:
// WriteDefaultBlocks, maps the device's own values over the defaults, and
// RefreshDefaultBlockCrcs so that every block CRC covers the final bytes.
#include <cstddef>
#include <span>

#include "modules/image/asset_map.h"
#include "modules/image/image_block.h"
#include "modules/image/region.h"
#include "modules/layout/target_layout.h"

namespace tavrox::modules {

// Copies the payload of every block of `blocks` into the holder at its
// holder offset: the defaults of its source group, or zeros. False when a
// payload does not fit the holder or its defaults are not in the image (its
// part of the holder is then zeros).
bool FillHolderPart(std::span<const DefaultBlock> blocks, const AssetMap& defaults,
                    std::span<std::byte> holder) noexcept;

// The whole holder: System, then Network, then Archive blocks. `holder` must
// be at least layout.holderSize bytes.
bool FillDefaultHolder(const TargetLayout& layout, const AssetMap& defaults, std::span<std::byte> holder) noexcept;

// Writes every block of the region in address order, its payload taken from
// the holder, all stamped alike; for the System region then every default
// entry (table B, in row order) and the default names (table C). `record`
// holds the region's data with the region's base. False when anything did not
// fit; everything that fitted is written.
bool WriteDefaultBlocks(const TargetLayout& layout, Region region, std::span<const std::byte> holder,
                        const AssetMap& defaults, RecordImage record, BlockStamp stamp) noexcept;

// Recomputes the CRC of every block of the region, in address order.
bool RefreshDefaultBlockCrcs(const TargetLayout& layout, Region region, RecordImage record) noexcept;

}  // namespace tavrox::modules
