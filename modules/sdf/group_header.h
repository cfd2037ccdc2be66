#pragma once
// The 10-byte header of a group record: u32 record size (data + 14),
// u8 kind, u8 id, u32 data size. The record's CRC covers this header and
// the data and follows the data.
#include <array>
#include <cstdint>
#include <span>

#include "modules/sdf/sdf_layout.h"

namespace tavrox::sdf {

using GroupHeaderBytes = std::array<std::byte, kGroupHeaderSize>;

struct GroupHeader {
  std::uint32_t recordSize = 0;
  std::uint8_t kind = 0;
  std::uint8_t id = 0;
  std::uint32_t dataSize = 0;

  friend constexpr bool operator==(const GroupHeader&, const GroupHeader&) = default;
};

[[nodiscard]] GroupHeaderBytes EncodeGroupHeader(const GroupHeader& header) noexcept;
[[nodiscard]] GroupHeader DecodeGroupHeader(std::span<const std::byte, kGroupHeaderSize> bytes) noexcept;

// The header of a record of the given kind and data size.
[[nodiscard]] GroupHeaderBytes BuildGroupHeader(GroupRecord record, std::uint32_t dataSize) noexcept;

}  // namespace tavrox::sdf
