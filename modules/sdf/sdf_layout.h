#pragma once
// The SDF device configuration file: a fixed header, a device record, then
// group records (Info, System, Calibration, Archive, Network) each closed by
// its own CRC, a CRC over everything after the header, and a trailing word.
// All integers are little-endian; texts are 8-bit and NUL-filled.
#include <cstddef>
#include <cstdint>

namespace tavrox::sdf {

inline constexpr std::size_t kHeaderSize = 163;
inline constexpr std::size_t kDeviceRecordSize = 126;
inline constexpr std::size_t kGroupHeaderSize = 10;
inline constexpr std::size_t kCrcSize = 4;
inline constexpr std::size_t kBlockHeaderSize = 64;
inline constexpr std::uint32_t kTrailingWord = 0xFFEEDDCCu;

// No build has a record of more than about 128 KB (System data of the
// TavroA-G1 build 3106: 128,728 bytes). A group header stating more than
// this, with room to spare for any later build, describes no record.
inline constexpr std::uint32_t kLargestRecordData = 4u * 1024 * 1024;

// Bytes of a group record around its data: group header and record CRC.
inline constexpr std::size_t kGroupFraming = kGroupHeaderSize + kCrcSize;

enum class GroupRecord : std::uint8_t { Info, System, Calibration, Archive, Network };

struct GroupKind {
  std::uint8_t kind;
  std::uint8_t id;
};

[[nodiscard]] constexpr GroupKind groupKindOf(GroupRecord record) noexcept {
  switch (record) {
    case GroupRecord::Info: return {0, 8};
    case GroupRecord::System: return {0, 0};
    case GroupRecord::Calibration: return {4, 0};
    case GroupRecord::Archive: return {0, 10};
    case GroupRecord::Network: return {0, 9};
  }
  return {0, 0};
}

// The bit each record adds to the device record's mask.
[[nodiscard]] constexpr std::uint32_t recordMaskBit(GroupRecord record) noexcept {
  switch (record) {
    case GroupRecord::Info: return 0x2000u;
    case GroupRecord::Calibration: return 0x0020u;
    case GroupRecord::System:
    case GroupRecord::Archive:
    case GroupRecord::Network: return 0x0001u;
  }
  return 0;
}

// Data sizes of the records of one layout.
struct RecordSizes {
  std::uint32_t info = 0;
  std::uint32_t system = 0;
  std::uint32_t calibration = 0;
  std::uint32_t archive = 0;
  std::uint32_t network = 0;

  [[nodiscard]] constexpr std::uint32_t of(GroupRecord record) const noexcept {
    switch (record) {
      case GroupRecord::Info: return info;
      case GroupRecord::System: return system;
      case GroupRecord::Calibration: return calibration;
      case GroupRecord::Archive: return archive;
      case GroupRecord::Network: return network;
    }
    return 0;
  }
};

}  // namespace tavrox::sdf
