/*
 * Checks the groups and registers table models against a live design session. Each model is built
 * over the session and wrapped in QAbstractItemModelTester in fatal mode, so any breach of Qt's
 * model contract during later changes aborts the test. The test then changes the session only
 * through its own calls and reads rows, columns and roles back. The groups test walks through
 * adding, overlapping, re-sorting, deleting and closing. The registers test focuses one group of
 * an example design, marks one register as unresolved, and checks the computed fields and what
 * moving and deleting the group does.
 */
#include <QAbstractItemModelTester>
#include <QColor>
#include <QFont>

#include "app/model/design/register_fields.h"
#include "app/ui/models/groups_model.h"
#include "app/ui/models/model_roles.h"
#include "app/ui/models/registers_model.h"
#include "examples/example_design.h"
#include "tests/app/model/session/session_test_access.h"
#include "tests/app/ui/window_fixture.h"

namespace tolvane {
namespace {

using ui::GroupsModel;
using ui::RegistersModel;

// Gives each test a fresh session, with its settings file and a newly created design in a
// temporary folder of its own, so a model starts with no groups.
class ModelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session = std::make_unique<DesignSession>(tavroxRegistersLibrary(), folder / "Tolvane.INI");
    // Later calls assume an open design, so a failed create stops the test here.
    ASSERT_TRUE(session->create(folder / "Plant.tvd", {"3.538", "TavroCG2", "Plant"}).succeeded());
  }

  // Rows that only take room in a group.
  void addRegisters(std::int64_t blockId, int count) {
    // Inserts the rows straight into the design database through the test access, not through an
    // editing command. They carry only the block and a modbusId; with a count of 3 the ids are 0,
    // 1 and 2.
    SessionTestAccess::storeRows(*session, [&](DesignDatabase& design) {
      for (int i = 0; i < count; ++i) {
        RegisterRow row;
        row.blockId = blockId;
        row.modbusId = i;
        design.insertRegister(row);
      }
    });
  }

  // Declared before session, so it is destroyed after the session whose files it holds.
  testing::TempFolder folder;
  std::unique_ptr<DesignSession> session;
};

