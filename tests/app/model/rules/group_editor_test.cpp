/*
 * Tests GroupEditor, which copies one group and its registers from the design into an edit held in
 * memory. The edit can add catalogue registers after the focused row, move, delete and renumber
 * rows, and change units, category, rate and user-defined names. Nothing reaches the database file
 * until store runs inside a write transaction. Store must refuse with DesignChangedElsewhere, and
 * leave the file as it was, when the group's registers or register size changed after the edit
 * began. A store that fails partway must restore the group. The fixture gives every test a second
 * group holding one register, and most tests check afterwards that it is untouched. Separate
 * parameterised tests cover plannedDeletion and groupEditorActions, which need no design.
 */
#include <cstdint>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/model/catalogue/catalogue_table.h"
#include "app/model/catalogue/register_classes.h"
#include "app/model/design/design_failure.h"
#include "app/model/rules/group_editor.h"
#include "app/model/settings/settings_file.h"
#include "app/model/texts/design_change_texts.h"
#include "app/model/texts/group_editor_texts.h"
#include "tests/app/model/catalogue/design_fixture.h"
#include "tests/app/model/catalogue/fake_catalogue.h"
#include "tests/support/temp_folder.h"

namespace tolvane {
namespace {

using testing::FakeCatalogueLibrary;
using testing::makeList;
using testing::RecordSpec;

// Registers of the catalogue, each in a category of its own so that tags
// tell them apart: "A" .. "E", and "Text8", a text of eight elements.
std::vector<RecordSpec> catalogueRecords() {
  std::vector<RecordSpec> records;
  // Ids run on from 0x10101101. Attributes 0x108 read as a Float in category 8. The text's 0x420
  // gives length 32, that is eight elements of four characters, which is why Text8 takes eight
  // numbers when placed.
  std::uint32_t id = 0x10101101;
  for (const char* tag : {"A", "B", "C", "D", "E"}) {
    records.push_back({.registerId = id++, .tag = tag, .name = tag, .attributes = 0x108});
  }
  records.push_back({.registerId = 0x10101140, .tag = "Text8", .name = "Text", .attributes = 0x420});
  return records;
}

class GroupEditorTest : public testing::DesignFixture {
 protected:
  // The catalogue list must be in the fake library before CatalogueTable::load reads it.
  void SetUp() override {
    DesignFixture::SetUp();
    library.lists[CatalogueListKind::Ref] = makeList(catalogueRecords());
    catalogue = CatalogueTable::load(library, "3.538", "TavroCG2");
    group = addGroup(1000, 0);
    otherGroup = addGroup(2000, 1);
    // The other group's single register is numbered 0, which is the number
    // expectOtherGroupUntouched expects to find.
    otherRow = addRegister(otherGroup, 0, 0x10101101, "0x10101101", "Other");
  }

  // The test's edit of the group, begun from the design at its first use.
  GroupEditor& editor() {
    // The edit is built on first use, so registers added with fill() before then belong to its
    // starting point. Anything done to the design after this call counts as a change made
    // elsewhere.
    if (!edit) edit.emplace(*database.group(group), database.registers(group), catalogue, settings);
    return *edit;
  }
  // A row of the edit.
  const RegisterRow& edited(std::int64_t rowId) {
    for (const RegisterRow& row : editor().registers()) {
      if (row.rowId == rowId) return row;
    }
    // A missing row is a test error, so it throws instead of returning a reference to nothing.
    throw std::logic_error("no row " + std::to_string(rowId) + " in the edit");
  }
  // OK: the edit stored in a write transaction of its own.
  void store() {
    // store needs a transaction opened by its caller, and this wraps it in one.
    database.inWriteTransaction([&] { editor().store(database); });
  }

  std::vector<const CatalogueRow*> picks(const std::vector<const char*>& tags) {
    std::vector<const CatalogueRow*> rows;
    for (const char* tag : tags) rows.push_back(catalogue.findByTagId(tag));
    return rows;
  }

