/*
 * Encodes and decodes the 10-byte group record header, and builds one for a given record kind and
 * data size.
 */
#include "modules/sdf/group_header.h"

#include "common/packed_field.h"

namespace tavrox::sdf {

GroupHeaderBytes EncodeGroupHeader(const GroupHeader& header) noexcept {
  GroupHeaderBytes bytes{};
  packed::store<std::uint32_t>(bytes.data(), 0, header.recordSize);
  // Kind and id are single bytes at 4 and 5, so the data size starts at offset 6.
  packed::store<std::uint8_t>(bytes.data(), 4, header.kind);
  packed::store<std::uint8_t>(bytes.data(), 5, header.id);
  packed::store<std::uint32_t>(bytes.data(), 6, header.dataSize);
  return bytes;
}

GroupHeader DecodeGroupHeader(std::span<const std::byte, kGroupHeaderSize> bytes) noexcept {
  return {packed::load<std::uint32_t>(bytes.data(), 0), packed::load<std::uint8_t>(bytes.data(), 4),
          packed::load<std::uint8_t>(bytes.data(), 5), packed::load<std::uint32_t>(bytes.data(), 6)};
}

GroupHeaderBytes BuildGroupHeader(GroupRecord record, std::uint32_t dataSize) noexcept {
  const GroupKind kind = groupKindOf(record);
  // The record size is the data size plus kGroupFraming, the data + 14 the format gives, so 100
  // data bytes give a record size of 114.
  return EncodeGroupHeader({dataSize + static_cast<std::uint32_t>(kGroupFraming), kind.kind, kind.id, dataSize});
}

}  // namespace tavrox::sdf
