/*
 * Checks the item model that shows a design session's register catalogue as a tree, built on a
 * fake catalogue library. The model stays empty until ensureBuilt builds the tree, turns tree
 * nodes into Qt indexes and back, and drops the tree when the session creates a design for another
 * target. A QAbstractItemModelTester watches the model throughout. CatalogueSelectionOrder follows
 * a QItemSelectionModel and reports the picked nodes in the order they were picked, not in tree
 * order.
 */
#include <memory>
#include <string>
#include <vector>

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <gtest/gtest.h>

#include "app/model/session/design_session.h"
#include "app/ui/models/catalogue_tree_model.h"
#include "tests/app/model/catalogue/fake_catalogue.h"
#include "tests/support/temp_folder.h"

namespace tolvane {
namespace {

using testing::FakeCatalogueLibrary;
using testing::RecordSpec;
using ui::CatalogueSelectionOrder;
using ui::CatalogueTreeModel;

// A catalogue of a few registers of two managers, besides the program's
// own command and archive tables.
class CatalogueTreeModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two registers share Flow Manager, Flow Run, instance 1 and map Config, so they become
    // siblings; the third has only a name.
    library.lists[CatalogueListKind::Ref] = testing::makeList({
        RecordSpec{.registerId = 0x10101101, .tag = "m32_Rate", .manager = "Flow Manager", .className = "Flow Run",
                   .instance = 1, .map = "Config", .name = "Rate"},
        RecordSpec{.registerId = 0x10101102, .tag = "m32_Total", .manager = "Flow Manager", .className = "Flow Run",
                   .instance = 1, .map = "Config", .name = "Total"},
        RecordSpec{.registerId = 0x20001001, .tag = "m32_Version", .name = "Firmware Version"},
    });
    // The session is made after the library is filled, with its settings file in the temp folder.
    session = std::make_unique<DesignSession>(library, folder / "Tolvane.INI");
  }

  // The node whose text is this, searched from the top.
  QModelIndex node(CatalogueTreeModel& model, const char* text) {
    // Searches from the root for a node with this text.
    const auto found = model.tree().find(std::nullopt, text);
    EXPECT_TRUE(found.has_value()) << text;
    // Gives an invalid index when nothing matches, after flagging the failure.
    return found ? model.indexOf(*found) : QModelIndex();
  }

  // Members are destroyed in reverse order, so the session goes before the library and folder it
  // was made with.
  testing::TempFolder folder;
  FakeCatalogueLibrary library;
  std::unique_ptr<DesignSession> session;
};

TEST_F(CatalogueTreeModelTest, ShowsTheCatalogueTreeOnceBuiltAndDropsItWhenTheCatalogueIsReplaced) {
  CatalogueTreeModel model(*session);
  // Any breach of the model contract stops the test, through the resets too.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  EXPECT_FALSE(model.isBuilt());
  // Before the build there are no rows at all.
  EXPECT_EQ(model.rowCount(), 0);

  model.ensureBuilt();
  ASSERT_TRUE(model.isBuilt());
  // The top rows are exactly the tree's root nodes.
  EXPECT_EQ(static_cast<std::size_t>(model.rowCount()), model.tree().children(std::nullopt).size());
  EXPECT_EQ(model.columnCount(), 1);
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Register");

  // Flow Manager > Flow Run > 1 > Config > Rate, Total.
  const QModelIndex rate = node(model, "Rate");
  ASSERT_TRUE(rate.isValid());
  EXPECT_EQ(rate.data().toString(), "Rate");
  EXPECT_EQ(rate.parent().data().toString(), "Config");
  EXPECT_EQ(rate.parent().parent().data().toString(), "1");
  EXPECT_EQ(rate.parent().parent().parent().data().toString(), "Flow Run");
  EXPECT_EQ(rate.parent().parent().parent().parent().data().toString(), "Flow Manager");
  EXPECT_FALSE(rate.parent().parent().parent().parent().parent().isValid());
  EXPECT_EQ(model.rowCount(rate.parent()), 2);
  EXPECT_TRUE(model.flags(rate).testFlag(Qt::ItemNeverHasChildren));
  EXPECT_FALSE(model.flags(rate).testFlag(Qt::ItemIsEditable));
  // Node to index to node returns the same node.
  EXPECT_EQ(model.nodeAt(model.indexOf(*model.nodeAt(rate))), model.nodeAt(rate));

  // Another target: the rows are gone and the tree with them, until asked for again.
  int resets = 0;
  QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
  // Creating a design replaces the catalogue.
  ASSERT_TRUE(session->create(folder / "Plant.tvd", {"3.538", "TavroCG2", "Plant"}).succeeded());
  EXPECT_FALSE(model.isBuilt());
  EXPECT_EQ(model.rowCount(), 0);
  model.ensureBuilt();
  model.ensureBuilt();
  // The replacement and the two ensureBuilt calls make two resets between them.
  EXPECT_EQ(resets, 2);
  EXPECT_TRUE(node(model, "Total").isValid());
}

TEST_F(CatalogueTreeModelTest, TheSelectionOrderIsTheOrderOfPicking) {
  CatalogueTreeModel model(*session);
  model.ensureBuilt();
  QItemSelectionModel selection(&model);
  CatalogueSelectionOrder order(model, selection);
  const QModelIndex total = node(model, "Total");
  const QModelIndex version = node(model, "Firmware Version");
  const QModelIndex rate = node(model, "Rate");

  // Picked in the order Total, Firmware Version, Rate, which is not tree order.
  for (const QModelIndex& index : {total, version, rate}) selection.select(index, QItemSelectionModel::Select);
  const auto texts = [&] {
    std::vector<std::string> picked;
    // Each picked node's row text, in the order the log gives.
    for (const CatalogueTree::Node n : order.nodes()) picked.emplace_back(model.tree().row(n).groupName);
    return picked;
  };
  EXPECT_EQ(texts(), (std::vector<std::string>{"Total", "Firmware Version", "Rate"}));

  // The view's own selection keeps tree order; the log keeps picking order.
  selection.select(version, QItemSelectionModel::Deselect);
  selection.select(version, QItemSelectionModel::Select);
  // Deselecting and reselecting moves Firmware Version to the end.
  EXPECT_EQ(texts(), (std::vector<std::string>{"Total", "Rate", "Firmware Version"}));

  // A range picked with Shift comes in tree order after the others.
  selection.clearSelection();
  selection.select(version, QItemSelectionModel::Select);
  // The range from Rate to Total arrives as one selection and is added in tree order after
  // Firmware Version.
  selection.select(QItemSelection(rate, total), QItemSelectionModel::Select);
  EXPECT_EQ(texts(), (std::vector<std::string>{"Firmware Version", "Rate", "Total"}));

  selection.clearSelection();
  // Clearing the selection empties the log.
  EXPECT_TRUE(order.nodes().empty());
}

}  // namespace
}  // namespace tolvane
