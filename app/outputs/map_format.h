#pragma once
// Layout of the generated map file (.pmap) that the device installs as its
// custom Modbus register map, and the small pieces shared by its writer and
// its reader.
//
// Every integer is little-endian. Fields are packed and read byte-wise
// through the helpers below, never through a C++ struct laid over the bytes,
// so the layout does not depend on the compiler's padding or alignment.
//
//   header (176) | record offset table (4n) | chunk offset table (4n)
//   | data area: group chunks, units block, group records, gzip members
//   | running CRC (4) | end word 0xFFEEDDCC (4)
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tolvane::map {

// --- File level -------------------------------------------------------------
inline constexpr std::size_t kHeaderSize = 176;
inline constexpr std::size_t kTrailerSize = 8;  // running CRC and end word
// Bytes outside the writer's budget that a file always has: header and trailer.
inline constexpr std::uint32_t kFixedOverhead = kHeaderSize + kTrailerSize;  // 184
inline constexpr std::uint32_t kEndWord = 0xFFEEDDCCu;
inline constexpr std::uint32_t kEmptySlot = 0xFFFFFFFFu;
inline constexpr std::int32_t kAbsentMember = -1;
inline constexpr char kMagic[4] = {'m', 'b', 'n', '\0'};

// Group slots: 100 for a generation-1 model, 128 for every other model.
inline constexpr std::uint32_t kGeneration1Slots = 100;
inline constexpr std::uint32_t kSlots = 128;
inline constexpr std::uint16_t kGeneration1FormatVersion = 3;
inline constexpr std::uint16_t kFormatVersion = 4;

// A model id whose low four bits equal 1 is a generation-1 model.
[[nodiscard]] constexpr bool isGeneration1(std::uint32_t modelId) noexcept { return (modelId & 0xFu) == 1u; }
[[nodiscard]] constexpr std::uint32_t slotCount(std::uint32_t modelId) noexcept {
  return isGeneration1(modelId) ? kGeneration1Slots : kSlots;
}
// The size cap of a map unless a job names another: 64 KiB for a
// generation-1 model, 192 KiB for every other.
[[nodiscard]] constexpr std::uint32_t defaultSizeCap(std::uint32_t modelId) noexcept {
  return (isGeneration1(modelId) ? 64u : 192u) * 1024u;
}
[[nodiscard]] constexpr std::uint32_t dataStartFor(std::uint32_t slotCount) noexcept { return kHeaderSize + 8u * slotCount; }

// --- Header field offsets -----------------------------------------------------
namespace header {
inline constexpr std::size_t kMagic = 0;
inline constexpr std::size_t kFormatVersion = 4;
inline constexpr std::size_t kNewerFirmwareFlag = 6;
inline constexpr std::size_t kFirmwareVersion = 8;
inline constexpr std::size_t kMapName = 12;
inline constexpr std::size_t kMapNameWidth = 32;
inline constexpr std::size_t kCreatedFileDate = 44;
inline constexpr std::size_t kGroupCount = 48;
inline constexpr std::size_t kDataStart = 52;
inline constexpr std::size_t kRecordTableCrc = 56;
inline constexpr std::size_t kDataLength = 60;
inline constexpr std::size_t kManualOffset = 64;
inline constexpr std::size_t kManualLength = 68;
inline constexpr std::size_t kUnitsOffset = 72;
inline constexpr std::size_t kUnitsLength = 76;
inline constexpr std::size_t kDatabaseOffset = 80;
inline constexpr std::size_t kDatabaseLength = 84;
inline constexpr std::size_t kReserved = 88;  // 80 zero bytes
inline constexpr std::size_t kModelId = 168;
inline constexpr std::size_t kHeaderCrc = 172;
}  // namespace header

// --- Group record (112 bytes per group) ------------------------------------------
namespace record {
inline constexpr std::size_t kSize = 112;
inline constexpr std::size_t kGroupName = 0;
inline constexpr std::size_t kGroupNameWidth = 32;
inline constexpr std::size_t kGroupFlags = 32;
inline constexpr std::size_t kFirstAddress = 36;
inline constexpr std::size_t kLastAddress = 38;
inline constexpr std::size_t kAddressCount = 40;
inline constexpr std::size_t kRegisterCount = 44;
inline constexpr std::size_t kReserved = 48;  // 0xFFFFFFFF
inline constexpr std::size_t kIdsOffset = 52;
inline constexpr std::size_t kWordsOffset = 56;
inline constexpr std::size_t kNamesOffset = 60;  // 0xFFFFFFFF: the map carries no names
inline constexpr std::size_t kChunkCrc = 64;
inline constexpr std::size_t kReserved2 = 68;  // 40 zero bytes
inline constexpr std::size_t kRecordCrc = 108;

inline constexpr std::uint32_t kFlag32Bit = 0x01u;
inline constexpr std::uint32_t kFlagBit30Register = 0x10u;
}  // namespace record

// --- Units block ----------------------------------------------------------------
namespace units {
inline constexpr std::uint32_t kMarker = 0x77773333u;
inline constexpr std::uint32_t kCategories = 39;
inline constexpr std::uint32_t kOlderFirmwareCategories = 37;
[[nodiscard]] constexpr std::uint32_t blockLength(std::uint32_t categories) noexcept { return 18u + 2u * categories; }
inline constexpr std::size_t kFirstEntry = 14;
}  // namespace units

// The register word that tells the device how to present a register: unit
// category, chosen units, float flag, rate and period, and the catalogue's
// access bits.
[[nodiscard]] std::uint32_t MapRegisterWord(std::uint32_t attributes, std::uint32_t unitConfig,
                                            std::uint32_t modbusFlags) noexcept;

// Local date and time packed the MS-DOS way: date in the high 16 bits
// (years since 1980, month, day), time in the low 16 bits (hours, minutes,
// seconds / 2).
// Years before 1980 give 1980.
[[nodiscard]] std::uint32_t dosDateTime(const std::tm& localTime) noexcept;

// --- Little-endian packing ---------------------------------------------------------
inline void putU16(std::span<std::uint8_t> out, std::size_t at, std::uint16_t v) noexcept {
  out[at] = static_cast<std::uint8_t>(v);
  out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void putU32(std::span<std::uint8_t> out, std::size_t at, std::uint32_t v) noexcept {
  for (std::size_t i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
[[nodiscard]] inline std::uint16_t getU16(std::span<const std::uint8_t> in, std::size_t at) noexcept {
  return static_cast<std::uint16_t>(in[at] | (in[at + 1] << 8));
}
[[nodiscard]] inline std::uint32_t getU32(std::span<const std::uint8_t> in, std::size_t at) noexcept {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(in[at + i]) << (8 * i);
  return v;
}
// A fixed-width 8-bit text field: the text cut to the width in bytes, the
// rest NUL. A text that fills the field has no terminating NUL.
void putText(std::span<std::uint8_t> out, std::size_t at, std::size_t width, std::string_view text) noexcept;

// Appends little-endian words to a growing byte buffer.
inline void appendU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The header fields a reader of the map needs.
struct MapHeader {
  std::uint16_t formatVersion = 0;
  std::uint16_t newerFirmwareFlag = 0;
  float firmwareVersion = 0.0f;
  std::uint32_t createdFileDate = 0;
  std::uint32_t groupCount = 0;
  std::uint32_t dataStart = 0;
  std::uint32_t recordTableCrc = 0;
  std::uint32_t dataLength = 0;
  std::int32_t manualOffset = kAbsentMember;
  std::uint32_t manualLength = 0;
  std::uint32_t unitsOffset = 0;
  std::uint32_t unitsLength = 0;
  std::int32_t databaseOffset = kAbsentMember;
  std::uint32_t databaseLength = 0;
  std::uint32_t modelId = 0;
  std::uint32_t headerCrc = 0;
  bool magicMatches = false;
};

// Reads the header fields; nothing when fewer than 176 bytes are given.
// The values are as stored: the caller checks them against the file.
[[nodiscard]] std::optional<MapHeader> parseMapHeader(std::span<const std::uint8_t> bytes) noexcept;

}  // namespace tolvane::map
