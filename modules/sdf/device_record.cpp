#include "modules/sdf/device_record.h"

#include "modules/sdf/little_endian.h"

namespace tavrox::sdf {

DeviceRecordBytes BuildDeviceRecord(const RecordSizes& sizes, bool withArchive) noexcept {
  DeviceRecordBytes bytes{};
  storeU32(bytes, device_record::kTotalLength, DeviceTotalLength(sizes, withArchive));
  storeU32(bytes, device_record::kMask, DeviceRecordMask(withArchive));
  storeU16(bytes, device_record::kRecordCount, withArchive ? 5 : 4);
  return bytes;
}

}  // namespace tavrox::sdf
