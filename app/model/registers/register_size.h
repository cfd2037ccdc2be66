#pragma once
// A group's register size, stored as its DataType: 0 for 16-bit registers,
// which take two addresses each; any other value for 32-bit registers, one
// address each.
#include <cstdint>

namespace tolvane {

[[nodiscard]] constexpr bool isSixteenBit(std::int32_t dataType) noexcept { return dataType == 0; }

[[nodiscard]] constexpr std::int32_t addressesPerRegister(std::int32_t dataType) noexcept {
  return isSixteenBit(dataType) ? 2 : 1;
}

}  // namespace tolvane
