#pragma once
// The register-group editor's work on one group of the open design:
// adding catalogue registers after the focused one, moving a register up
// or down, deleting registers, and changing a register's name, category
// and units. The editor works on a copy of the group's registers that it
// keeps itself; the design changes only when the user accepts the dialog,
// and then in one step (store), so that an editor left open holds nothing
// of the design and Cancel has nothing to undo.
//
// Registers are named by their rowid, never by their position number, so
// that rows with equal numbers are still told apart. A register added in
// the editor has a rowid of its own until it is stored.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "app/model/catalogue/catalogue_table.h"
#include "app/model/design/design_database.h"
#include "app/model/design/register_units.h"
#include "app/model/rules/register_panel.h"

namespace tolvane {

class SettingsFile;

// What the editor's commands may do in the state shown.
struct GroupEditorActions {
  bool addRegister = false;     // the design has a group
  bool deleteRegister = false;  // the group has registers; the register panels show then
  bool moveUp = false;          // two or more registers and the focused one is not the first
  bool moveDown = false;        // two or more registers and the focused one is not the last
  bool defaultUnits = false;    // the group has registers
};
[[nodiscard]] GroupEditorActions groupEditorActions(std::size_t groupCount, std::size_t registerCount,
                                                    std::optional<std::size_t> focusedRow);

// What Delete Register deletes, and the question it asks first.
struct PlannedDeletion {
  std::string_view question;
  std::vector<std::int64_t> rowIds;
};
// The selected rows; with none selected, the focused one. No value when
// there is nothing to delete. The question names one register when the
// focused row alone is deleted, else all selected ones.
[[nodiscard]] std::optional<PlannedDeletion> plannedDeletion(std::span<const std::int64_t> selected,
                                                             std::optional<std::int64_t> focused);

enum class MoveDirection { Up, Down };

class GroupEditor {
 public:
  // An edit of the group as the design held it: its row and its registers
  // in their order, read together.
  GroupEditor(GroupRow group, std::vector<RegisterRow> registers, const CatalogueTable& catalogue,
              const SettingsFile& settings);

  [[nodiscard]] std::int64_t blockId() const noexcept { return group_.blockId; }
  [[nodiscard]] const GroupRow& group() const noexcept { return group_; }
  // The group's registers as edited, in their order.
  [[nodiscard]] const std::vector<RegisterRow>& registers() const noexcept { return rows_; }
  // Whether anything differs from what the edit began with.
  [[nodiscard]] bool changed() const;
  // Whether the edit holds what the catalogue in use decided: registers
  // added from it, or units defaulted by its classes.
  [[nodiscard]] bool chosenFromCatalogue() const;

  // Adds the picked catalogue registers (in the order given) after the
  // focused register, or at the end when none is focused; the registers
  // after them move down by as many positions. Returns the rowids of the
  // new rows in their order (none when nothing was added).
  std::vector<std::int64_t> addRegisters(std::span<const CatalogueRow* const> picked,
                                         std::optional<std::int64_t> focused);

  // Swaps a register with its neighbour: moving up it takes the
  // neighbour's number and the neighbour the next one; moving down it
  // takes the next number and the neighbour its old one. False when there
  // is no neighbour that way (or no such register).
  bool moveRegister(std::int64_t rowId, MoveDirection direction);

  // Deletes the rows, then numbers the rest 0 .. N-1 in their order (the
  // numbering runs with no row given too).
  void deleteRegisters(std::span<const std::int64_t> rowIds);

  // The user-defined name, cut to its 32 characters; an empty one shows the
  // register's own name again.
  void setUserDefinedName(std::int64_t rowId, std::string_view name);
  // One field of the units; nothing when no item is chosen (-1).
  void setUnitField(std::int64_t rowId, UnitField field, int index);
  // Another unit category; the units keep their indexes.
  void setCategory(std::int64_t rowId, std::int32_t category);
  void setIncludeRate(std::int64_t rowId, bool include);
  // Default All Units: every register of the group gets its input's
  // category and the default units of its category.
  void applyDefaultUnits(const RegisterClasses& classes);

  // Stores the edit: the rows deleted, changed and added, nothing else.
  // It runs inside the caller's write transaction, which makes the check
  // and the rows one: when the group is no longer in the design, or its
  // register size or its registers are no longer what the edit began
  // with (another window changed them), nothing is stored and
  // DesignChangedElsewhere says why.
  void store(DesignDatabase& database) const;

 private:
  [[nodiscard]] RegisterRow& registerRow(std::int64_t rowId);
  [[nodiscard]] bool olderFirmware() const;
  // Puts the rows in the order the design gives them: by number, then by
  // rowid (rows added here come after the stored ones).
  void sortRows();

  GroupRow group_;
  std::vector<RegisterRow> original_;  // as the edit began, in their order
  std::vector<RegisterRow> rows_;      // as edited, in their order
  std::int64_t firstAddedRowId_;       // rows from here on were added in the editor
  std::int64_t nextAddedRowId_;
  bool unitsDefaulted_ = false;
  const CatalogueTable& catalogue_;
  const SettingsFile& settings_;
};

// Longest user-defined register name, in characters.
inline constexpr std::size_t kUserDefinedNameMaxChars = 32;

}  // namespace tolvane
