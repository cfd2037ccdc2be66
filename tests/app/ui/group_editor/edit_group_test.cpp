#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include "app/model/catalogue/catalogue_library.h"
#include "app/model/catalogue/catalogue_tree.h"
#include "app/model/session/design_session.h"
#include "app/model/texts/group_editor_texts.h"
#include "app/model/texts/window_texts.h"
#include "app/ui/edit_group_form.h"
#include "app/ui/edit_group_registers.h"
#include "app/ui/models/catalogue_tree_model.h"
#include "app/ui/models/qt_text.h"
#include "app/ui/models/registers_model.h"
#include "tests/app/ui/user_input.h"
#include "tests/app/ui/window_fixture.h"
#include "ui_main_form.h"
#include "tests/app/model/session/session_test_access.h"

namespace tolvane {
namespace {

using testing::saveScreenshot;
using testing::ScriptedPrompts;
using ui::qtText;
using ui::TdlgEditGroup;

// Registers of the built-in catalogue the tests pick.
constexpr const char* kSlaveRegister = "m32_FC_SD_1_Config_SlaveRegister";
constexpr const char* kCutoff = "m32_FC_IN_1_Config_LowInputCutoff";
constexpr const char* kLowRange = "m32_FC_IN_1_Config_LowRange";
constexpr const char* kHighRange = "m32_FC_IN_1_Config_HighRange";
constexpr const char* kRtdLowRange = "m32_FC_IN_3_Config_LowRange";          // a temperature input
constexpr const char* kAnalogLowRange = "m32_FC_IN_5_Config_LowRange";       // an analog input
constexpr const char* kRateRangeLow = "m32_FC_IN_1_Calibration_RateRangeLow";

// Every stored field of a register row, as one text.
std::vector<std::string> describe(const std::vector<RegisterRow>& rows) {
  std::vector<std::string> texts;
  for (const RegisterRow& r : rows) {
    texts.push_back(std::to_string(r.rowId) + "|" + std::to_string(r.blockId) + "|" + std::to_string(r.modbusId) +
                    "|" + std::to_string(r.registerId) + "|" + r.registerStr + "|" + r.tagIdStr + "|" +
                    r.registerName + "|" + r.fwRegisterName.value_or("<null>") + "|" + std::to_string(r.attributes) +
                    "|" + std::to_string(r.modbusFlags) + "|" + std::to_string(r.dataType) + "|" + r.unitStr + "|" +
                    std::to_string(r.rw) + "|" + std::to_string(r.size) + "|" + std::to_string(r.unitConfig));
  }
  return texts;
}

class EditGroupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session = std::make_unique<DesignSession>(tavroxRegistersLibrary(), folder / "Tolvane.INI");
    ASSERT_TRUE(session->create(designFile(), {"3.538", "TavroCG2", "Plant"}).succeeded());
    group = session->addGroup();
    dialog = std::make_unique<TdlgEditGroup>(*session);
    dialog->setPrompts(&prompts);
  }
  void TearDown() override {
    dialog.reset();
    session.reset();
  }

  std::filesystem::path designFile() const { return folder / "Plant.tvd"; }
  Ui::TdlgEditGroup& form() { return dialog->form(); }

  // Runs the editor on the group; once it shows, work() runs and the
  // dialog is left with OK or Cancel.
  int run(const std::function<void()>& work, bool accept) {
    QTimer::singleShot(0, dialog.get(), [&] {
      work();
      QTest::mouseClick(accept ? dialog->okButton() : dialog->cancelButton(), Qt::LeftButton);
    });
    return dialog->editGroup(group);
  }

  // The rows as the design file holds them, read through a connection of its own.
  std::vector<std::string> storedRows() {
    DesignDatabase reader;
    reader.open(designFile());
    return describe(reader.allRegisters());
  }
  // The group's tags in their order, as the design holds them.
  std::vector<std::string> tags() {
    std::vector<std::string> tags;
    for (const RegisterRow& row : session->registers(group)) tags.push_back(row.tagIdStr);
    return tags;
  }
  // The group's registers as the editor shows them: its own rows, which
  // reach the design only with OK.
  std::vector<RegisterRow> shownRows() {
    std::vector<RegisterRow> rows;
    const ui::RegistersModel& model = dialog->registersModel();
    for (int row = 0; row < model.rowCount(); ++row) rows.push_back(*model.registerAt(row));
    return rows;
  }
  std::vector<std::string> shownTags() {
    std::vector<std::string> tags;
    for (const RegisterRow& row : shownRows()) tags.push_back(row.tagIdStr);
    return tags;
  }