  // Puts registers of the given tags into the group, numbered 0, 1, ...
  std::vector<std::int64_t> fill(std::initializer_list<const char*> tags) {
    std::vector<std::int64_t> rows;
    std::int32_t number = 0;
    // Every filler register shares one register id and id string. Only the tag tells them apart,
    // and the number is the position in the list.
    for (const char* tag : tags) rows.push_back(addRegister(group, number++, 0x10101101, "0x10101101", tag));
    return rows;
  }

  // "tag:number" of every register of the group, in its order: as edited,
  // and as the design holds them.
  static std::vector<std::string> layoutOf(const std::vector<RegisterRow>& registers) {
    std::vector<std::string> rows;
    // The number is modbusId, so renumbering shows up in the strings.
    for (const RegisterRow& row : registers) rows.push_back(row.tagIdStr + ":" + std::to_string(row.modbusId));
    return rows;
  }
  std::vector<std::string> layout() { return layoutOf(editor().registers()); }
  std::vector<std::string> storedLayout() { return layoutOf(database.registers(group)); }

  void expectOtherGroupUntouched() {
    const RegisterRow row = registerRow(otherRow);
    EXPECT_EQ(row.blockId, otherGroup);
    EXPECT_EQ(row.modbusId, 0);
    EXPECT_EQ(database.registers(otherGroup).size(), 1u);
  }

