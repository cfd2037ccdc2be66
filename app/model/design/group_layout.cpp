#include "app/model/design/group_layout.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/model/registers/register_size.h"

namespace tolvane {

void renumberRegisters(DesignDatabase& database, std::int64_t blockId) {
  std::vector<RegisterRow> rows = database.registers(blockId);
  const bool numbered = std::ranges::all_of(rows, [i = 0](const RegisterRow& r) mutable { return r.modbusId == i++; });
  if (numbered) return;
  database.inTransaction([&] {
    std::int32_t next = 0;
    for (RegisterRow& row : rows) {
      if (row.modbusId != next) {
        row.modbusId = next;
        database.setRegisterNumber(row.rowId, next);
      }
      ++next;
    }
  });
}

std::optional<std::int64_t> groupEndAddress(std::int64_t startingAddress, std::int32_t dataType,
                                            std::size_t registerCount) noexcept {
  if (registerCount == 0) return std::nullopt;
  return addressPlus(startingAddress, addressesPerRegister(dataType) * static_cast<std::int64_t>(registerCount) - 1);
}

void updateOverlapFlags(DesignDatabase& database) {
  const std::unordered_map<std::int64_t, std::size_t> counts = database.registerCountsByGroup();
  std::vector<std::pair<std::int64_t, bool>> changes;
  std::optional<std::int64_t> highestEnd;
  for (const GroupRow& group : database.groups()) {
    const bool overlapping = highestEnd.has_value() && group.startingAddress <= *highestEnd;
    if (group.isOverlapping != overlapping) changes.emplace_back(group.blockId, overlapping);
    const auto count = counts.find(group.blockId);
    const auto end =
        groupEndAddress(group.startingAddress, group.dataType, count != counts.end() ? count->second : 0);
    if (end && (!highestEnd || *end > *highestEnd)) highestEnd = end;
  }
  if (changes.empty()) return;
  database.inTransaction([&] {
    for (const auto& [blockId, overlapping] : changes) database.setGroupOverlapping(blockId, overlapping);
  });
}

}  // namespace tolvane