TEST_F(ModelsTest, TheGroupsModelFollowsTheDesign) {
  GroupsModel model(*session);
  // The tester watches every signal the model emits from here on, so each session change below
  // also checks that the model's notifications are consistent.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  EXPECT_EQ(model.rowCount(), 0);

  const std::int64_t first = session->addGroup();
  const std::int64_t second = session->addGroup();
  ASSERT_EQ(model.rowCount(), 2);
  EXPECT_EQ(model.columnCount(), 3);
  // Row 0 is the first group, shown with the defaults of a new group.
  EXPECT_EQ(model.index(0, GroupsModel::StartingAddress).data().toString(), "7000");
  EXPECT_EQ(model.index(0, GroupsModel::BlockName).data().toString(), "[Unnamed Group]");
  EXPECT_EQ(model.index(0, GroupsModel::DataType).data().toString(), "32-Bit");
  // RowKeyRole carries the group's blockId, which rowOf maps back to a row.
  EXPECT_EQ(model.index(1, 0).data(ui::RowKeyRole).toLongLong(), second);
  EXPECT_EQ(model.rowOf(first), 0);
  // The model offers no in-place editing of its cells.
  EXPECT_FALSE(model.flags(model.index(0, 1)).testFlag(Qt::ItemIsEditable));

  // A group inside the one before it shows in red italics.
  addRegisters(first, 3);
  // The first group now holds three registers, so a second group starting at 7001 lies inside it
  // and only the later row is flagged.
  ASSERT_TRUE(session->changeStartingAddress(second, "7001").accepted);
  EXPECT_TRUE(model.index(1, 0).data(ui::InvalidRowRole).toBool());
  EXPECT_EQ(model.index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
  EXPECT_TRUE(model.index(1, 0).data(Qt::FontRole).value<QFont>().italic());
  EXPECT_FALSE(model.index(0, 0).data(ui::InvalidRowRole).toBool());

  // Moving a group past another re-sorts the rows.
  ASSERT_TRUE(session->changeStartingAddress(second, "6999").accepted);
  // Size 0 is what the data-type column then shows as 16-Bit. At 6999 the second group sorts ahead
  // of the one at 7000, and neither row is flagged any more.
  session->changeRegisterSize(second, 0);
  EXPECT_EQ(model.rowOf(second), 0);
  EXPECT_EQ(model.index(0, 0).data().toString(), "6999");
  EXPECT_EQ(model.index(0, 2).data().toString(), "16-Bit");
  EXPECT_FALSE(model.index(0, 0).data(ui::InvalidRowRole).toBool());
  EXPECT_FALSE(model.index(1, 0).data(ui::InvalidRowRole).toBool());

  // Deleting one group removes just its row, and closing the design empties the model without
  // destroying it.
  session->deleteGroup(second);
  EXPECT_EQ(model.rowCount(), 1);
  session->closeDesign();
  EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(ModelsTest, TheRegistersModelShowsTheCalculatedFieldsOfTheFocusedGroup) {
  const std::filesystem::path file = folder / "NorthField.tvd";
  example::createExampleDesign(file, "3.538", "TavroCG2");
  // Replaces the empty design from SetUp with the example one.
  ASSERT_TRUE(session->open(file, false, true).succeeded());
  // A 16-bit group with a few registers, the last of which is marked as not
  // found by re-resolution.
  std::optional<GroupRow> group;
  // Keeps the last matching group. The test needs a middle row, rows[1], and a separate last row.
  for (const GroupRow& candidate : session->groups()) {
    if (candidate.dataType == 0 && session->registers(candidate.blockId).size() >= 3) group = candidate;
  }
  ASSERT_TRUE(group);
  {
    // Gives the last register an id and id text that re-resolution will not find, so the model
    // should flag that row.
    RegisterRow last = session->registers(group->blockId).back();
    last.registerId = 0xEEEEEEEEu;
    last.registerStr = "0xEEEEEEEE";
    SessionTestAccess::storeRows(*session, [&](DesignDatabase& design) { design.updateRegister(last); });
  }
  RegistersModel model(*session);
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  // No group is focused yet, so the model starts empty.
  EXPECT_EQ(model.rowCount(), 0);

  model.setGroup(group->blockId);
  const std::vector<RegisterRow> rows = session->registers(group->blockId);
  ASSERT_EQ(model.rowCount(), static_cast<int>(rows.size()));
  EXPECT_EQ(model.columnCount(), 7);
  // Rows follow the session's order, so rowOf maps a rowId to its index, and an unknown id gives
  // -1.
  EXPECT_EQ(model.rowOf(rows[1].rowId), 1);
  EXPECT_EQ(model.rowOf(rows.back().rowId), model.rowCount() - 1);
  EXPECT_EQ(model.rowOf(-1), -1);
  // Expected texts come from the same registerDisplayFields helper the cells are meant to follow.
  const RegisterDisplayFields shown = registerDisplayFields(rows[1], *group);
  // Two addresses per register of a 16-bit group.
  EXPECT_EQ(model.index(1, RegistersModel::Address).data().toString(),
            QString::number(group->startingAddress + 2 * rows[1].modbusId));
  EXPECT_EQ(model.index(1, RegistersModel::TagId).data().toString(), QString::fromStdString(rows[1].tagIdStr));
  EXPECT_EQ(model.index(1, RegistersModel::RegisterName).data().toString(),
            QString::fromStdString(shown.realRegisterName));
  EXPECT_EQ(model.index(1, RegistersModel::DataType).data().toString(), QString::fromStdString(shown.dataTypeStr));
  EXPECT_EQ(model.index(1, RegistersModel::Category).data().toString(), QString::fromStdString(shown.categoryStr));
  EXPECT_EQ(model.index(1, RegistersModel::Units).data().toString(), QString::fromStdString(rows[1].unitStr));
  EXPECT_EQ(model.index(1, RegistersModel::Access).data().toString(), QString::fromStdString(shown.rwStr));
  EXPECT_FALSE(model.index(1, 0).data(ui::InvalidRowRole).toBool());
  const int last = model.rowCount() - 1;
  // Only the register given the unfound id is flagged, and it shows in red italics.
  EXPECT_TRUE(model.index(last, 0).data(ui::InvalidRowRole).toBool());
  EXPECT_EQ(model.index(last, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
  EXPECT_TRUE(model.index(last, 0).data(Qt::FontRole).value<QFont>().italic());

  // The group's new address moves its registers' addresses.
  ASSERT_TRUE(session->changeStartingAddress(group->blockId, "100").accepted);
  // For example, with a start of 100 and a modbusId of 1, row 1's address becomes 102.
  EXPECT_EQ(model.index(1, RegistersModel::Address).data().toString(), QString::number(100 + 2 * rows[1].modbusId));

  // A deleted group leaves nothing to show.
  session->deleteGroup(group->blockId);
  // Deleting the focused group clears the focus as well as the rows.
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_EQ(model.group(), std::nullopt);
}

}  // namespace
}  // namespace tolvane
