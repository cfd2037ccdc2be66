/*
 * Builds the device record that gives a file's total length and names the group records it holds.
 */
#include "modules/sdf/device_record.h"

#include "common/packed_field.h"

namespace tavrox::sdf {

DeviceRecordBytes BuildDeviceRecord(const RecordSizes& sizes, bool withArchive) noexcept {
  DeviceRecordBytes bytes{};
  packed::store<std::uint32_t>(bytes.data(), device_record::kTotalLength, DeviceTotalLength(sizes, withArchive));
  packed::store<std::uint32_t>(bytes.data(), device_record::kMask, DeviceRecordMask(withArchive));
  // Four records, or five with Archive, matching the mask bits set above; every other field keeps
  // the zeros it started with.
  packed::store<std::uint16_t>(bytes.data(), device_record::kRecordCount, withArchive ? 5 : 4);
  return bytes;
}

}  // namespace tavrox::sdf