  QModelIndex nodeWithTag(std::string_view tag) {
    const CatalogueTree& tree = dialog->treeModel().tree();
    for (CatalogueTree::Node node = 0; node < tree.size(); ++node) {
      if (tree.row(node).tagId == tag) return dialog->treeModel().indexOf(node);
    }
    ADD_FAILURE() << "no node " << tag;
    return {};
  }
  // Picks nodes one after the other with Ctrl held.
  void pick(const std::vector<QModelIndex>& nodes) {
    for (const QModelIndex& node : nodes) testing::clickIndex(*form().dbtlRegisters, node, Qt::ControlModifier);
  }
  void pickTags(const std::vector<const char*>& picked) {
    std::vector<QModelIndex> nodes;
    for (const char* tag : picked) nodes.push_back(nodeWithTag(tag));
    pick(nodes);
  }
  void addTags(const std::vector<const char*>& picked) {
    // A plain click on the first, Ctrl held for the others.
    std::vector<QModelIndex> nodes;
    for (const char* tag : picked) nodes.push_back(nodeWithTag(tag));
    testing::clickIndex(*form().dbtlRegisters, nodes.front());
    pick({nodes.begin() + 1, nodes.end()});
    click(form().btnAddRegister);
  }
  static void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

  // Keys go to the widget that has the focus, as a user's keys do.
  static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, key, modifiers);
  }
  static void typeText(const char* text) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClicks(focused, QString::fromLatin1(text));
  }
  // The editor as the active window, to take keys.
  void activate() { EXPECT_TRUE(testing::activateAndWait(*dialog)); }

  // The tree's selected nodes, in tree order (the nodes are numbered so).
  std::vector<CatalogueTree::Node> selectedNodes() {
    std::vector<CatalogueTree::Node> nodes;
    for (const QModelIndex& index : form().dbtlRegisters->selectionModel()->selectedRows()) {
      if (const auto node = dialog->treeModel().nodeAt(index)) nodes.push_back(*node);
    }
    std::ranges::sort(nodes);
    return nodes;
  }
  // The tags of the registers among these nodes (rows with children add nothing).
  std::vector<std::string> registerTags(const std::vector<CatalogueTree::Node>& nodes) {
    std::vector<std::string> tags;
    for (const CatalogueRow* row : pickedRegisters(dialog->treeModel().tree(), nodes)) tags.emplace_back(row->tagId);
    return tags;
  }
  // How many of the selected rows lie outside the tree's viewport.
  int selectedRowsOutOfView() {
    const QTreeView& tree = *form().dbtlRegisters;
    int outside = 0;
    for (const QModelIndex& index : tree.selectionModel()->selectedRows()) {
      if (!tree.viewport()->rect().intersects(tree.visualRect(index))) ++outside;
    }
    return outside;
  }

  // A click on the row; with Ctrl held it is added to the selection.
  void focusRow(int row, Qt::KeyboardModifiers modifiers = {}) { testing::clickRow(*form().grdTVRegisters, row, modifiers); }
  int focusedRow() { return form().grdTVRegisters->currentIndex().row(); }
  QString gridText(int row, int column) { return form().grdTVRegisters->model()->index(row, column).data().toString(); }

  testing::TempFolder folder;
  std::unique_ptr<DesignSession> session;
  std::unique_ptr<TdlgEditGroup> dialog;
  ScriptedPrompts prompts;
  std::int64_t group = 0;
};

QStringList items(const QComboBox& combo) {
  QStringList texts;
  for (int i = 0; i < combo.count(); ++i) texts << combo.itemText(i);
  return texts;
}

