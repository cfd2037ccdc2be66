// A module whose embedded image is damaged or missing: the one-time check
// refuses it, and the defaults read what the module holds (the damaged image
// as it is, or zeros) without ever reading outside it. Compiled once per
// damage, since the check runs once per process.
#include <gtest/gtest.h>

#include <vector>

#include "modules/image/module_image.h"

namespace tavrox::modules {
namespace {

constexpr std::uint32_t kDataBytes = 64;
const GroupRow kGroups[] = {{0x10101100, 0x80, 0x40, 0x00}, {0x20201000, 0x90, 0x50, 0x38}};

std::vector<std::byte> numberedData() {
  std::vector<std::byte> data(kDataBytes);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::byte>(i + 1);
  return data;
}

const std::vector<std::byte>& embeddedImage() {
  static const std::vector<std::byte> image = [] {
    std::vector<std::byte> built = BuildAssetMapImage(3106.0f, numberedData());
#if defined(DAMAGE_DATA)
    built[64 + 9] ^= std::byte{0x80};
#elif defined(DAMAGE_BUILD)
    built = BuildAssetMapImage(3541.0f, numberedData());
#elif defined(MISSING)
    built.clear();
#endif
    return built;
  }();
  return image;
}

}  // namespace

const ModuleImageProfile& ThisModuleImage() noexcept {
  static const ModuleImageProfile profile{ImageIdentity{3106.0f, kDataBytes + 72}, RegionBases{0x800, 0x2E800, 0x40800},
                                          AssetMapIndex{kGroups, {}, {}}};
  return profile;
}

std::span<const std::byte> FindModuleResource(std::string_view name) noexcept {
  return name == kAssetMapResourceName ? std::span<const std::byte>(embeddedImage()) : std::span<const std::byte>{};
}

namespace {

TEST(UNSOUND_SUITE, IsRefusedOnceAndReadWithinBounds) {
  EXPECT_FALSE(EnsureAssetMapImage());
  EXPECT_EQ(AssetMapImageFault(), EXPECTED_FAULT);
  const AssetMap& defaults = ModuleAssetMap();
  ASSERT_EQ(defaults.data().size(), kDataBytes);
  const std::byte* entry = defaults.FindAssetMapEntry(0x10101102);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry, defaults.data().data() + 8);
#if defined(MISSING)
  for (std::byte b : defaults.data()) EXPECT_EQ(b, std::byte{0}) << "no image: the defaults are zeros";
#else
  EXPECT_EQ(defaults.data().data(), embeddedImage().data() + 64) << "an image of the right size is read as it is";
#endif
  EXPECT_NE(defaults.FindAssetMapEntry(0x20201001), nullptr);
  EXPECT_EQ(defaults.FindAssetMapEntry(0x20201002), nullptr) << "past the end of the image data";
}

}  // namespace
}  // namespace tavrox::modules
