/*
 * Keeps an in-memory copy of one group's registers and writes the difference back in one call. The
 * constructor takes a snapshot and picks rowids for added rows above every stored one. The edit
 * commands change only rows_, and sortRows restores (number, rowid) order after each reordering.
 * store checks the design against the snapshot before it deletes, updates and inserts rows.
 */
#include "app/model/rules/group_editor.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

#include "app/model/catalogue/register_insertion.h"
#include "app/model/design/design_failure.h"
#include "app/model/design/group_layout.h"
#include "app/model/design/register_fields.h"
#include "app/model/registers/register_attributes.h"
#include "app/model/texts/design_change_texts.h"
#include "app/model/texts/group_editor_texts.h"

namespace tolvane {

GroupEditorActions groupEditorActions(std::size_t groupCount, std::size_t registerCount,
                                      std::optional<std::size_t> focusedRow) {
  GroupEditorActions actions;
  actions.addRegister = groupCount > 0;
  actions.deleteRegister = registerCount > 0;
  actions.defaultUnits = registerCount > 0;
  // focusedRow is dereferenced only when several proves it holds a value. Example: with three
  // registers and row 2 focused, moveUp is allowed (2 ≥ 1) but moveDown is not (3 < 3 fails).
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
  // A single selected row that is not the focused one gets the plural question. A nonempty
  // selection never adds the focused row.
  const bool focusedAlone = selected.size() == 1 && focused == selected.front();
  return PlannedDeletion{focusedAlone ? texts::kDeleteRegisterQuestion : texts::kDeleteRegistersQuestion,
                         std::vector<std::int64_t>(selected.begin(), selected.end())};
}

GroupEditor::GroupEditor(GroupRow group, std::vector<RegisterRow> registers, const CatalogueTable& catalogue,
                         const SettingsFile& settings)
    : group_(std::move(group)), original_(std::move(registers)), catalogue_(catalogue), settings_(settings) {
  rows_ = original_;
  // Starting from 0 gives an empty group's first added row the rowid 1. Ids above the largest
  // stored one cannot collide with a stored row.
  std::int64_t highest = 0;
  for (const RegisterRow& row : original_) highest = std::max(highest, row.rowId);
  firstAddedRowId_ = highest + 1;
  nextAddedRowId_ = firstAddedRowId_;
}

bool GroupEditor::changed() const { return rows_ != original_; }

bool GroupEditor::chosenFromCatalogue() const {
  // Added rows are recognised by rowid alone, so once every added row is deleted this is false
  // unless units were defaulted.
  return unitsDefaulted_ ||
         std::ranges::any_of(rows_, [this](const RegisterRow& row) { return row.rowId >= firstAddedRowId_; });
}

bool GroupEditor::olderFirmware() const { return catalogue_.isOlderFirmware(); }

void GroupEditor::sortRows() {
  // std::ranges::sort is not stable, so the rowid in the key is what keeps rows with equal numbers
  // in a fixed order.
  std::ranges::sort(rows_, {}, [](const RegisterRow& row) { return std::pair(row.modbusId, row.rowId); });
}

RegisterRow& GroupEditor::registerRow(std::int64_t rowId) {
  const auto found = std::ranges::find(rows_, rowId, &RegisterRow::rowId);
  if (found == rows_.end()) {
    // Callers must pass a rowid taken from registers(); an unknown one is treated as a programming
    // error.
    throw std::logic_error("no register " + std::to_string(rowId) + " in the edit of group " +
                           std::to_string(blockId()));
  }
  return *found;
}

std::vector<std::int64_t> GroupEditor::addRegisters(std::span<const CatalogueRow* const> picked,
                                                    std::optional<std::int64_t> focused) {
  const InsertionRules rules{blockId(), group_.dataType, catalogue_, settings_, olderFirmware()};
  std::vector<RegisterRow> plan = insertionPlan(picked, rules);
  if (plan.empty()) return {};

  std::int32_t next = 0;
  if (!rows_.empty()) {
    // After the focused register; with none focused, after the last.
    const auto at = focused ? std::ranges::find(rows_, *focused, &RegisterRow::rowId) : rows_.end();
    // A focused rowid missing from the group also falls back to the last row. Example: with
    // numbers 0, 1 and 2, the row numbered 1 focused and two rows planned, the row numbered 2
    // becomes 4 and the new rows take 2 and 3.
    const std::int32_t after = at != rows_.end() ? at->modbusId : rows_.back().modbusId;
    for (RegisterRow& row : rows_) {
      if (row.modbusId > after) row.modbusId += static_cast<std::int32_t>(plan.size());
    }
    next = after + 1;
  }
  std::vector<std::int64_t> added;
  added.reserve(plan.size());
  for (RegisterRow& row : plan) {
    row.modbusId = next++;
    // Added rowids count on from nextAddedRowId_ and are never reused, even after that row is
    // deleted.
    row.rowId = nextAddedRowId_++;
    added.push_back(row.rowId);
    rows_.push_back(std::move(row));
  }
  sortRows();
  return added;
}

bool GroupEditor::moveRegister(std::int64_t rowId, MoveDirection direction) {
  const auto own = std::ranges::find(rows_, rowId, &RegisterRow::rowId);
  if (own == rows_.end()) return false;
  const bool up = direction == MoveDirection::Up;
  if (up ? own == rows_.begin() : own + 1 == rows_.end()) return false;
  RegisterRow& neighbour = up ? *(own - 1) : *(own + 1);
  // Equal numbers still end up swapped. Moving up a row numbered 4 past a neighbour also numbered
  // 4 leaves it at 4 and the neighbour at 5, and sortRows then puts it first.
  const std::int32_t moved = up ? neighbour.modbusId : own->modbusId + 1;
  const std::int32_t displaced = up ? neighbour.modbusId + 1 : own->modbusId;
  neighbour.modbusId = displaced;
  own->modbusId = moved;
  sortRows();
  return true;
}

void GroupEditor::deleteRegisters(std::span<const std::int64_t> rowIds) {
  std::erase_if(rows_, [&](const RegisterRow& row) { return std::ranges::find(rowIds, row.rowId) != rowIds.end(); });
  numberInOrder(rows_);
}

void GroupEditor::setUserDefinedName(std::int64_t rowId, std::string_view name) {
  registerRow(rowId).fwRegisterName = std::string(cutToCodePoints(name, kUserDefinedNameMaxChars));
}

void GroupEditor::setUnitField(std::int64_t rowId, UnitField field, int index) {
  RegisterRow& row = registerRow(rowId);
  const std::optional<std::uint16_t> unitConfig =
      withUnitField(static_cast<std::uint16_t>(row.unitConfig & 0xFFFF), field, index);
  if (unitConfig) setRegisterUnitConfig(row, *unitConfig);
}

void GroupEditor::setCategory(std::int64_t rowId, std::int32_t category) {
  RegisterRow& row = registerRow(rowId);
  setRegisterAttributes(row, static_cast<std::uint16_t>(row.unitConfig & 0xFFFF),
                        RegisterAttributes(row.attributes).withCategory(static_cast<std::uint32_t>(category)).word());
}

void GroupEditor::setIncludeRate(std::int64_t rowId, bool include) {
  RegisterRow& row = registerRow(rowId);
  setRegisterAttributes(row, static_cast<std::uint16_t>(row.unitConfig & 0xFFFF),
                        RegisterAttributes(row.attributes).withRate(include).word());
}

void GroupEditor::applyDefaultUnits(const RegisterClasses& classes) {
  unitsDefaulted_ = true;
  // The qualification is needed because unqualified lookup would find this member and stop before
  // reaching the four-argument free function.
  for (RegisterRow& row : rows_) tolvane::applyDefaultUnits(row, classes, settings_, olderFirmware());
}

void GroupEditor::store(DesignDatabase& database) const {
  const std::optional<GroupRow> stored = database.group(blockId());
  if (!stored) throw DesignChangedElsewhere(std::string(texts::kGroupGone));
  // The register size decides what may be added and where the registers
  // lie; the registers themselves are what the edit changed.
  if (stored->dataType != group_.dataType || database.registers(blockId()) != original_) {
    throw DesignChangedElsewhere(std::string(texts::kGroupRegistersChanged));
  }
  std::unordered_map<std::int64_t, const RegisterRow*> kept;
  for (const RegisterRow& row : rows_) kept.emplace(row.rowId, &row);
  // Deletions and updates are driven from the snapshot, so a row the edit never touched is neither
  // updated nor deleted.
  for (const RegisterRow& before : original_) {
    const auto after = kept.find(before.rowId);
    if (after == kept.end()) {
      database.deleteRegisterOfGroup(blockId(), before.rowId);
    } else if (*after->second != before) {
      database.updateRegister(*after->second);
    }
  }
  // Inserts come after all deletions and updates. Only rows with rowids from firstAddedRowId_ on
  // are inserted.
  for (const RegisterRow& row : rows_) {
    if (row.rowId >= firstAddedRowId_) database.insertRegister(row);
  }
}

}  // namespace tolvane