TEST_F(EditGroupTest, TheFormHasItsNamesCaptionsAndHints) {
  EXPECT_EQ(dialog->objectName(), "dlgEditGroup");
  EXPECT_EQ(dialog->windowTitle(), "Selected Group Registers");
  EXPECT_EQ(dialog->titleText(), "Edit Registers");
  const std::pair<const char*, const char*> hints[] = {{"actAddRegister", "Add Select Register(s)"},
                                                       {"actDeleteRegister", "Delete Register"},
                                                       {"actMoveRegisterUp", "Move Register Up"},
                                                       {"actMoveRegisterDown", "Move Register Down"}};
  for (const auto& [name, hint] : hints) {
    const auto* action = dialog->findChild<QAction*>(QString::fromLatin1(name));
    ASSERT_NE(action, nullptr) << name;
    EXPECT_EQ(action->toolTip(), hint);
  }
  const std::pair<const char*, const char*> captions[] = {
      {"lblSearchText", "Text:"}, {"lblNote", "Note:"},
      {"lblNoteText",
       "Registers get inserted after the selected register or added to bottom of the list if none selected"},
      {"lblRegisterName", "Default Register Name:"}, {"lblFWRegisterName", "User-Defined Register Name:"},
      {"lblBlankIsDefault", "Blank = Use Tavro Default"}, {"lblModifyUnits", "Units:"},
      {"lblTrueModbusID", "Address:"}, {"lblDataTypeStr", "Data Type:"}, {"lblCategoryStr", "Category:"},
      {"lblRWStr", "R/W:"}, {"lblTagID", "Tag ID:"}, {"lblUnitStr", "Unit Text:"}};
  for (const auto& [name, caption] : captions) {
    const auto* label = dialog->findChild<QLabel*>(QString::fromLatin1(name));
    ASSERT_NE(label, nullptr) << name;
    EXPECT_EQ(label->text(), caption);
  }
  EXPECT_EQ(form().btnFind->text(), "Find");
  EXPECT_EQ(form().btnExpandAll->text(), "Expand All");
  EXPECT_EQ(form().btnCollapseAll->text(), "Collapse All");
  EXPECT_EQ(form().btnDefaultUnits->text(), "Default All Units");
  EXPECT_EQ(form().chbxIncludeRate->text(), "Include Rate?");
  EXPECT_EQ(form().dbedtFWFirmwareRegisterName->maxLength(), 32);
  EXPECT_EQ(items(*form().cbxKtavRates), (QStringList{"per second", "per minute", "per hour", "per day"}));
  for (const char* name : {"dbtlRegisters", "grdTVRegisters", "edtSearch", "pnlRightModified", "pnlRightInformation",
                           "dbedtFWFirmwareRegisterName", "cbxKtavCatNum", "cbxKtavCatDen", "cbxKtavRates",
                           "chbxIncludeRate", "cbxCategory", "dblblRegisterName", "dblblTagID", "btnDefaultUnits"}) {
    EXPECT_NE(dialog->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
  }

  // The register grid shows address, name and units; the tree one column.
  QStringList shown;
  const QTableView& grid = *form().grdTVRegisters;
  for (int column = 0; column < grid.model()->columnCount(); ++column) {
    if (!grid.isColumnHidden(column)) shown << grid.model()->headerData(column, Qt::Horizontal).toString();
  }
  EXPECT_EQ(shown, (QStringList{"Address", "Register Name", "Units"}));
  EXPECT_EQ(dialog->treeModel().headerData(0, Qt::Horizontal).toString(), "Register");
}

TEST_F(EditGroupTest, AddsThePickedRegistersInTheOrderPickedAndOkStoresThem) {
  std::vector<std::string> inDialog;
  int focused = -1;
  const int result = run(
      [&] {
        // The tree opens collapsed on its top node; the empty group shows no panel.
        EXPECT_EQ(form().dbtlRegisters->currentIndex(), dialog->treeModel().index(0, 0));
        EXPECT_FALSE(form().dbtlRegisters->isExpanded(dialog->treeModel().index(0, 0)));
        EXPECT_FALSE(form().pnlRightModified->isVisible());
        EXPECT_FALSE(form().actDeleteRegister->isEnabled());

        // A category row picked among them adds nothing.
        pick({nodeWithTag(kHighRange), nodeWithTag(kCutoff).parent(), nodeWithTag(kSlaveRegister),
              nodeWithTag(kLowRange)});
        click(form().btnAddRegister);
        inDialog = shownTags();
        focused = focusedRow();
        EXPECT_EQ(form().grdTVRegisters->selectionModel()->selectedRows().size(), 1);
        EXPECT_TRUE(form().pnlRightModified->isVisible());
        // Nothing reaches the file before OK.
        EXPECT_TRUE(storedRows().empty());

        // With the first register focused, the next ones follow it.
        focusRow(0);
        addTags({kCutoff});
        EXPECT_EQ(focusedRow(), 1);
        EXPECT_EQ(gridText(0, ui::RegistersModel::Address), "7000");
        EXPECT_EQ(gridText(1, ui::RegistersModel::Address), "7001");
      },
      true);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(inDialog, (std::vector<std::string>{kHighRange, kSlaveRegister, kLowRange}));
  EXPECT_EQ(focused, 2);
  EXPECT_EQ(tags(), (std::vector<std::string>{kHighRange, kCutoff, kSlaveRegister, kLowRange}));
  EXPECT_EQ(storedRows(), describe(session->registers(group)));
}

TEST_F(EditGroupTest, CancelStoresNothing) {
  ASSERT_EQ(run([&] { addTags({kCutoff, kLowRange, kHighRange, kRtdLowRange}); }, true), 1);
  const std::vector<std::string> before = storedRows();
  ASSERT_EQ(before.size(), 4u);

  prompts.answers = {true};
  const int result = run(
      [&] {
        addTags({kSlaveRegister});
        focusRow(0);
        click(form().btnMoveRegisterDown);
        focusRow(3);
        click(form().btnDeleteRegister);
        QTest::keyClicks(form().dbedtFWFirmwareRegisterName, "Renamed");
        QTest::keyClick(form().dbedtFWFirmwareRegisterName, Qt::Key_Return);
        EXPECT_NE(describe(shownRows()), before);
      },
      false);
  EXPECT_EQ(result, 2);
  EXPECT_EQ(storedRows(), before);
  EXPECT_EQ(describe(session->registers(group)), before);
}

TEST_F(EditGroupTest, DeleteAsksForTheFocusedRegisterOrForAllSelected) {
  ASSERT_EQ(run([&] { addTags({kCutoff, kLowRange, kHighRange, kRtdLowRange}); }, true), 1);
  run(
      [&] {
        // The grid opens on the last register.
        EXPECT_EQ(focusedRow(), 3);
        prompts.answers = {true};
        focusRow(1);
        click(form().btnDeleteRegister);
        EXPECT_EQ(prompts.questions.back(), qtText(texts::kDeleteRegisterQuestion));
        EXPECT_EQ(shownTags(), (std::vector<std::string>{kCutoff, kHighRange, kRtdLowRange}));

        // Two rows selected; the answer is Cancel.
        prompts.answers = {false};
        focusRow(0);
        focusRow(2, Qt::ControlModifier);
        click(form().btnDeleteRegister);
        EXPECT_EQ(prompts.questions.back(), qtText(texts::kDeleteRegistersQuestion));
        EXPECT_EQ(shownTags(), (std::vector<std::string>{kCutoff, kHighRange, kRtdLowRange}));

        // One row selected that is not the focused one.
        prompts.answers = {true};
        focusRow(2);
        // Ctrl with the arrows moves the focus and leaves the selection.
        QTest::keyClick(form().grdTVRegisters, Qt::Key_Up, Qt::ControlModifier);
        QTest::keyClick(form().grdTVRegisters, Qt::Key_Up, Qt::ControlModifier);
        ASSERT_EQ(focusedRow(), 0);
        click(form().btnDeleteRegister);
        EXPECT_EQ(prompts.questions.back(), qtText(texts::kDeleteRegistersQuestion));
      },
      true);
  EXPECT_EQ(prompts.questions.size(), 3u);
  EXPECT_EQ(tags(), (std::vector<std::string>{kCutoff, kHighRange}));
  std::vector<std::int32_t> numbers;
  for (const RegisterRow& row : session->registers(group)) numbers.push_back(row.modbusId);
  EXPECT_EQ(numbers, (std::vector<std::int32_t>{0, 1}));
}

// The delete questions are shown as questions (not notices), over the
// editor, with OK and Cancel; Cancel keeps the register.
TEST_F(EditGroupTest, DeleteQuestionsAreShownWithTheQuestionIcon) {
  ASSERT_EQ(run([&] { addTags({kCutoff, kLowRange}); }, true), 1);
  dialog->setPrompts(nullptr);  // the real message boxes
  struct Seen {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    bool offersOkAndCancel = false;
  };
  std::vector<Seen> seen;
  const auto answerCancel = [&] {
    QTimer::singleShot(0, dialog.get(), [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      seen.push_back({box->icon(), box->text(),
                      box->button(QMessageBox::Ok) != nullptr && box->button(QMessageBox::Cancel) != nullptr});
      QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton);
    });
  };
  run(
      [&] {
        focusRow(0);
        answerCancel();
        click(form().btnDeleteRegister);
        focusRow(1, Qt::ControlModifier);
        answerCancel();
        click(form().btnDeleteRegister);
      },
      false);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].text, qtText(texts::kDeleteRegisterQuestion));
  EXPECT_EQ(seen[1].text, qtText(texts::kDeleteRegistersQuestion));
  for (const Seen& box : seen) {
    EXPECT_EQ(box.icon, QMessageBox::Question);
    EXPECT_TRUE(box.offersOkAndCancel);
  }
  EXPECT_EQ(tags(), (std::vector<std::string>{kCutoff, kLowRange}));
}

