#pragma once
// The 126-byte device record after the header:
//   0 u32 total length (device record through the whole-file CRC)
//   4 u32[4] 0 | 20 u32 record mask | 24 u8[100] 0 | 124 u16 number of group records
#include <array>
#include <cstddef>
#include <cstdint>

#include "modules/sdf/sdf_layout.h"

namespace tavrox::sdf {

namespace device_record {
inline constexpr std::size_t kTotalLength = 0;
inline constexpr std::size_t kMask = 20;
inline constexpr std::size_t kRecordCount = 124;
}  // namespace device_record

using DeviceRecordBytes = std::array<std::byte, kDeviceRecordSize>;

// The total length of a file with the given record sizes: every record's
// data and framing, the device record and the whole-file CRC.
[[nodiscard]] constexpr std::uint32_t DeviceTotalLength(const RecordSizes& sizes, bool withArchive) noexcept {
  std::uint32_t total = static_cast<std::uint32_t>(kDeviceRecordSize + kCrcSize);
  for (const GroupRecord record :
       {GroupRecord::Info, GroupRecord::System, GroupRecord::Calibration, GroupRecord::Network}) {
    total += sizes.of(record) + static_cast<std::uint32_t>(kGroupFraming);
  }
  if (withArchive) total += sizes.archive + static_cast<std::uint32_t>(kGroupFraming);
  return total;
}

// The record mask: the union of the bits of the records a file holds.
[[nodiscard]] constexpr std::uint32_t DeviceRecordMask(bool withArchive) noexcept {
  std::uint32_t mask = recordMaskBit(GroupRecord::Info) | recordMaskBit(GroupRecord::System) |
                       recordMaskBit(GroupRecord::Calibration) | recordMaskBit(GroupRecord::Network);
  if (withArchive) mask |= recordMaskBit(GroupRecord::Archive);
  return mask;
}

// A device record for a file with the given record sizes.
[[nodiscard]] DeviceRecordBytes BuildDeviceRecord(const RecordSizes& sizes, bool withArchive) noexcept;

}  // namespace tavrox::sdf
