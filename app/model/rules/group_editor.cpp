#include "app/model/rules/group_editor.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "app/model/catalogue/register_insertion.h"
#include "app/model/design/group_layout.h"
#include "app/model/design/register_fields.h"
#include "app/model/registers/register_attributes.h"
#include "app/model/texts/group_editor_texts.h"

namespace tolvane {

GroupEditorActions groupEditorActions(std::size_t groupCount, std::size_t registerCount,
                                      std::optional<std::size_t> focusedRow) {
  GroupEditorActions actions;
  actions.addRegister = groupCount > 0;
  actions.deleteRegister = registerCount > 0;
  actions.defaultUnits = registerCount > 0;
  const bool several = registerCount >= 2 && focusedRow.has_value();
  actions.moveUp = several && *focusedRow >= 1;
  actions.moveDown = several && *focusedRow + 1 < registerCount;
  return actions;
}

std::optional<PlannedDeletion> plannedDeletion(std::span<const std::int64_t> selected,
                                               std::optional<std::int64_t> focused) {
  if (selected.empty()) {
    if (!focused) return std::nullopt;
    return PlannedDeletion{texts::kDeleteRegisterQuestion, {*focused}};
  }
  const bool focusedAlone = selected.size() == 1 && focused == selected.front();
  return PlannedDeletion{focusedAlone ? texts::kDeleteRegisterQuestion : texts::kDeleteRegistersQuestion,
                         std::vector<std::int64_t>(selected.begin(), selected.end())};
}

GroupEditor::GroupEditor(DesignDatabase& database, std::int64_t blockId, const CatalogueTable& catalogue,
                         const SettingsFile& settings)
    : database_(database), blockId_(blockId), catalogue_(catalogue), settings_(settings) {}

std::vector<RegisterRow> GroupEditor::registers() const { return database_.registers(blockId_); }

bool GroupEditor::olderFirmware() const { return catalogue_.isOlderFirmware(); }

RegisterRow GroupEditor::registerRow(std::int64_t rowId) const {
  for (RegisterRow& row : registers()) {
    if (row.rowId == rowId) return std::move(row);
  }
  throw std::logic_error("no register " + std::to_string(rowId) + " in group " + std::to_string(blockId_));
}

std::vector<std::int64_t> GroupEditor::addRegisters(std::span<const CatalogueRow* const> picked,
                                                    std::optional<std::int64_t> focused) {
  const std::optional<GroupRow> group = database_.group(blockId_);
  if (!group) throw std::logic_error("no group " + std::to_string(blockId_));
  const InsertionRules rules{blockId_, group->dataType, catalogue_, settings_, olderFirmware()};
  std::vector<RegisterRow> plan = insertionPlan(picked, rules);
  if (plan.empty()) return {};

  return database_.inTransaction([&] {
    const std::vector<RegisterRow> present = registers();
    std::int32_t next = 0;
    if (!present.empty()) {
      // After the focused register; with none focused, after the last.
      const auto at = focused ? std::ranges::find(present, *focused, &RegisterRow::rowId) : present.end();
      const std::int32_t after = at != present.end() ? at->modbusId : present.back().modbusId;
      database_.shiftRegisterNumbers(blockId_, after, static_cast<std::int64_t>(plan.size()));
      next = after + 1;
    }
    std::vector<std::int64_t> added;
    added.reserve(plan.size());
    for (RegisterRow& row : plan) {
      row.modbusId = next++;
      added.push_back(database_.insertRegister(row));
    }
    return added;
  });
}

bool GroupEditor::moveRegister(std::int64_t rowId, MoveDirection direction) {
  const std::vector<RegisterRow> rows = registers();
  const auto own = std::ranges::find(rows, rowId, &RegisterRow::rowId);
  if (own == rows.end()) return false;
  const bool up = direction == MoveDirection::Up;
  if (up ? own == rows.begin() : own + 1 == rows.end()) return false;
  const RegisterRow& neighbour = up ? *(own - 1) : *(own + 1);
  const std::int32_t moved = up ? neighbour.modbusId : own->modbusId + 1;
  const std::int32_t displaced = up ? neighbour.modbusId + 1 : own->modbusId;
  database_.inTransaction([&] {
    database_.setRegisterNumber(neighbour.rowId, displaced);
    database_.setRegisterNumber(own->rowId, moved);
  });
  return true;
}

void GroupEditor::deleteRegisters(std::span<const std::int64_t> rowIds) {
  database_.inTransaction([&] {
    for (const std::int64_t rowId : rowIds) database_.deleteRegisterOfGroup(blockId_, rowId);
    renumberRegisters(database_, blockId_);
  });
}

void GroupEditor::setUserDefinedName(std::int64_t rowId, std::string_view name) {
  RegisterRow row = registerRow(rowId);
  row.fwRegisterName = std::string(cutToCodePoints(name, kUserDefinedNameMaxChars));
  database_.updateRegister(row);
}

void GroupEditor::setUnitField(std::int64_t rowId, UnitField field, int index) {
  RegisterRow row = registerRow(rowId);
  const std::optional<std::uint16_t> unitConfig =
      withUnitField(static_cast<std::uint16_t>(row.unitConfig & 0xFFFF), field, index);
  if (unitConfig) setRegisterUnitConfig(database_, row, *unitConfig);
}

void GroupEditor::setCategory(std::int64_t rowId, std::int32_t category) {
  RegisterRow row = registerRow(rowId);
  setRegisterAttributes(database_, row, static_cast<std::uint16_t>(row.unitConfig & 0xFFFF),
                        RegisterAttributes(row.attributes).withCategory(static_cast<std::uint32_t>(category)).word());
}

void GroupEditor::setIncludeRate(std::int64_t rowId, bool include) {
  RegisterRow row = registerRow(rowId);
  setRegisterAttributes(database_, row, static_cast<std::uint16_t>(row.unitConfig & 0xFFFF),
                        RegisterAttributes(row.attributes).withRate(include).word());
}

void GroupEditor::applyDefaultUnits(const RegisterClasses& classes) {
  tolvane::applyDefaultUnits(database_, blockId_, classes, settings_, olderFirmware());
}

}  // namespace tolvane