TEST_F(EditGroupTest, AMovedRegisterStaysFocusedAndTheEndsCannotMoveOut) {
  run(
      [&] {
        addTags({kCutoff, kLowRange, kHighRange});
        focusRow(0);
        EXPECT_FALSE(form().actMoveRegisterUp->isEnabled());
        EXPECT_TRUE(form().actMoveRegisterDown->isEnabled());
        click(form().btnMoveRegisterDown);
        click(form().btnMoveRegisterDown);
        EXPECT_EQ(focusedRow(), 2);
        EXPECT_FALSE(form().actMoveRegisterDown->isEnabled());
        EXPECT_TRUE(form().actMoveRegisterUp->isEnabled());
        EXPECT_EQ(shownTags(), (std::vector<std::string>{kLowRange, kHighRange, kCutoff}));
        click(form().btnMoveRegisterUp);
        EXPECT_EQ(focusedRow(), 1);
        EXPECT_EQ(shownTags(), (std::vector<std::string>{kLowRange, kCutoff, kHighRange}));
      },
      true);
  EXPECT_EQ(tags(), (std::vector<std::string>{kLowRange, kCutoff, kHighRange}));
}

TEST_F(EditGroupTest, FindGoesToTheNextMatchInsideCollapsedBranchesAndSaysWhenThereIsNone) {
  run(
      [&] {
        QTreeView& tree = *form().dbtlRegisters;
        QTest::keyClicks(form().edtSearch, "low input CUTOFF");
        QTest::keyClick(form().edtSearch, Qt::Key_Return);
        // Enter searched; it did not accept the dialog.
        EXPECT_TRUE(dialog->isVisible());
        const QModelIndex first = tree.currentIndex();
        ASSERT_TRUE(first.isValid());
        EXPECT_TRUE(first.data().toString().contains("Low Input Cutoff", Qt::CaseInsensitive));
        EXPECT_TRUE(tree.isExpanded(first.parent()));
        EXPECT_TRUE(tree.selectionModel()->isSelected(first));

        QTest::keyClick(form().edtSearch, Qt::Key_Enter);
        const QModelIndex second = tree.currentIndex();
        EXPECT_NE(second, first);
        EXPECT_TRUE(second.data().toString().contains("Low Input Cutoff", Qt::CaseInsensitive));
        EXPECT_TRUE(prompts.errors.empty());

        QTest::keyClick(form().edtSearch, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(form().edtSearch, "No register is called this");
        click(form().btnFind);
        EXPECT_EQ(prompts.errors, std::vector<QString>{qtText(texts::kRegisterNotFound)});
        EXPECT_EQ(tree.currentIndex(), second);

        QTest::keyClick(form().edtSearch, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(form().edtSearch, Qt::Key_Delete);
        click(form().btnFind);
        EXPECT_EQ(prompts.errors.size(), 2u);
      },
      false);
}

// Find moves the focus in the tree as an arrow key does: Shift and an arrow
// then select from the found node on, not from where an earlier selection
// began, and Add adds exactly the rows the tree shows selected.
TEST_F(EditGroupTest, ShiftArrowsAfterFindSelectFromTheFoundNodeAndAddTakesWhatIsShownSelected) {
  std::vector<std::string> shownSelected;
  QModelIndex found;
  run(
      [&] {
        activate();
        QTreeView& tree = *form().dbtlRegisters;
        QTest::mouseClick(form().edtSearch, Qt::LeftButton);
        typeText("Pressure");
        press(Qt::Key_Return);
        press(Qt::Key_Tab);
        press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), &tree);
        press(Qt::Key_Down, Qt::ShiftModifier);
        press(Qt::Key_Tab, Qt::ShiftModifier);
        press(Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_EQ(QApplication::focusWidget(), form().edtSearch);
        press(Qt::Key_A, Qt::ControlModifier);
        typeText("Volume");
        press(Qt::Key_Return);
        found = tree.currentIndex();
        EXPECT_TRUE(found.data().toString().contains("Volume", Qt::CaseInsensitive));
        press(Qt::Key_Tab);
        press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), &tree);
        press(Qt::Key_Down, Qt::ShiftModifier);
        // The found node and the one below it, nothing of the earlier hit.
        const std::vector<CatalogueTree::Node> selected = selectedNodes();
        EXPECT_EQ(selected, (std::vector<CatalogueTree::Node>{*dialog->treeModel().nodeAt(found),
                                                              *dialog->treeModel().nodeAt(tree.indexBelow(found))}));
        EXPECT_EQ(selectedRowsOutOfView(), 0);
        shownSelected = registerTags(selected);
        EXPECT_FALSE(saveScreenshot(*dialog, "group-editor-find-then-shift-down").isEmpty());
        press(Qt::Key_Tab);
        press(Qt::Key_Tab);
        press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), form().btnAddRegister);
        press(Qt::Key_Space);
        EXPECT_EQ(shownTags(), shownSelected);
      },
      false);
  EXPECT_FALSE(shownSelected.empty());
}