  FakeCatalogueLibrary library;
  CatalogueTable catalogue;
  testing::TempFolder folder;
  SettingsFile settings{folder / "Tolvane.INI"};
  std::int64_t group = 0;
  std::int64_t otherGroup = 0;
  std::int64_t otherRow = 0;
  // Kept as an optional so a test can reset it and start a fresh edit from what was stored.
  std::optional<GroupEditor> edit;
};

TEST_F(GroupEditorTest, AddingToAnEmptyGroupNumbersFromZeroInPickingOrder) {
  // With the group empty and no focused row, numbering starts at 0 in the order picked, not in
  // catalogue order. The returned row ids follow the same order.
  const std::vector<std::int64_t> added = editor().addRegisters(picks({"B", "A", "E"}), std::nullopt);
  EXPECT_EQ(layout(), (std::vector<std::string>{"B:0", "A:1", "E:2"}));
  ASSERT_EQ(added.size(), 3u);
  EXPECT_EQ(edited(added.back()).tagIdStr, "E");
  expectOtherGroupUntouched();
}

struct PlacementCase {
  const char* name;
  std::optional<std::size_t> focused;  // index into the group's five registers
  std::vector<const char*> picked;
  std::vector<std::string> layout;
};

class Placement : public GroupEditorTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(Placement, NewRegistersFollowTheFocusedOneAndTheRestMoveDown) {
  const std::vector<std::int64_t> rows = fill({"r0", "r1", "r2", "r3", "r4"});
  // The case gives an index into the five filled rows, and it is turned into that row's id here.
  // No index means no focus.
  const auto focused = GetParam().focused ? std::optional<std::int64_t>(rows[*GetParam().focused]) : std::nullopt;
  editor().addRegisters(picks(GetParam().picked), focused);
  EXPECT_EQ(layout(), GetParam().layout);
  expectOtherGroupUntouched();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Placement,
    ::testing::Values(
        PlacementCase{"AfterTheThird", 2, {"B", "A"}, {"r0:0", "r1:1", "r2:2", "B:3", "A:4", "r3:5", "r4:6"}},
        PlacementCase{"AfterTheLast", 4, {"A"}, {"r0:0", "r1:1", "r2:2", "r3:3", "r4:4", "A:5"}},
        PlacementCase{"AfterTheFirst", 0, {"C"}, {"r0:0", "C:1", "r1:2", "r2:3", "r3:4", "r4:5"}},
        // With no register focused they go to the bottom of the list.
        PlacementCase{"NoneFocused", std::nullopt, {"C", "D"}, {"r0:0", "r1:1", "r2:2", "r3:3", "r4:4", "C:5", "D:6"}},
        PlacementCase{"AnArrayMovesTheRestByItsElements",
                      1,
                      {"Text8"},
                      {"r0:0", "r1:1", "Text8:2", "Text8:3", "Text8:4", "Text8:5", "Text8:6", "Text8:7", "Text8:8",
                       "Text8:9", "r2:10", "r3:11", "r4:12"}},
        // Only category rows picked: nothing added, no number changes.
        PlacementCase{"NothingPicked", 1, {}, {"r0:0", "r1:1", "r2:2", "r3:3", "r4:4"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct MoveCase {
  const char* name;
  std::vector<std::int32_t> numbers;  // of the rows t0, t1, ... inserted in this order
  std::size_t moved;                  // index of the row moved
  MoveDirection direction;
  bool moves;
  std::vector<std::string> layout;
};

class Moving : public GroupEditorTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(Moving, SwapsTheRegisterWithItsNeighbour) {
  const MoveCase& c = GetParam();
  std::vector<std::int64_t> rows;
  for (std::size_t i = 0; i < c.numbers.size(); ++i) {
    // The rows are inserted with the numbers exactly as given, which may repeat or be far apart,
    // so the edit starts from them unchanged.
    rows.push_back(addRegister(group, c.numbers[i], 0x10101101, "0x10101101", "t" + std::to_string(i)));
  }
  // moveRegister returns false, and changes nothing, when the row has no neighbour in that
  // direction.
  EXPECT_EQ(editor().moveRegister(rows[c.moved], c.direction), c.moves);
  EXPECT_EQ(layout(), c.layout);
  expectOtherGroupUntouched();
}

// The parking number comes just below the largest 32-bit signed value.
constexpr std::int32_t kParked = 0x7FFFFFFE;

INSTANTIATE_TEST_SUITE_P(
    Cases, Moving,
    ::testing::Values(
        MoveCase{"Up", {0, 1, 2, 3}, 2, MoveDirection::Up, true, {"t0:0", "t2:1", "t1:2", "t3:3"}},
        MoveCase{"Down", {0, 1, 2, 3}, 1, MoveDirection::Down, true, {"t0:0", "t2:1", "t1:2", "t3:3"}},
        MoveCase{"FirstCannotGoUp", {0, 1, 2}, 0, MoveDirection::Up, false, {"t0:0", "t1:1", "t2:2"}},
        MoveCase{"LastCannotGoDown", {0, 1, 2}, 2, MoveDirection::Down, false, {"t0:0", "t1:1", "t2:2"}},
        MoveCase{"LastUp", {0, 1, 2}, 2, MoveDirection::Up, true, {"t0:0", "t2:1", "t1:2"}},
        MoveCase{"FirstDown", {0, 1, 2}, 0, MoveDirection::Down, true, {"t1:0", "t0:1", "t2:2"}},
        // Two rows share a number: the one moved is the one asked for.
        MoveCase{"SharedNumberUp", {0, 1, 1, 2}, 2, MoveDirection::Up, true, {"t0:0", "t2:1", "t1:2", "t3:2"}},
        MoveCase{"SharedNumberDown", {0, 1, 1, 2}, 1, MoveDirection::Down, true, {"t0:0", "t2:1", "t1:2", "t3:2"}},
        // A row already holding the parking number moves like any other.
        MoveCase{"BelowAParkedRow", {0, 1, kParked}, 1, MoveDirection::Down, true,
                 {"t0:0", "t2:1", "t1:2"}},
        MoveCase{"ParkedRowUp", {0, 1, kParked}, 2, MoveDirection::Up, true, {"t0:0", "t2:1", "t1:2"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GroupEditorTest, DeletingRenumbersTheRestInTheirOrder) {
  const std::vector<std::int64_t> rows = fill({"r0", "r1", "r2", "r3", "r4"});
  // Ids not in the group are ignored. The rows left are renumbered 0, 1, 2 in their old order.
  const std::vector<std::int64_t> gone = {rows[1], rows[3], otherRow};  // another group's row is never deleted here
  editor().deleteRegisters(gone);
  EXPECT_EQ(layout(), (std::vector<std::string>{"r0:0", "r2:1", "r4:2"}));
  expectOtherGroupUntouched();
}

TEST_F(GroupEditorTest, ARefusedDeletionStillRenumbers) {
  // Numbers 3 and 7 leave gaps, so renumbering to 0 and 1 is visible even though nothing is
  // deleted.
  addRegister(group, 3, 0x10101101, "0x10101101", "a");
  addRegister(group, 7, 0x10101101, "0x10101101", "b");
  editor().deleteRegisters({});
  EXPECT_EQ(layout(), (std::vector<std::string>{"a:0", "b:1"}));
}

struct DeletionCase {
  const char* name;
  std::vector<std::int64_t> selected;
  std::optional<std::int64_t> focused;
  std::optional<std::string_view> question;
  std::vector<std::int64_t> deleted;
};

class DeletionQuestions : public ::testing::TestWithParam<DeletionCase> {};

TEST_P(DeletionQuestions, NameOneRegisterOnlyWhenTheFocusedOneIsDeletedAlone) {
  // plannedDeletion chooses the rows and the question. With nothing selected it falls back to the
  // focused row, and the singular question is used only when that single row is also the focused
  // one. With neither a selection nor a focus there is no plan.
  const auto planned = plannedDeletion(GetParam().selected, GetParam().focused);
  ASSERT_EQ(planned.has_value(), GetParam().question.has_value());
  if (!planned) return;
  EXPECT_EQ(planned->question, *GetParam().question);
  EXPECT_EQ(planned->rowIds, GetParam().deleted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeletionQuestions,
    ::testing::Values(
        DeletionCase{"FocusedAlone", {5}, 5, texts::kDeleteRegisterQuestion, {5}},
        DeletionCase{"Several", {5, 6}, 5, texts::kDeleteRegistersQuestion, {5, 6}},
        DeletionCase{"OneThatIsNotFocused", {6}, 5, texts::kDeleteRegistersQuestion, {6}},
        DeletionCase{"NoneSelected", {}, 5, texts::kDeleteRegisterQuestion, {5}},
        DeletionCase{"NothingAtAll", {}, std::nullopt, std::nullopt, {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ActionsCase {
  const char* name;
  std::size_t groups;
  std::size_t registers;
  std::optional<std::size_t> focused;
  GroupEditorActions actions;
};

class EditorActions : public ::testing::TestWithParam<ActionsCase> {};

TEST_P(EditorActions, FollowTheGroupAndTheFocusedRow) {
  // Across these cases, adding is always on. Deleting and default units need at least one
  // register. Moving up needs a focused index above 0, and moving down needs one below the last;
  // with no focus both are off.
  const GroupEditorActions a = groupEditorActions(GetParam().groups, GetParam().registers, GetParam().focused);
  const GroupEditorActions& e = GetParam().actions;
  EXPECT_EQ(a.addRegister, e.addRegister);
  EXPECT_EQ(a.deleteRegister, e.deleteRegister);
  EXPECT_EQ(a.moveUp, e.moveUp);
  EXPECT_EQ(a.moveDown, e.moveDown);
  EXPECT_EQ(a.defaultUnits, e.defaultUnits);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditorActions,
    ::testing::Values(ActionsCase{"EmptyGroup", 1, 0, std::nullopt, {true, false, false, false, false}},
                      ActionsCase{"OneRegister", 1, 1, 0, {true, true, false, false, true}},
                      ActionsCase{"FirstOfThree", 1, 3, 0, {true, true, false, true, true}},
                      ActionsCase{"MiddleOfThree", 1, 3, 1, {true, true, true, true, true}},
                      ActionsCase{"LastOfThree", 1, 3, 2, {true, true, true, false, true}},
                      ActionsCase{"NoneFocused", 1, 3, std::nullopt, {true, true, false, false, true}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GroupEditorTest, UnitChoicesChangeOnlyTheirField) {
  const std::vector<std::int64_t> added = editor().addRegisters(picks({"A"}), std::nullopt);  // temperature, 0x2001
  ASSERT_EQ(added.size(), 1u);
  const std::int64_t row = added[0];
  // With numerator 2 the word goes from 0x2001 to 0x2002. Denominator 3 then adds 3 << 5 = 0x60,
  // and rate 2 adds 2 << 10 = 0x800. Each field is replaced without touching the others.
  editor().setUnitField(row, UnitField::Numerator, 2);
  EXPECT_EQ(edited(row).unitConfig, 0x2002);
  EXPECT_EQ(edited(row).unitStr, "°F");
  editor().setUnitField(row, UnitField::Denominator, 3);
  EXPECT_EQ(edited(row).unitConfig, 0x2062);
  editor().setUnitField(row, UnitField::Rate, 2);
  EXPECT_EQ(edited(row).unitConfig, 0x2862);
  // No item chosen: nothing is written.
  editor().setUnitField(row, UnitField::Numerator, -1);
  EXPECT_EQ(edited(row).unitConfig, 0x2862);
}

TEST_F(GroupEditorTest, ACategoryChangeKeepsTheUnitsAndRereadsThemInTheNewCategory) {
  const std::int64_t row = editor().addRegisters(picks({"A"}), std::nullopt).at(0);
  editor().setUnitField(row, UnitField::Numerator, 2);  // °F
  // Category 7 replaces only the low six bits of the attributes, so 0x108 becomes 0x107. The unit
  // configuration is kept, and numerator 2 is now read in the new category as "MPa".
  editor().setCategory(row, 7);                         // Differential Pressure
  const RegisterRow changed = edited(row);
  EXPECT_EQ(changed.attributes, 0x107u);
  EXPECT_EQ(changed.unitConfig, 0x2002);
  EXPECT_EQ(changed.unitStr, "MPa");
  // The rate flag is 0x4000 and is cleared again without touching the category.
  editor().setIncludeRate(row, true);
  EXPECT_EQ(edited(row).attributes, 0x4107u);
  editor().setIncludeRate(row, false);
  EXPECT_EQ(edited(row).attributes, 0x107u);
}

TEST_F(GroupEditorTest, TheUserDefinedNameIsCutToItsLength) {
  const std::int64_t row = editor().addRegisters(picks({"A"}), std::nullopt).at(0);
  // Forty characters are cut to the first 32. An empty name is stored as empty.
  editor().setUserDefinedName(row, std::string(40, 'n'));
  EXPECT_EQ(edited(row).fwRegisterName, std::string(32, 'n'));
  editor().setUserDefinedName(row, "");
  EXPECT_EQ(edited(row).fwRegisterName, "");
}

TEST_F(GroupEditorTest, DefaultAllUnitsResetsEveryRegisterOfTheGroup) {
  const std::vector<std::int64_t> rows = editor().addRegisters(picks({"A", "B"}), std::nullopt);
  for (const std::int64_t row : rows) editor().setUnitField(row, UnitField::Numerator, 3);
  // The defaults come from the register classes built from the catalogue. Both registers return to
  // 0x2001 whatever numerator they had.
  editor().applyDefaultUnits(buildRegisterClasses(catalogue));
  for (const std::int64_t row : rows) EXPECT_EQ(edited(row).unitConfig, 0x2001);
}

// --- storing the edit ---

TEST_F(GroupEditorTest, NothingReachesTheDesignUntilTheEditIsStoredAndThenExactlyTheEdit) {
  // Trace of the edits. Text8 and B go after r1: Text8 takes 2 to 9, B takes 10, and r2 and r3
  // move to 11 and 12. r3 moving up swaps to 11 and r2 goes to 12. Deleting r0 renumbers r1 to 0,
  // Text8 to 1 to 8, B to 9, r3 to 10 and r2 to 11. That 10 is what r3's row holds after storing.
  const std::vector<std::int64_t> rows = fill({"r0", "r1", "r2", "r3"});
  // The raw file bytes are compared, so any write before store would fail the test, not only a
  // change to rows.
  const std::string before = fileBytes();
  editor().addRegisters(picks({"Text8", "B"}), rows[1]);
  editor().moveRegister(rows[3], MoveDirection::Up);
  editor().deleteRegisters(std::vector<std::int64_t>{rows[0]});
  editor().setUserDefinedName(rows[1], "Meter");
  EXPECT_TRUE(editor().changed());
  EXPECT_EQ(fileBytes(), before);
  EXPECT_EQ(storedLayout(), (std::vector<std::string>{"r0:0", "r1:1", "r2:2", "r3:3"}));

  store();

  EXPECT_EQ(storedLayout(), layout());
  const std::vector<RegisterRow> stored = database.registers(group);
  ASSERT_EQ(stored.size(), editor().registers().size());
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const RegisterRow& want = editor().registers()[i];
    EXPECT_EQ(stored[i].registerId, want.registerId) << i;
    EXPECT_EQ(stored[i].registerName, want.registerName) << i;
    EXPECT_EQ(stored[i].fwRegisterName, want.fwRegisterName) << i;
    EXPECT_EQ(stored[i].unitStr, want.unitStr) << i;
  }
  // The registers the edit kept are the same rows as before.
  EXPECT_EQ(registerRow(rows[1]).fwRegisterName, "Meter");
  // Rows the edit kept are updated in place, so their original row ids still find them.
  EXPECT_EQ(registerRow(rows[3]).modbusId, 10);
  expectOtherGroupUntouched();
}

// The register panel changes one field at a time; OK stores each, alone.
TEST_F(GroupEditorTest, AnEditOfOnlyTheUnitsTheCategoryOrTheRateIsStored) {
  struct Case {
    const char* name;
    std::function<void(GroupEditor&, std::int64_t row)> edit;
  };
  const Case cases[] = {
      {"Units", [](GroupEditor& e, std::int64_t row) { e.setUnitField(row, UnitField::Numerator, 2); }},
      {"Category", [](GroupEditor& e, std::int64_t row) { e.setCategory(row, 7); }},
      {"Rate", [](GroupEditor& e, std::int64_t row) { e.setIncludeRate(row, true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A register as an earlier OK stored it.
    editor().addRegisters(picks({"A"}), std::nullopt);
    store();
    // Resetting makes the next editor() call start from the design as stored, not from the old
    // edit.
    edit.reset();
    const std::int64_t row = editor().registers().back().rowId;

    c.edit(editor(), row);
    EXPECT_TRUE(editor().changed());
    store();

    // Whole rows are compared here, not just tags and numbers, so every field written by the
    // single change must match.
    EXPECT_TRUE(database.registers(group) == editor().registers());
    edit.reset();
  }
}

TEST_F(GroupEditorTest, AnEditThatChangedNothingSaysSo) {
  fill({"r0", "r1"});
  EXPECT_FALSE(editor().changed());
  // Renumbering that leaves every number as it was does not count as a change.
  editor().deleteRegisters({});
  EXPECT_FALSE(editor().changed());
  const std::vector<std::int64_t> added = editor().addRegisters(picks({"A"}), std::nullopt);
  EXPECT_TRUE(editor().changed());
  // Adding a register and deleting it again brings the edit back to unchanged.
  editor().deleteRegisters(added);
  EXPECT_FALSE(editor().changed());
}

struct ElsewhereCase {
  const char* name;
  std::function<void(testing::DesignFixture&, std::int64_t group, std::int64_t firstRow)> meanwhile;
  std::string_view message;
};

void PrintTo(const ElsewhereCase& c, std::ostream* out) { *out << c.name; }

class ChangedElsewhere : public GroupEditorTest, public ::testing::WithParamInterface<ElsewhereCase> {};

TEST_P(ChangedElsewhere, TheEditIsRefusedInWordsAndNothingOfItIsStored) {
  const std::vector<std::int64_t> rows = fill({"r0", "r1"});
  // The edit begins here, before the other window's change, so store sees the design as changed
  // elsewhere.
  editor().addRegisters(picks({"A"}), std::nullopt);
  editor().setUserDefinedName(rows[0], "Mine");
  // Another window, meanwhile.
  GetParam().meanwhile(*this, group, rows[0]);
  // The layout and file bytes are captured after the other change, so the checks below show store
  // wrote nothing of its own.
  const std::vector<std::string> theirs = storedLayout();
  const std::string before = fileBytes();

  try {
    store();
    // Reached only if store returned without throwing.
    ADD_FAILURE() << "the edit was stored over another window's change";
  } catch (const DesignChangedElsewhere& refused) {
    EXPECT_EQ(refused.what(), GetParam().message);
  }
  EXPECT_EQ(fileBytes(), before);
  EXPECT_EQ(storedLayout(), theirs);
  expectOtherGroupUntouched();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangedElsewhere,
    ::testing::Values(
        ElsewhereCase{"GroupDeleted",
                      [](testing::DesignFixture& f, std::int64_t group, std::int64_t) { f.database.deleteGroup(group); },
                      texts::kGroupGone},
        ElsewhereCase{"RegisterAdded",
                      [](testing::DesignFixture& f, std::int64_t group, std::int64_t) {
                        RegisterRow row;
                        row.blockId = group;
                        row.modbusId = 2;
                        row.tagIdStr = "theirs";
                        f.database.insertRegister(row);
                      },
                      texts::kGroupRegistersChanged},
        ElsewhereCase{"RegisterRenamed",
                      [](testing::DesignFixture& f, std::int64_t, std::int64_t first) {
                        // The register is picked by the first filled row's id, with the first
                        // register of the design as the fallback.
                        RegisterRow row = f.database.allRegisters().front();
                        for (const RegisterRow& candidate : f.database.allRegisters()) {
                          if (candidate.rowId == first) row = candidate;
                        }
                        row.fwRegisterName = "Theirs";
                        f.database.updateRegister(row);
                      },
                      texts::kGroupRegistersChanged},
        ElsewhereCase{"RegisterDeleted",
                      [](testing::DesignFixture& f, std::int64_t, std::int64_t first) {
                        f.database.deleteRegister(first);
                      },
                      texts::kGroupRegistersChanged},
        ElsewhereCase{"RegisterSizeChanged",
                      [](testing::DesignFixture& f, std::int64_t group, std::int64_t) {
                        GroupRow row = *f.database.group(group);
                        // The data type flips between 0 and 1, changing the register size.
                        row.dataType = 1 - row.dataType;
                        f.database.updateGroup(row);
                      },
                      texts::kGroupRegistersChanged}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GroupEditorTest, TheGroupsNameOrAddressChangedElsewhereDoNotStandInTheWay) {
  // Changes to the group's name or starting address elsewhere must not block the store. The edit
  // is stored and the new register follows r0.
  fill({"r0"});
  editor().addRegisters(picks({"A"}), std::nullopt);
  GroupRow row = *database.group(group);
  row.blockName = "Renamed elsewhere";
  row.startingAddress = 1500;
  database.updateGroup(row);
  store();
  EXPECT_EQ(storedLayout(), (std::vector<std::string>{"r0:0", "A:1"}));
}

TEST_F(GroupEditorTest, AFailedStoreLeavesTheGroupAsItWas) {
  fill({"r0", "r1"});
  // A trigger refuses the third new row: the rows moved to make room move back.
  connectionOf(database).exec(
      "CREATE TRIGGER refuse BEFORE INSERT ON Modbus WHEN NEW.TagIDStr = 'C' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  // The picks go after r0, so r1 has to move down to make room before A, B and C are inserted.
  // After the failure, r1 must be back at 1, with neither A nor B stored.
  editor().addRegisters(picks({"A", "B", "C"}), editor().registers()[0].rowId);
  EXPECT_ANY_THROW(store());
  EXPECT_EQ(storedLayout(), (std::vector<std::string>{"r0:0", "r1:1"}));
}

}  // namespace
}  // namespace tolvane
