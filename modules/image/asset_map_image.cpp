/*
 * Checks, frames and opens the default image laid out in the header. CheckAssetMapImage runs its
 * checks in a fixed order, and each later check relies on the earlier ones. The size check makes
 * sure the header fields and CRC words lie inside the image before they are read.
 * BuildAssetMapImage writes the same layout that CheckAssetMapImage reads, and AssetMapData hands
 * out the data that lies between the frames.
 */
#include "modules/image/asset_map_image.h"

#include <cstring>

#include "common/crc32.h"
#include "common/packed_field.h"

namespace tavrox::modules {
namespace {

// The first four image bytes, with the NUL included, are compared by memcmp.
constexpr unsigned char kMagic[4] = {'d', 'e', 'f', '\0'};
constexpr std::size_t kBuildAt = 4;
constexpr std::size_t kLengthAt = 8;
// The header CRC is the last word of the 64-byte header, so the check's CRC over all 64 bytes
// includes it.
constexpr std::size_t kHeaderCrcAt = 60;

}  // namespace

std::string_view ImageFaultText(ImageFault fault) noexcept {
  switch (fault) {
    case ImageFault::None: return "sound";
    case ImageFault::Missing: return "no default image";
    case ImageFault::WrongSize: return "default image of the wrong size";
    case ImageFault::BadMagic: return "default image without its \"def\" mark";
    case ImageFault::WrongBuild: return "default image of another build";
    case ImageFault::WrongLength: return "default image whose data length does not match its size";
    case ImageFault::HeaderCrc: return "default image header CRC mismatch";
    case ImageFault::ImageCrc: return "default image CRC mismatch";
  }
  // Reached only for a value outside the enumerators, such as one cast from a number.
  return "unknown fault";
}

ImageFault CheckAssetMapImage(std::span<const std::byte> image, const ImageIdentity& identity) noexcept {
  if (image.empty()) return ImageFault::Missing;
  // At least 72 bytes keeps the reads at offsets 4 and 8, and the CRC over 64 bytes, inside the
  // image even when identity.imageSize is small.
  if (image.size() != identity.imageSize || image.size() < kAssetMapFrameBytes) return ImageFault::WrongSize;
  if (std::memcmp(image.data(), kMagic, sizeof kMagic) != 0) return ImageFault::BadMagic;
  // The stored float is compared exactly with the identity's build, for example 3106.0.
  if (packed::load<float>(image.data(), kBuildAt) != identity.build) return ImageFault::WrongBuild;
  const std::uint64_t length = packed::load<std::uint32_t>(image.data(), kLengthAt);
  // Widened to 64 bits so that a stored length near the 32-bit limit plus 72 cannot wrap; 52168 +
  // 72 = 52240 passes for a 52240-byte image.
  if (length + kAssetMapFrameBytes != image.size()) return ImageFault::WrongLength;
  if (Crc32::compute(image.data(), kAssetMapHeaderBytes) != 0) return ImageFault::HeaderCrc;
  // Covers the header, the data and the image CRC; the end word itself is never checked.
  if (Crc32::compute(image.data(), image.size() - 4) != 0) return ImageFault::ImageCrc;
  return ImageFault::None;
}

std::span<const std::byte> AssetMapData(std::span<const std::byte> image) noexcept {
  if (image.size() < kAssetMapFrameBytes) return {};
  // For a 52240-byte image this is bytes 64 through 52231, which is 52168 bytes.
  return image.subspan(kAssetMapHeaderBytes, image.size() - kAssetMapFrameBytes);
}

std::vector<std::byte> BuildAssetMapImage(float build, std::span<const std::byte> data) {
  std::vector<std::byte> image(data.size() + kAssetMapFrameBytes, std::byte{0});
  std::memcpy(image.data(), kMagic, sizeof kMagic);
  packed::store(image.data(), kBuildAt, build);
  packed::store(image.data(), kLengthAt, static_cast<std::uint32_t>(data.size()));
  // The CRC over bytes 0-59 is taken after the build and the length are stored, so it also covers
  // the zero padding.
  packed::store(image.data(), kHeaderCrcAt, Crc32::compute(image.data(), kHeaderCrcAt));
  if (!data.empty()) std::memcpy(image.data() + kAssetMapHeaderBytes, data.data(), data.size());
  const std::size_t imageCrcAt = kAssetMapHeaderBytes + data.size();
  // The image CRC is taken after the data is copied, and it covers the header with its CRC as
  // well.
  packed::store(image.data(), imageCrcAt, Crc32::compute(image.data(), imageCrcAt));
  packed::store(image.data(), imageCrcAt + 4, kAssetMapEndWord);
  return image;
}

}  // namespace tavrox::modules
