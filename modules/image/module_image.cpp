#include "modules/image/module_image.h"

#include <mutex>
#include <vector>

namespace tavrox::modules {
namespace {

struct LoadedImage {
  std::vector<std::byte> zeros;  // stands in for an image that could not be loaded
  ImageFault fault = ImageFault::Missing;
  AssetMap assetMap;
};

// Loaded and checked on first use; never released or reloaded.
const LoadedImage& loadedImage() noexcept {
  static LoadedImage loaded;
  static std::once_flag once;
  std::call_once(once, [] {
    const ModuleImageProfile& profile = ThisModuleImage();
    const auto resource = FindModuleResource(kAssetMapResourceName);
    loaded.fault = CheckAssetMapImage(resource, profile.identity);
    std::span<const std::byte> image = resource;
    if (resource.size() != profile.identity.imageSize) {
      try {
        loaded.zeros.assign(profile.identity.imageSize, std::byte{0});
      } catch (...) {
        loaded.zeros.clear();  // no defaults at all rather than an escaping exception
      }
      image = loaded.zeros;
    }
    loaded.assetMap = AssetMap(AssetMapData(image), profile.index);
  });
  return loaded;
}

}  // namespace

bool EnsureAssetMapImage() noexcept { return loadedImage().fault == ImageFault::None; }

ImageFault AssetMapImageFault() noexcept { return loadedImage().fault; }

const AssetMap& ModuleAssetMap() noexcept { return loadedImage().assetMap; }

}  // namespace tavrox::modules