// How the user collapses the branch that holds the rows selected.
enum class Collapse { ByKeys, ByArrowClick };

class EditGroupCollapseTest : public EditGroupTest, public ::testing::WithParamInterface<Collapse> {
 protected:
  // A click on the arrow beside the branch, in the indentation left of its text.
  static void clickArrow(QTreeView& tree, const QModelIndex& branch) {
    tree.scrollTo(branch);
    const QRect row = tree.visualRect(branch);
    const QPoint arrow(row.left() - tree.indentation() / 2, row.center().y());
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, arrow);
  }
  // Tab from the tree to Add, and Space on it.
  void pressAdd() {
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form().btnAddRegister);
    press(Qt::Key_Space);
  }
  void backToTheTree() {
    press(Qt::Key_Tab, Qt::ShiftModifier);
    press(Qt::Key_Tab, Qt::ShiftModifier);
    press(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), form().dbtlRegisters);
  }
};

// Rows a collapsed branch hides are no longer selected: nothing looks
// selected and Add adds nothing, the rows stay unselected when the branch
// opens again, and a Shift selection then starts from the branch, where
// the focus is. OK stores exactly what was shown selected.
TEST_P(EditGroupCollapseTest, ACollapsedBranchLeavesNoneOfItsRowsSelected) {
  std::vector<std::string> shownSelected;
  run(
      [&] {
        activate();
        QTreeView& tree = *form().dbtlRegisters;
        QTest::mouseClick(form().edtSearch, Qt::LeftButton);
        typeText("isentropic");
        press(Qt::Key_Return);
        press(Qt::Key_Tab);
        press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), &tree);
        press(Qt::Key_Down, Qt::ShiftModifier);
        press(Qt::Key_Down, Qt::ShiftModifier);
        ASSERT_EQ(registerTags(selectedNodes()).size(), 3u);
        const QModelIndex branch = tree.currentIndex().parent();
        ASSERT_TRUE(branch.isValid());
        if (GetParam() == Collapse::ByKeys) {
          // To the branch, which then collapses; Ctrl moves without selecting.
          press(Qt::Key_Left, Qt::ControlModifier);
          press(Qt::Key_Left, Qt::ControlModifier);
        } else {
          clickArrow(tree, branch);
        }
        ASSERT_FALSE(tree.isExpanded(branch));
        EXPECT_TRUE(selectedNodes().empty());
        EXPECT_EQ(tree.currentIndex(), branch);
        EXPECT_FALSE(saveScreenshot(*dialog, "group-editor-collapsed-a-selection").isEmpty());
        pressAdd();
        EXPECT_TRUE(shownTags().empty());

        backToTheTree();
        press(Qt::Key_Right);
        ASSERT_TRUE(tree.isExpanded(branch));
        EXPECT_TRUE(selectedNodes().empty());
        press(Qt::Key_Down, Qt::ShiftModifier);
        const std::vector<CatalogueTree::Node> selected = selectedNodes();
        EXPECT_EQ(selected, (std::vector<CatalogueTree::Node>{*dialog->treeModel().nodeAt(branch),
                                                              *dialog->treeModel().nodeAt(tree.indexBelow(branch))}));
        shownSelected = registerTags(selected);
        pressAdd();
        EXPECT_EQ(shownTags(), shownSelected);
      },
      true);
  EXPECT_EQ(shownSelected.size(), 1u);
  EXPECT_EQ(tags(), shownSelected);
}

