#pragma once
// The default image of the converter module this code is linked into.
//
// Each converter module links the generated defaults of its own build,
// which define ThisModuleImage() and FindModuleResource(); the image is
// embedded read-only in the module and looked up by its resource name.
#include <cstddef>
#include <span>
#include <string_view>

#include "modules/image/asset_map.h"
#include "modules/image/asset_map_image.h"
#include "modules/image/asset_map_index.h"
#include "modules/image/region.h"

namespace tavrox::modules {

struct ModuleImageProfile {
  ImageIdentity identity;
  RegionBases bases;
  AssetMapIndex index;
};

// --- defined by the module's generated defaults ---
[[nodiscard]] const ModuleImageProfile& ThisModuleImage() noexcept;
// The bytes of a resource embedded in the module; empty for an unknown name.
[[nodiscard]] std::span<const std::byte> FindModuleResource(std::string_view name) noexcept;

// --- the module's image, loaded and checked once per process ---

// The first call looks the image up and checks it (CheckAssetMapImage);
// later calls only answer. True when the image passed every check.
bool EnsureAssetMapImage() noexcept;

// What the one check found (ImageFault::None for a sound image).
[[nodiscard]] ImageFault AssetMapImageFault() noexcept;

// The module's defaults. An image of the module's size is used as it is even
// when a later check failed; without one, the data is all zeros. Runs the
// one-time check if it has not run yet.
[[nodiscard]] const AssetMap& ModuleAssetMap() noexcept;

}  // namespace tavrox::modules
