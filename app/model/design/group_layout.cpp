#include "app/model/design/group_layout.h"

#include <unordered_map>
#include <vector>

#include "app/model/registers/register_size.h"

namespace tolvane {

std::vector<const RegisterRow*> numberInOrder(std::vector<RegisterRow>& rows) {
  std::vector<const RegisterRow*> changed;
  std::int32_t next = 0;
  for (RegisterRow& row : rows) {
    if (row.modbusId != next) {
      row.modbusId = next;
      changed.push_back(&row);
    }
    ++next;
  }
  return changed;
}

void renumberRegisters(DesignDatabase& database, std::int64_t blockId) {
  database.inTransaction([&] {
    std::vector<RegisterRow> rows = database.registers(blockId);
    for (const RegisterRow* row : numberInOrder(rows)) database.setRegisterNumber(row->rowId, row->modbusId);
  });
}

std::optional<std::int64_t> groupEndAddress(std::int64_t startingAddress, std::int32_t dataType,
                                            std::size_t registerCount) noexcept {
  if (registerCount == 0) return std::nullopt;
  return addressPlus(startingAddress, addressesPerRegister(dataType) * static_cast<std::int64_t>(registerCount) - 1);
}

void updateOverlapFlags(DesignDatabase& database) {
  database.inTransaction([&] {
    const std::unordered_map<std::int64_t, std::size_t> counts = database.registerCountsByGroup();
    std::optional<std::int64_t> highestEnd;
    // The marks are all that is written: the names are not read whole.
    for (const GroupRow& group : database.groups(TextExtent::Shown)) {
      // A group without an address has no place among the others: it is
      // refused on its own, and its flag is left as it is.
      if (group.addressNotANumber) continue;
      const bool overlapping = highestEnd.has_value() && group.startingAddress <= *highestEnd;
      if (group.isOverlapping != overlapping) database.setGroupOverlapping(group.blockId, overlapping);
      const auto count = counts.find(group.blockId);
      const auto end =
          groupEndAddress(group.startingAddress, group.dataType, count != counts.end() ? count->second : 0);
      if (end && (!highestEnd || *end > *highestEnd)) highestEnd = end;
    }
  });
}

}  // namespace tolvane