// Collapse All hides every row below the top level: none of them stays selected.
TEST_F(EditGroupTest, CollapseAllLeavesNoHiddenRowSelected) {
  run(
      [&] {
        activate();
        QTreeView& tree = *form().dbtlRegisters;
        click(form().btnExpandAll);
        pickTags({kCutoff, kLowRange});
        ASSERT_EQ(selectedNodes().size(), 2u);
        click(form().btnCollapseAll);
        EXPECT_TRUE(selectedNodes().empty());
        EXPECT_FALSE(tree.currentIndex().parent().isValid());  // the focus shows, on the top level
        click(form().btnAddRegister);
        EXPECT_TRUE(shownTags().empty());
      },
      true);
  EXPECT_TRUE(tags().empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, EditGroupCollapseTest, ::testing::Values(Collapse::ByKeys, Collapse::ByArrowClick),
                         [](const auto& info) {
                           return std::string(info.param == Collapse::ByKeys ? "ByKeys" : "ByArrowClick");
                         });

// Shown again, the editor's tree starts a Shift selection at its top node,
// where its focus is, not where one began at the last showing.
TEST_F(EditGroupTest, ShownAgainTheTreeSelectsWithShiftFromItsTopNode) {
  const ui::CatalogueTreeModel& model = dialog->treeModel();
  run(
      [&] {
        activate();
        testing::clickIndex(*form().dbtlRegisters, model.index(3, 0));
        press(Qt::Key_Down, Qt::ShiftModifier);
        EXPECT_EQ(form().dbtlRegisters->selectionModel()->selectedRows().size(), 2);
      },
      false);
  std::vector<int> selectedTopRows;
  run(
      [&] {
        activate();
        QTest::mouseClick(form().edtSearch, Qt::LeftButton);
        press(Qt::Key_Tab);
        press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), form().dbtlRegisters);
        press(Qt::Key_Down, Qt::ShiftModifier);
        for (const QModelIndex& index : form().dbtlRegisters->selectionModel()->selectedRows()) {
          EXPECT_FALSE(index.parent().isValid());  // the tree shows its top level only
          selectedTopRows.push_back(index.row());
        }
      },
      false);
  std::ranges::sort(selectedTopRows);
  EXPECT_EQ(selectedTopRows, (std::vector<int>{0, 1}));
}

// Rows selected and then scrolled out of view are still selected: Add
// takes them with the rows in view, in the order picked.
TEST_F(EditGroupTest, AddTakesTheSelectedRowsScrolledOutOfViewToo) {
  std::vector<std::string> picked;
  run(
      [&] {
        activate();
        QTreeView& tree = *form().dbtlRegisters;
        click(form().btnExpandAll);
        testing::clickIndex(tree, nodeWithTag(kSlaveRegister));
        const int pageRows = tree.viewport()->height() / tree.sizeHintForRow(0);
        QModelIndex last = tree.currentIndex();
        for (int step = 0; step < pageRows + 5; ++step) {
          press(Qt::Key_Down, Qt::ShiftModifier);
          last = tree.currentIndex();
        }
        // One more, far below, with Ctrl held: the range scrolls out of view.
        const QModelIndex below = nodeWithTag(kRateRangeLow);
        testing::clickIndex(tree, below, Qt::ControlModifier);
        EXPECT_GT(selectedRowsOutOfView(), pageRows);
        std::vector<CatalogueTree::Node> range = selectedNodes();
        std::erase(range, *dialog->treeModel().nodeAt(below));
        picked = registerTags(range);
        picked.push_back(kRateRangeLow);
        click(form().btnAddRegister);
        EXPECT_EQ(shownTags(), picked);
        EXPECT_FALSE(saveScreenshot(*dialog, "group-editor-added-a-long-selection").isEmpty());
      },
      false);
  EXPECT_GT(picked.size(), 10u);
}

