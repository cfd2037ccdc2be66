#pragma once
// The default image "ASSETMAPHLD_BIN" of a converter module: the default
// values of its register layout behind a 64-byte header, little-endian.
//
//   0       "def" and a NUL
//   4       f32 firmware build (3106.0, 3541.0)
//   8       u32 data length L
//   12      48 zero bytes
//   60      u32 CRC of bytes 0-59
//   64      L bytes of default data
//   64 + L  u32 CRC of bytes 0 to 63 + L
//   68 + L  u32 0xFFEEDDCC
//
// Both CRCs are stored so that running the CRC over the bytes they cover and
// the CRC itself gives 0.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tavrox::modules {

inline constexpr std::string_view kAssetMapResourceName = "ASSETMAPHLD_BIN";
inline constexpr std::uint32_t kAssetMapHeaderBytes = 64;
inline constexpr std::uint32_t kAssetMapFrameBytes = 72;  // header, image CRC, end word
inline constexpr std::uint32_t kAssetMapEndWord = 0xFFEEDDCCu;

// What a module expects of its image.
struct ImageIdentity {
  float build = 0.0f;           // compared exactly
  std::uint32_t imageSize = 0;  // whole image, header and end word included
};

enum class ImageFault : std::uint8_t {
  None,
  Missing,      // no resource of that name
  WrongSize,    // not the module's image size
  BadMagic,     // does not begin with "def" and a NUL
  WrongBuild,   // build word is not the module's build
  WrongLength,  // data length + 72 is not the image size
  HeaderCrc,    // CRC over bytes 0-63 is not 0
  ImageCrc,     // CRC over all but the end word is not 0
};

[[nodiscard]] std::string_view ImageFaultText(ImageFault fault) noexcept;

// Every check a module makes of its image before trusting it, in that order;
// the first one that fails is reported.
[[nodiscard]] ImageFault CheckAssetMapImage(std::span<const std::byte> image, const ImageIdentity& identity) noexcept;

// The bytes between the header and the image CRC (empty for an image shorter
// than its frame). The stated data length is not consulted, so the view stays
// inside the image whatever a damaged header says.
[[nodiscard]] std::span<const std::byte> AssetMapData(std::span<const std::byte> image) noexcept;

// Frames default data as an image: header, both CRCs, end word.
[[nodiscard]] std::vector<std::byte> BuildAssetMapImage(float build, std::span<const std::byte> data);

}  // namespace tavrox::modules
