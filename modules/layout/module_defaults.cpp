/*
 * Ties the default-block routines to this module's own layout, asset map and region bases, and
 * keeps the one holder a conversion reuses. FillHolder must run before WriteDefaultBlocks, which
 * refuses to write while the holder is shorter than the layout asks.
 */
#include "modules/layout/module_defaults.h"

#include "modules/image/module_image.h"
#include "modules/layout/default_blocks.h"
#include "modules/layout/module_layout.h"

namespace tavrox::modules {

bool ModuleDefaults::EnsureImage() noexcept { return EnsureAssetMapImage(); }

bool ModuleDefaults::FillHolder() noexcept {
  try {
    // If allocation fails the holder is left empty, so WriteDefaultBlocks then refuses.
    holder_.assign(ThisTargetLayout().holderSize, std::byte{0});
  } catch (...) {
    holder_.clear();
    return false;
  }
  return FillDefaultHolder(ThisTargetLayout(), ModuleAssetMap(), holder_);
}

bool ModuleDefaults::WriteDefaultBlocks(Region region, std::span<std::byte> record, BlockStamp stamp) noexcept {
  if (holder_.size() < ThisTargetLayout().holderSize) return false;
  // The first byte of record is taken to sit at the region's base address, which turns the
  // layout's device addresses into offsets in record.
  const RecordImage image{record, ThisModuleImage().bases.of(region)};
  return modules::WriteDefaultBlocks(ThisTargetLayout(), region, holder_, ModuleAssetMap(), image, stamp);
}

bool ModuleDefaults::RefreshDefaultBlockCrcs(Region region, std::span<std::byte> record) noexcept {
  return modules::RefreshDefaultBlockCrcs(ThisTargetLayout(), region, {record, ThisModuleImage().bases.of(region)});
}

}  // namespace tavrox::modules
