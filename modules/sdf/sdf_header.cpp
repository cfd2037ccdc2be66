#include "modules/sdf/sdf_header.h"

#include <algorithm>

#include "common/crc32.h"
#include "modules/sdf/little_endian.h"

namespace tavrox::sdf {

HeaderBytes BuildSdfHeader(std::string_view versionText, PackedDateTime written) noexcept {
  HeaderBytes bytes{};
  const std::span<std::byte> out(bytes);
  storeU32(out, header::kMagic, 0x00666473u);  // "sdf" and its NUL
  storeU16(out, header::kSize, static_cast<std::uint16_t>(kHeaderSize));
  storeU8(out, header::kFixedBytes, 2);
  storeU8(out, header::kFixedBytes + 1, 3);
  storeU8(out, header::kFixedBytes + 2, 1);
  const std::size_t n = std::min(versionText.size(), header::kTextWidth);
  for (std::size_t i = 0; i < n; ++i) out[header::kVersion + i] = static_cast<std::byte>(versionText[i]);
  storeU32(out, header::kDate, written.date);
  storeU32(out, header::kTime, written.time);
  storeU16(out, header::kClosingWord, 1);
  return bytes;
}

void CopyHeaderIdentity(HeaderBytes& fresh, std::span<const std::byte, kHeaderSize> old) noexcept {
  std::copy_n(old.begin() + header::kModel, header::kTextWidth, fresh.begin() + header::kModel);
  std::copy_n(old.begin() + header::kDeviceWords, header::kDeviceWordsSize, fresh.begin() + header::kDeviceWords);
}

void SealSdfHeader(HeaderBytes& bytes) noexcept {
  storeU32(bytes, header::kCrc, Crc32::compute(bytes.data(), header::kCrc));
}

HeaderText HeaderModelText(std::span<const std::byte, kHeaderSize> bytes) noexcept {
  return HeaderText(bytes.subspan(header::kModel, header::kTextWidth));
}

HeaderText HeaderVersionText(std::span<const std::byte, kHeaderSize> bytes) noexcept {
  return HeaderText(bytes.subspan(header::kVersion, header::kTextWidth));
}

}  // namespace tavrox::sdf
