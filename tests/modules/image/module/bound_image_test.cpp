// A converter module's own defaults, as the module's code reaches them:
// compiled once per module, linked with that module's generated defaults.
#include <gtest/gtest.h>

#include <cstring>

#include "common/packed_field.h"
#include "modules/image/module_image.h"
#include "modules/layout/module_layout.h"

#ifndef EXPECTED_BUILD
#error "compile with EXPECTED_BUILD and EXPECTED_IMAGE_SIZE"
#endif

namespace tavrox::modules {
namespace {

// The resource must hold "def" plus its NUL at 0, the build as a float at 4, the data length
// (image size minus 72) at 8, and a fixed end word in its last 4 bytes. The name must match
// exactly, including case, and an empty name finds nothing.
TEST(BOUND_SUITE, ResourceLookupFindsOnlyTheDefaultImage) {
  const auto image = FindModuleResource("ASSETMAPHLD_BIN");
  ASSERT_EQ(image.size(), EXPECTED_IMAGE_SIZE);
  EXPECT_EQ(std::memcmp(image.data(), "def", 4), 0);
  EXPECT_EQ(packed::load<float>(image.data(), 4), EXPECTED_BUILD);
  EXPECT_EQ(packed::load<std::uint32_t>(image.data(), 8), EXPECTED_IMAGE_SIZE - 72);
  EXPECT_EQ(packed::load<std::uint32_t>(image.data(), image.size() - 4), 0xFFEEDDCCu);
  EXPECT_TRUE(FindModuleResource("ASSETMAPHLD").empty());
  EXPECT_TRUE(FindModuleResource("assetmaphld_bin").empty());
  EXPECT_TRUE(FindModuleResource("").empty());
}

// The check runs once per process, and every later call returns the stored result.
TEST(BOUND_SUITE, ImagePassesTheOneTimeCheckAndServesLookups) {
  EXPECT_TRUE(EnsureAssetMapImage());
  EXPECT_TRUE(EnsureAssetMapImage()) << "later calls answer the same";
  EXPECT_EQ(AssetMapImageFault(), ImageFault::None);
  const AssetMap& defaults = ModuleAssetMap();
  // The data starts 64 bytes into the resource, and with 72 bytes of overhead, 8 bytes follow it.
  EXPECT_EQ(defaults.data().data(), FindModuleResource("ASSETMAPHLD_BIN").data() + 64) << "no copy is made";
  EXPECT_EQ(defaults.data().size(), EXPECTED_IMAGE_SIZE - 72u);
  // The first group of the System record opens the image data.
  EXPECT_EQ(defaults.FindAssetMapEntry(0x10101105), defaults.data().data() + 20);
  // A group id that is not in the index yields nullptr and not an address.
  EXPECT_EQ(defaults.FindAssetMapEntry(0x6073FF00), nullptr);
  // The map refers to the module's own index rows and not to a copy of them.
  EXPECT_EQ(&defaults.index().groups.front(), &ThisModuleImage().index.groups.front());
}

// The expected sizes come from compile definitions of each module's build. Every module has six
// name ranges and six Network blocks.
TEST(BOUND_SUITE, IndexAndLayoutHaveTheTargetsSizes) {
  const ModuleImageProfile& image = ThisModuleImage();
  EXPECT_EQ(image.index.groups.size(), EXPECTED_GROUP_ROWS);
  EXPECT_EQ(image.index.counted.size(), EXPECTED_COUNTED_ROWS);
  EXPECT_EQ(image.index.ranges.size(), 6u);
  const TargetLayout& layout = ThisTargetLayout();
  EXPECT_EQ(layout.system.size(), EXPECTED_SYSTEM_BLOCKS);
  EXPECT_EQ(layout.network.size(), 6u);
  EXPECT_EQ(layout.archive.size(), EXPECTED_ARCHIVE_BLOCKS);
  EXPECT_EQ(layout.holderSize, EXPECTED_HOLDER_SIZE);
}

// The first block of each region starts 0x40 past the region's base, after the record's own
// header.
TEST(BOUND_SUITE, LayoutIsTheModulesOwn) {
  const TargetLayout& layout = ThisTargetLayout();
  const RegionBases& bases = ThisModuleImage().bases;
  ASSERT_FALSE(layout.system.empty());
  EXPECT_EQ(layout.system.front().start, bases.system + 0x40);
  EXPECT_EQ(layout.system.front().sourceGroup, 0x10101100u);
  EXPECT_EQ(layout.network.front().start, bases.network + 0x40);
  EXPECT_EQ(layout.archive.front().start, bases.archive + 0x40);
}

}  // namespace
}  // namespace tavrox::modules
