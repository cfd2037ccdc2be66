#pragma once
// A group's register size, stored as its DataType: 0 for 16-bit registers,
// which take two addresses each; any other value for 32-bit registers, one
// address each.
#include <cstdint>
#include <limits>

namespace tolvane {

[[nodiscard]] constexpr bool isSixteenBit(std::int32_t dataType) noexcept { return dataType == 0; }

[[nodiscard]] constexpr std::int32_t addressesPerRegister(std::int32_t dataType) noexcept {
  return isSixteenBit(dataType) ? 2 : 1;
}

// The address `offset` addresses on from `address`. Past either end of the
// 64-bit range it stays at that end: only a crafted design's starting
// address comes near one, and such an address lies outside every map
// (0 to 65535) either way, never wrapped round into it.
[[nodiscard]] constexpr std::int64_t addressPlus(std::int64_t address, std::int64_t offset) noexcept {
  std::int64_t sum = 0;
  if (!__builtin_add_overflow(address, offset, &sum)) return sum;
  return offset > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

}  // namespace tolvane
