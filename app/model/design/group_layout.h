#pragma once
// The layout of the groups of a design: Modbus numbering within a group,
// the addresses a group occupies and the overlap flags between groups.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/model/design/design_database.h"

namespace tolvane {

// ModbusID 0, 1, 2, ... for the rows in their order; returns the rows
// whose number changed.
std::vector<const RegisterRow*> numberInOrder(std::vector<RegisterRow>& rows);

// ModbusID 0, 1, 2, ... in the group's current order. Read and written in
// one transaction; rows already numbered right are not written.
void renumberRegisters(DesignDatabase& database, std::int64_t blockId);

// Last Modbus address a group occupies: two addresses per register in a
// 16-bit group (DataType 0), one in a 32-bit group (never wrapped, see
// addressPlus). No value for a group without registers.
[[nodiscard]] std::optional<std::int64_t> groupEndAddress(std::int64_t startingAddress, std::int32_t dataType,
                                                          std::size_t registerCount) noexcept;

// Sets IsOverlapping of every group: a group overlaps when it starts at or
// below the highest end of all groups before it in address order (groups
// whose address is not a number are passed over). Read and written in one
// transaction; only changed flags are written.
void updateOverlapFlags(DesignDatabase& database);

}  // namespace tolvane