TEST_F(EditGroupTest, ThePanelShowsTheUnitEditorsOfTheFocusedRegisterAndStoresTheirChoices) {
  // The first analog input measures a density: units with a denominator.
  SessionTestAccess::settings(*session).writeInteger("TavroA INPUT CATEGORY", "5", 22);
  run(
      [&] {
        addTags({kSlaveRegister, kRtdLowRange, kRateRangeLow, kAnalogLowRange});
        const std::vector<std::string> added = describe(shownRows());

        // A register without units shows no unit editors.
        focusRow(0);
        EXPECT_FALSE(form().cbxKtavCatNum->isVisible());
        EXPECT_FALSE(form().chbxIncludeRate->isVisible());
        EXPECT_FALSE(form().cbxCategory->isVisible());

        // A temperature input: fixed category, no rate for temperatures.
        focusRow(1);
        EXPECT_FALSE(form().cbxCategory->isVisible());
        EXPECT_EQ(items(*form().cbxKtavCatNum), (QStringList{"K", "°C", "°F", "°R"}));
        EXPECT_EQ(form().cbxKtavCatNum->currentText(), "°C");
        EXPECT_FALSE(form().cbxKtavCatDen->isVisible());
        EXPECT_EQ(form().cbxKtavRates->x(), 82);
        EXPECT_TRUE(form().chbxIncludeRate->isVisible());
        EXPECT_FALSE(form().chbxIncludeRate->isEnabled());
        EXPECT_FALSE(form().cbxKtavRates->isVisible());
        EXPECT_EQ(form().dblblTagID->toolTip(), kRtdLowRange);

        // Moving between rows changes no row.
        focusRow(3);
        focusRow(2);
        EXPECT_EQ(describe(shownRows()), added);

        // The analog input: its category may be chosen among the analog list.
        focusRow(3);
        ASSERT_TRUE(form().cbxCategory->isVisible());
        EXPECT_EQ(form().cbxCategory->count(), 12);
        EXPECT_EQ(form().cbxCategory->currentText(), "Density (Absolute)");
        EXPECT_TRUE(form().cbxKtavCatDen->isVisible());
        EXPECT_EQ(form().cbxKtavRates->x(), 158);
        EXPECT_EQ(form().cbxKtavCatNum->currentText(), "kg");
        EXPECT_EQ(form().cbxKtavCatDen->currentText(), "m³");

        testing::chooseItem(*form().cbxKtavCatDen, 5);
        const RegisterRow density = shownRows()[3];
        EXPECT_EQ(density.unitConfig & 0x3E0, 5 << 5);
        EXPECT_EQ(gridText(3, ui::RegistersModel::Units), "kg/ft³");
        EXPECT_EQ(focusedRow(), 3);

        // Another category keeps the units word and offers its own units.
        testing::chooseText(*form().cbxCategory, "Temperature");
        const RegisterRow temperature = shownRows()[3];
        EXPECT_EQ(temperature.attributes & 0x3F, 8u);
        EXPECT_EQ(temperature.unitConfig, density.unitConfig);
        EXPECT_EQ(items(*form().cbxKtavCatNum), (QStringList{"K", "°C", "°F", "°R"}));
        EXPECT_FALSE(form().cbxKtavCatDen->isVisible());
        EXPECT_EQ(gridText(3, ui::RegistersModel::Units), "K");
      },
      true);
}

TEST_F(EditGroupTest, ATypedNameStaysWithItsRegister) {
  run(
      [&] {
        addTags({kCutoff, kLowRange});
        QLineEdit& name = *form().dbedtFWFirmwareRegisterName;
        focusRow(0);
        QTest::keyClicks(&name, "Meter A");
        // Another row focused without the edit losing its focus first.
        focusRow(1);
        EXPECT_EQ(name.text(), "");
        QTest::keyClicks(&name, "Meter B");
        // The arrow buttons take no focus: the name goes with the moved row.
        click(form().btnMoveRegisterUp);
        EXPECT_EQ(gridText(0, ui::RegistersModel::RegisterName), "Meter B");
        EXPECT_EQ(gridText(1, ui::RegistersModel::RegisterName), "Meter A");
        // Enter stores the name and leaves the dialog open.
        name.clear();
        QTest::keyClick(&name, Qt::Key_Return);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(gridText(0, ui::RegistersModel::RegisterName), "Diff Press: Config: Low Range");
        QTest::keyClicks(&name, std::string(40, 'x').c_str());
        EXPECT_EQ(name.text().size(), 32);
      },
      true);
  const std::vector<RegisterRow> rows = session->registers(group);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].fwRegisterName, std::string(32, 'x'));
  EXPECT_EQ(rows[1].fwRegisterName, "Meter A");
}

