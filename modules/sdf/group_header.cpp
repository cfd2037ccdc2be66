#include "modules/sdf/group_header.h"

#include "modules/sdf/little_endian.h"

namespace tavrox::sdf {

GroupHeaderBytes EncodeGroupHeader(const GroupHeader& header) noexcept {
  GroupHeaderBytes bytes{};
  storeU32(bytes, 0, header.recordSize);
  storeU8(bytes, 4, header.kind);
  storeU8(bytes, 5, header.id);
  storeU32(bytes, 6, header.dataSize);
  return bytes;
}

GroupHeader DecodeGroupHeader(std::span<const std::byte, kGroupHeaderSize> bytes) noexcept {
  return {loadU32(bytes, 0), std::to_integer<std::uint8_t>(bytes[4]), std::to_integer<std::uint8_t>(bytes[5]),
          loadU32(bytes, 6)};
}

GroupHeaderBytes BuildGroupHeader(GroupRecord record, std::uint32_t dataSize) noexcept {
  const GroupKind kind = groupKindOf(record);
  return EncodeGroupHeader({dataSize + static_cast<std::uint32_t>(kGroupFraming), kind.kind, kind.id, dataSize});
}

}  // namespace tavrox::sdf
