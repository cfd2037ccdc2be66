/*
 * Checks the frame BuildAssetMapImage produces and the faults CheckAssetMapImage reports. A good
 * image is a 64-byte header (magic, build, data length, zero fill, header CRC), then the data, an
 * image CRC and a fixed trailer word. Each damaged copy must be refused with the fault of the
 * first check it fails, which pins down the order of those checks.
 */
#include "modules/image/asset_map_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "common/crc32.h"
#include "common/packed_field.h"

namespace tavrox::modules {
namespace {

// Build and expected image size: 40 data bytes plus 72 bytes of framing (64 header, 4 image CRC, 4
// trailer) make 112.
constexpr ImageIdentity kIdentity{3106.0f, 72 + 40};

std::vector<std::byte> goodImage() {
  std::vector<std::byte> data(40);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::byte>(i * 13 + 1);
  return BuildAssetMapImage(kIdentity.build, data);
}

TEST(AssetMapImage, FrameAsTheModulesReadIt) {
  const std::vector<std::byte> image = goodImage();
  ASSERT_EQ(image.size(), 112u);
  // Four bytes are compared, so the magic's terminating NUL is part of it.
  EXPECT_EQ(std::memcmp(image.data(), "def", 4), 0);
  EXPECT_EQ(packed::load<float>(image.data(), 4), 3106.0f);
  EXPECT_EQ(packed::load<std::uint32_t>(image.data(), 8), 40u);
  for (std::size_t i = 12; i < 60; ++i) EXPECT_EQ(image[i], std::byte{0}) << i;
  // A CRC recomputed over a region that ends with its stored CRC comes out 0: the header CRC sits
  // at 60 over bytes 0-63, the image CRC at 104 over bytes 0-107.
  EXPECT_EQ(Crc32::compute(image.data(), 64), 0u);
  EXPECT_EQ(Crc32::compute(image.data(), image.size() - 4), 0u);
  // The trailer is stored little-endian, so its low byte 0xCC comes first.
  EXPECT_EQ(packed::load<std::uint32_t>(image.data(), image.size() - 4), 0xFFEEDDCCu);
  EXPECT_EQ(image[image.size() - 4], std::byte{0xCC});
  EXPECT_EQ(AssetMapData(image).data(), image.data() + 64);
  EXPECT_EQ(AssetMapData(image).size(), 40u);
  EXPECT_EQ(CheckAssetMapImage(image, kIdentity), ImageFault::None);
}

struct Corruption {
  const char* what;
  std::function<void(std::vector<std::byte>&)> damage;
  ImageFault fault;
};

class DamagedImage : public ::testing::TestWithParam<Corruption> {};

TEST_P(DamagedImage, IsRefusedForItsFirstFault) {
  std::vector<std::byte> image = goodImage();
  GetParam().damage(image);
  EXPECT_EQ(CheckAssetMapImage(image, kIdentity), GetParam().fault) << GetParam().what;
}

void flip(std::vector<std::byte>& image, std::size_t at) { image[at] ^= std::byte{0x01}; }

// Most damage also spoils a CRC, so each expected fault names the check that runs first: a flipped
// magic byte breaks the header CRC too yet must read BadMagic, and a wrong length in a correctly
// sized image shows the length is checked apart from the size.
INSTANTIATE_TEST_SUITE_P(
    AssetMapImage, DamagedImage,
    ::testing::Values(
        Corruption{"no resource", [](auto& i) { i.clear(); }, ImageFault::Missing},
        Corruption{"one byte short", [](auto& i) { i.pop_back(); }, ImageFault::WrongSize},
        Corruption{"one byte long", [](auto& i) { i.push_back(std::byte{0}); }, ImageFault::WrongSize},
        Corruption{"magic", [](auto& i) { flip(i, 0); }, ImageFault::BadMagic},
        Corruption{"magic without its NUL", [](auto& i) { i[3] = std::byte{'!'}; }, ImageFault::BadMagic},
        Corruption{"another build", [](auto& i) { packed::store(i.data(), 4, 3541.0f); }, ImageFault::WrongBuild},
        Corruption{"build off by one bit", [](auto& i) { flip(i, 4); }, ImageFault::WrongBuild},
        Corruption{"data length", [](auto& i) { packed::store(i.data(), 8, 44u); }, ImageFault::WrongLength},
        Corruption{"data length that wraps", [](auto& i) { packed::store(i.data(), 8, 0xFFFFFFF8u); },
                   ImageFault::WrongLength},
        Corruption{"a zero byte of the header", [](auto& i) { flip(i, 30); }, ImageFault::HeaderCrc},
        Corruption{"the header CRC", [](auto& i) { flip(i, 61); }, ImageFault::HeaderCrc},
        Corruption{"a data byte", [](auto& i) { flip(i, 64 + 17); }, ImageFault::ImageCrc},
        Corruption{"the image CRC", [](auto& i) { flip(i, i.size() - 8); }, ImageFault::ImageCrc}));

// 44 data bytes frame into a consistent 116-byte image; it fails only because the identity expects
// 112.
TEST(AssetMapImage, ImageOfAnotherSizeIsRefusedEvenWhenWellFramed) {
  std::vector<std::byte> data(44);
  EXPECT_EQ(CheckAssetMapImage(BuildAssetMapImage(3106.0f, data), kIdentity), ImageFault::WrongSize);
}

TEST(AssetMapImage, DataOfATooShortImageIsEmpty) {
  // 71 bytes is below the 72 bytes of framing, so there is no data region to hand out.
  const std::vector<std::byte> image(71);
  EXPECT_TRUE(AssetMapData(image).empty());
}

}  // namespace
}  // namespace tavrox::modules
