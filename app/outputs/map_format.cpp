/*
 * Packs the fixed binary fields of a map file and reads its header back. MapRegisterWord combines
 * a register's attributes, chosen units and Modbus flags into one word. dosDateTime gives the
 * creation stamp, and putText writes fixed-width name fields. parseMapHeader reads the header
 * byte-wise at the field offsets, with no validation.
 */
#include "app/outputs/map_format.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "app/model/registers/register_attributes.h"
#include "common/catalog_record.h"

namespace tolvane::map {
namespace {

// Places a field: the value shifted into position and cut to its mask.
constexpr std::uint32_t bitField(std::uint32_t value, std::uint32_t mask, unsigned shift) noexcept {
  // Bits shifted past the mask are cut off, so a field cannot spill into its neighbours.
  return (value << shift) & mask;
}

}  // namespace

std::uint32_t MapRegisterWord(std::uint32_t attributes, std::uint32_t unitConfig, std::uint32_t modbusFlags) noexcept {
  const RegisterAttributes read(attributes);
  // The float flag and the rate flag come from the attributes, not from the unit config.
  const bool isFloat = read.dataKind() == tavrox::DataKind::Float;
  const bool isRate = read.isRate();
  std::uint32_t word = 0;
  word |= read.category();                               // unit category
  // For example, unitConfig 0x23 keeps its low five bits, 3, and gives 0xC0 at bits 6 to 10.
  word |= bitField(unitConfig, 0x000007C0u, 6);          // numerator unit (UnitConfig bits 0-4)
  // In the same example, 0x23 >> 5 is 1, which becomes 0x800 at bits 11 to 15.
  word |= bitField(unitConfig >> 5, 0x0000F800u, 11);    // denominator unit (UnitConfig bits 5-9)
  word |= bitField(isFloat ? 1u : 0u, 0x00010000u, 16);
  word |= bitField(isRate ? 1u : 0u, 0x00020000u, 17);
  // Only rate registers carry the period, which is UnitConfig bits 10 to 11 placed at bits 18 to
  // 19.
  if (isRate) word |= bitField(unitConfig >> 10, 0x000C0000u, 18);  // rate period
  // Only these flag bits and the read-only bit pass through. Any other flag bits are dropped.
  word |= modbusFlags & 0x1FF00000u;                     // bits 20-28
  word |= modbusFlags & tavrox::modbus_flags::kReadOnlyBit;  // bit 31
  return word;
}

std::uint32_t dosDateTime(const std::tm& localTime) noexcept {
  // The 7-bit year field holds 0 to 127, so years after 2107 give 127.
  const auto years = static_cast<std::uint32_t>(std::clamp(localTime.tm_year + 1900 - 1980, 0, 127));
  const std::uint32_t date = (years << 9) | (static_cast<std::uint32_t>((localTime.tm_mon + 1) & 0xF) << 5) |
                             static_cast<std::uint32_t>(localTime.tm_mday & 0x1F);
  // Time 10:30:45 packs as (10 << 11) | (30 << 5) | 22 = 0x53D6. Seconds lose their last bit.
  const std::uint32_t time = (static_cast<std::uint32_t>(localTime.tm_hour & 0x1F) << 11) |
                             (static_cast<std::uint32_t>(localTime.tm_min & 0x3F) << 5) |
                             static_cast<std::uint32_t>((localTime.tm_sec / 2) & 0x1F);
  return (date << 16) | time;
}

// The caller must give a span holding at least at + width bytes, because nothing here checks the
// span's bounds.
void putText(std::span<std::uint8_t> out, std::size_t at, std::size_t width, std::string_view text) noexcept {
  const std::size_t length = std::min(width, text.size());
  std::memcpy(out.data() + at, text.data(), length);
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(at + length),
            out.begin() + static_cast<std::ptrdiff_t>(at + width), std::uint8_t{0});
}

std::optional<MapHeader> parseMapHeader(std::span<const std::uint8_t> bytes) noexcept {
  if (bytes.size() < kHeaderSize) return std::nullopt;
  MapHeader h;
  // A wrong magic still gives a header, so callers check magicMatches themselves.
  h.magicMatches = std::memcmp(bytes.data() + header::kMagic, kMagic, sizeof kMagic) == 0;
  h.formatVersion = getU16(bytes, header::kFormatVersion);
  h.newerFirmwareFlag = getU16(bytes, header::kNewerFirmwareFlag);
  h.firmwareVersion = std::bit_cast<float>(getU32(bytes, header::kFirmwareVersion));
  h.createdFileDate = getU32(bytes, header::kCreatedFileDate);
  h.groupCount = getU32(bytes, header::kGroupCount);
  h.dataStart = getU32(bytes, header::kDataStart);
  h.recordTableCrc = getU32(bytes, header::kRecordTableCrc);
  h.dataLength = getU32(bytes, header::kDataLength);
  // Offsets are read as signed values, so stored all-ones bytes become kAbsentMember.
  h.manualOffset = static_cast<std::int32_t>(getU32(bytes, header::kManualOffset));
  h.manualLength = getU32(bytes, header::kManualLength);
  h.unitsOffset = getU32(bytes, header::kUnitsOffset);
  h.unitsLength = getU32(bytes, header::kUnitsLength);
  h.databaseOffset = static_cast<std::int32_t>(getU32(bytes, header::kDatabaseOffset));
  h.databaseLength = getU32(bytes, header::kDatabaseLength);
  h.modelId = getU32(bytes, header::kModelId);
  h.headerCrc = getU32(bytes, header::kHeaderCrc);
  return h;
}

}  // namespace tolvane::map