TEST_F(EditGroupTest, DefaultAllUnitsAsksFirst) {
  run(
      [&] {
        addTags({kRtdLowRange});
        testing::chooseItem(*form().cbxKtavCatNum, 2);
        EXPECT_EQ(gridText(0, ui::RegistersModel::Units), "°F");
        prompts.answers = {false};
        click(form().btnDefaultUnits);
        EXPECT_EQ(gridText(0, ui::RegistersModel::Units), "°F");
        prompts.answers = {true};
        click(form().btnDefaultUnits);
        EXPECT_EQ(gridText(0, ui::RegistersModel::Units), "°C");
        EXPECT_EQ(form().cbxKtavCatNum->currentText(), "°C");
        EXPECT_EQ(prompts.questions,
                  std::vector<QString>(2, qtText(texts::kDefaultUnitsQuestion)));
      },
      true);
}

TEST_F(EditGroupTest, TheCommandKeepsOneEditorAndItsTreeAcrossShowings) {
  QWidget parent;
  int resets = -1;
  QTimer::singleShot(0, &parent, [&] {
    auto* shown = parent.findChild<TdlgEditGroup*>();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->treeModel().isBuilt());
    resets = 0;
    QObject::connect(&shown->treeModel(), &QAbstractItemModel::modelReset, &parent, [&] { ++resets; });
    QTest::mouseClick(shown->cancelButton(), Qt::LeftButton);
  });
  EXPECT_EQ(ui::editGroupRegisters(&parent, *session, group, &prompts), 2);
  QTimer::singleShot(0, &parent, [&] {
    EXPECT_EQ(parent.findChildren<TdlgEditGroup*>().size(), 1);
    QTest::mouseClick(parent.findChild<TdlgEditGroup*>()->okButton(), Qt::LeftButton);
  });
  EXPECT_EQ(ui::editGroupRegisters(&parent, *session, group, &prompts), 1);
  // Shown again on the same catalogue: the tree was not built again.
  EXPECT_EQ(resets, 0);

  // Without a design there is nothing to edit: the failure is shown.
  session->closeDesign();
  EXPECT_EQ(ui::editGroupRegisters(&parent, *session, group, &prompts), 2);
  EXPECT_EQ(prompts.errors.size(), 1u);
}

class EditRegistersCommand : public testing::WindowTest {};

TEST_F(EditRegistersCommand, OpensTheEditorOnTheFocusedGroupAndShowsWhatOkStored) {
  ASSERT_TRUE(session->create(folder / "Plant.tvd", {"3.538", "TavroCG2", "Plant"}).succeeded());
  session->addGroup();
  const std::int64_t second = session->addGroup();
  window->show();
  clickGroup(second);
  QString shown;
  testing::whenModalShows(window.get(), [&](QWidget& modal) {
    auto* editor = qobject_cast<TdlgEditGroup*>(&modal);
    ASSERT_NE(editor, nullptr);
    shown = editor->objectName();
    const CatalogueTree& tree = editor->treeModel().tree();
    const auto node = tree.find(std::nullopt, "Low Input Cutoff");
    ASSERT_TRUE(node.has_value());
    testing::clickIndex(*editor->form().dbtlRegisters, editor->treeModel().indexOf(*node));
    QTest::mouseClick(editor->form().btnAddRegister, Qt::LeftButton);
    QTest::mouseClick(editor->okButton(), Qt::LeftButton);
  });
  choose(window->form().actEditGroup);
  EXPECT_EQ(shown, "dlgEditGroup");
  EXPECT_TRUE(prompts.errors.empty());
  ASSERT_EQ(session->registers(second).size(), 1u);
  EXPECT_EQ(window->focusedGroup(), second);
  EXPECT_EQ(window->registersModel().rowCount(), 1);
}

// Pictures of the editor at the density the run was started with (the
// 120 dpi run sets QT_FONT_DPI): a group of registers, and the panel of an
// input register whose units have a denominator.
TEST_F(EditGroupTest, Screenshots) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  QString suffix;
  const int dpi = qRound(screen->logicalDotsPerInch() * screen->devicePixelRatio());
  if (dpi != 96) suffix = QStringLiteral("-%1dpi").arg(dpi);
  if (qEnvironmentVariable("QT_ENABLE_HIGHDPI_SCALING") == "0") suffix += QStringLiteral("-unscaled");

  SessionTestAccess::settings(*session).writeInteger("TavroA INPUT CATEGORY", "5", 22);
  run(
      [&] {
        addTags({kSlaveRegister, kCutoff, kLowRange, kHighRange, kRtdLowRange, kRateRangeLow, kAnalogLowRange});
        QTest::keyClicks(form().edtSearch, "Low Range");
        click(form().btnFind);
        focusRow(1);
        EXPECT_FALSE(saveScreenshot(*dialog, "group-editor" + suffix).isEmpty());
        focusRow(6);
        EXPECT_FALSE(saveScreenshot(*dialog, "group-editor-unit-editors" + suffix).isEmpty());
      },
      false);
}

}  // namespace
}  // namespace tolvane
