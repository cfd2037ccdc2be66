/*
 * Writes and reads the fixed SDF file header. A new header takes three calls in order.
 * BuildSdfHeader fills the fixed fields, the version text and the timestamp, and
 * CopyHeaderIdentity brings the model text and device words over from an existing header.
 * SealSdfHeader must come last, because its CRC covers every byte before it, so any later write
 * leaves the CRC stale. HeaderModelText and HeaderVersionText wrap the two 20-byte text fields.
 */
#include "modules/sdf/sdf_header.h"

#include <algorithm>

#include "common/crc32.h"
#include "common/packed_field.h"

namespace tavrox::sdf {

HeaderBytes BuildSdfHeader(std::string_view versionText, PackedDateTime written) noexcept {
  HeaderBytes bytes{};
  const std::span<std::byte> out(bytes);
  packed::store<std::uint32_t>(out.data(), header::kMagic, 0x00666473u);  // "sdf" and its NUL
  packed::store<std::uint16_t>(out.data(), header::kSize, static_cast<std::uint16_t>(kHeaderSize));
  packed::store<std::uint8_t>(out.data(), header::kFixedBytes, 2);
  packed::store<std::uint8_t>(out.data(), header::kFixedBytes + 1, 3);
  packed::store<std::uint8_t>(out.data(), header::kFixedBytes + 2, 1);
  // Version text longer than 20 bytes is cut, and shorter text leaves the rest of the field NUL
  // from the zeroed array.
  const std::size_t n = std::min(versionText.size(), header::kTextWidth);
  for (std::size_t i = 0; i < n; ++i) out[header::kVersion + i] = static_cast<std::byte>(versionText[i]);
  packed::store<std::uint32_t>(out.data(), header::kDate, written.date);
  packed::store<std::uint32_t>(out.data(), header::kTime, written.time);
  packed::store<std::uint16_t>(out.data(), header::kClosingWord, 1);
  return bytes;
}

void CopyHeaderIdentity(HeaderBytes& fresh, std::span<const std::byte, kHeaderSize> old) noexcept {
  std::copy_n(old.begin() + header::kModel, header::kTextWidth, fresh.begin() + header::kModel);
  std::copy_n(old.begin() + header::kDeviceWords, header::kDeviceWordsSize, fresh.begin() + header::kDeviceWords);
}

void SealSdfHeader(HeaderBytes& bytes) noexcept {
  // The offset of the CRC field doubles as the byte count handed to Crc32::compute.
  packed::store<std::uint32_t>(bytes.data(), header::kCrc, Crc32::compute(bytes.data(), header::kCrc));
}

HeaderText HeaderModelText(std::span<const std::byte, kHeaderSize> bytes) noexcept {
  return HeaderText(bytes.subspan(header::kModel, header::kTextWidth));
}

HeaderText HeaderVersionText(std::span<const std::byte, kHeaderSize> bytes) noexcept {
  return HeaderText(bytes.subspan(header::kVersion, header::kTextWidth));
}

}  // namespace tavrox::sdf
