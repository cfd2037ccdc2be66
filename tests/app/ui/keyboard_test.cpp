// The window on the keyboard alone: where the focus starts, how Tab,
// Shift+Tab and Ctrl+Tab take it into and out of the grids, and that every
// control the focus reaches shows plainly that it has it. Everything goes
// through key presses on the focused widget, as a user's keys do.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/model/settings/general_options.h"
#include "app/model/settings/settings_file.h"
#include "app/ui/edit_group_form.h"
#include "app/ui/models/catalogue_tree_model.h"
#include "app/ui/open_map_form.h"
#include "app/ui/options_form.h"
#include "app/ui/window_mode.h"
#include "examples/example_design.h"
#include "tests/app/ui/edge_pixels.h"
#include "tests/app/ui/user_input.h"
#include "tests/app/ui/window_fixture.h"
#include "tests/support/temp_folder.h"
#include "ui_edit_group_form.h"
#include "ui_main_form.h"
#include "ui_options_form.h"

namespace tolvane {
namespace {

using testing::qtPath;
using testing::settle;

QString focusName() {
  const QWidget* focused = QApplication::focusWidget();
  return focused != nullptr ? focused->objectName() : QStringLiteral("<none>");
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
  QWidget* focused = QApplication::focusWidget();
  ASSERT_NE(focused, nullptr);
  QTest::keyClick(focused, key, modifiers);
}

// Types the text key by key into whatever has the focus at each key (the
// first key typed on a grid's cell opens its editor, which takes the rest).
void type(const QString& text) {
  for (const QChar c : text) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClicks(focused, QString(c));
  }
}

// A key for a combo's open list.
void pressInList(Qt::Key key) {
  QWidget* list = QApplication::activePopupWidget();
  ASSERT_NE(list, nullptr) << "no list open";
  QTest::keyClick(list->focusWidget() != nullptr ? list->focusWidget() : list, key);
  // A list that closed hands the focus back on a later turn.
  settle();
}

// The window active with the keyboard focus in it, as after a user's click
// on it; the keys pressed next go to it.
void activate(QWidget& window) {
  EXPECT_TRUE(testing::activateAndWait(window)) << window.objectName().toStdString() << " never got the focus";
  settle();
}

bool differs(QRgb a, QRgb b) {
  constexpr int kSeen = 48;  // a change of colour the eye plainly sees
  return std::abs(qRed(a) - qRed(b)) >= kSeen || std::abs(qGreen(a) - qGreen(b)) >= kSeen ||
         std::abs(qBlue(a) - qBlue(b)) >= kSeen;
}

// How a control looks with and without the focus, as painted.
struct FocusLooks {
  QImage focused;
  QImage unfocused;
};

// The share of the places along the control's edge (the corners left out)
// where its outermost two pixels, as the screen shows them, change with the
// focus.
double edgeShare(const FocusLooks& looks) {
  return testing::shareOfEdge(looks.focused, [&](int x, int y) {
    return differs(looks.focused.pixel(x, y), looks.unfocused.pixel(x, y));
  });
}

// Pixels that take the focus colour with the focus.
int newlyFocusColoured(const FocusLooks& looks) {
  const QRgb focus = QApplication::palette().color(QPalette::Active, QPalette::Highlight).rgb();
  int count = 0;
  for (int y = 0; y < looks.focused.height(); ++y) {
    for (int x = 0; x < looks.focused.width(); ++x) {
      if (!differs(looks.focused.pixel(x, y), focus) && differs(looks.unfocused.pixel(x, y), focus)) ++count;
    }
  }
  return count;
}

// The control shows its focus plainly: a frame around its edge, or, on a
// check box or radio button, a frame in the focus colour around its text.
void expectFocusShown(QWidget& control, const FocusLooks& looks) {
  const std::string name = control.objectName().toStdString();
  ASSERT_EQ(looks.focused.size(), looks.unfocused.size()) << name;
  if (qobject_cast<QCheckBox*>(&control) != nullptr || qobject_cast<QRadioButton*>(&control) != nullptr) {
    const auto& button = static_cast<QAbstractButton&>(control);
    const double textWidth = button.fontMetrics().horizontalAdvance(button.text()) * looks.focused.devicePixelRatio();
    EXPECT_GE(newlyFocusColoured(looks), 1.6 * textWidth) << name;
    return;
  }
  EXPECT_GE(edgeShare(looks), 0.9) << name;
}

QImage picture(QWidget& control) { return control.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// A cell editor, or a part of a grid.
bool insideItemView(const QWidget& widget) {
  for (const QWidget* above = widget.parentWidget(); above != nullptr; above = above->parentWidget()) {
    if (qobject_cast<const QAbstractItemView*>(above) != nullptr) return true;
  }
  return false;
}

// Goes round the window with Tab from the focused control until the focus
// is back there: every control the focus meets is shown, shows its focus
// plainly, and is named in the order met. Cell editors the focus visits
// inside a grid are left out.
QStringList tabRound(int maximumPresses = 400) {
  QWidget* start = QApplication::focusWidget();
  QStringList met;
  if (start == nullptr) return met;
  for (int presses = 0; presses < maximumPresses; ++presses) {
    QWidget* control = QApplication::focusWidget();
    const bool inGrid = insideItemView(*control);
    FocusLooks looks;
    if (!inGrid) {
      EXPECT_TRUE(control->isVisible() && control->width() > 0 && control->height() > 0)
          << control->objectName().toStdString();
      looks.focused = picture(*control);
    }
    press(Qt::Key_Tab);
    if (!inGrid && QApplication::focusWidget() != control) {
      met << control->objectName();
      looks.unfocused = picture(*control);
      expectFocusShown(*control, looks);
    }
    // Round once the focus came back from elsewhere (a grid of cells
    // gives it to its own editors first).
    if (QApplication::focusWidget() == start &&
        std::any_of(met.begin(), met.end(), [&](const QString& name) { return name != start->objectName(); })) {
      return met;
    }
  }
  ADD_FAILURE() << "Tab did not come round to " << start->objectName().toStdString() << " after " << maximumPresses
                << " presses; it met " << met.join(QLatin1Char(' ')).toStdString();
  return met;
}

class KeyboardTest : public testing::WindowTest {
 protected:
  // Focuses the first group whose register size can be changed, with a
  // click on its row: every kind of group editor then takes the focus.
  void clickChangeableGroup() {
    QTableView& groups = *form().grdTVBlocks;
    for (int row = 0; row < groups.model()->rowCount(); ++row) {
      testing::clickRow(groups, row);
      if (form().cbDataType->isEnabled()) return;
    }
    FAIL() << "no group's register size can be changed";
  }
};

// With a design named on the command line the window opens in the groups
// grid, not on the target button above it; and so it does without one.
TEST_F(KeyboardTest, TheWindowStartsInTheGroupsGrid) {
  activate(*window);
  EXPECT_EQ(focusName(), "grdTVBlocks");

  // A window of its own, which opens the design once it shows, as the
  // program does.
  window.reset();
  window = std::make_unique<ui::TMainForm>(*session);
  window->setPrompts(&prompts);
  window->show();
  const std::filesystem::path file = folder / "NorthField.tvd";
  example::createExampleDesign(file, "3.538", "TavroCG2");
  openCommandLineDesign(*window, {file.string()});
  ASSERT_TRUE(session->state().databaseOpen);
  activate(*window);
  EXPECT_EQ(focusName(), "grdTVBlocks");
}

// Tab goes round every control of the window in reading order, each
// showing its focus; no hidden stop lies between them (the scrolled pane
// of the group editors is none).
TEST_F(KeyboardTest, TabGoesRoundTheMainWindowAndEveryControlShowsItsFocus) {
  openExample();
  activate(*window);
  clickChangeableGroup();
  ASSERT_EQ(focusName(), "grdTVBlocks");
  EXPECT_EQ(tabRound(), (QStringList{"grdTVBlocks", "medtStartingAddress", "dbedtRegisterName", "cbDataType",
                                     "btnAddBlock", "btnDeleteBlock", "grdTVRegisters", "btnLoadFile",
                                     "btnGenerateManual", "btnGenerate", "btnExit", "btnUpgradeVersion"}));
}

// The grids of whole rows give the focus up at once, in both directions,
// and keep their current row.
TEST_F(KeyboardTest, TabAndCtrlTabLeaveTheMainWindowsGrids) {
  openExample();
  activate(*window);
  const struct {
    const char* grid;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* next;
  } cases[] = {
      {"grdTVBlocks", Qt::Key_Tab, {}, "medtStartingAddress"},
      {"grdTVBlocks", Qt::Key_Backtab, Qt::ShiftModifier, "btnUpgradeVersion"},
      {"grdTVBlocks", Qt::Key_Tab, Qt::ControlModifier, "medtStartingAddress"},
      {"grdTVBlocks", Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, "btnUpgradeVersion"},
      {"grdTVRegisters", Qt::Key_Tab, {}, "btnLoadFile"},
      {"grdTVRegisters", Qt::Key_Tab, Qt::ShiftModifier, "btnDeleteBlock"},
      {"grdTVRegisters", Qt::Key_Tab, Qt::ControlModifier, "btnLoadFile"},
      {"grdTVRegisters", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, "btnDeleteBlock"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.grid) + " key " + std::to_string(c.key) + " modifiers " +
                 std::to_string(c.modifiers.toInt()));
    auto& grid = *window->findChild<QTableView*>(QLatin1String(c.grid));
    testing::clickRow(grid, 1);
    ASSERT_EQ(focusName(), c.grid);
    const int row = grid.currentIndex().row();
    press(c.key, c.modifiers);
    EXPECT_EQ(focusName(), c.next);
    EXPECT_EQ(grid.currentIndex().row(), row);
  }
}

// The register-group editor: its grid of whole rows gives the focus up at
// once, and Tab goes round the whole dialog, each control showing its focus.
TEST_F(KeyboardTest, TheGroupEditorsGridLetsTabOnAndEveryControlShowsItsFocus) {
  openExample();
  activate(*window);
  bool shown = false;
  testing::whenModalShows(window.get(), [&](QWidget& modal) {
    auto* editor = qobject_cast<ui::TdlgEditGroup*>(&modal);
    ASSERT_NE(editor, nullptr);
    shown = true;
    activate(*editor);
    QTableView& grid = *editor->form().grdTVRegisters;
    const std::pair<Qt::KeyboardModifiers, const char*> cases[] = {
        {{}, "btnDefaultUnits"},
        {Qt::ShiftModifier, "btnAddRegister"},
        {Qt::ControlModifier, "btnDefaultUnits"},
        {Qt::ControlModifier | Qt::ShiftModifier, "btnAddRegister"},
    };
    for (const auto& [modifiers, next] : cases) {
      testing::clickRow(grid, 0);
      ASSERT_EQ(focusName(), "grdTVRegisters");
      press(Qt::Key_Tab, modifiers);
      EXPECT_EQ(focusName(), next) << modifiers.toInt();
    }
    const QStringList met = tabRound();
    for (const char* name : {"edtSearch", "btnFind", "dbtlRegisters", "btnExpandAll", "btnCollapseAll",
                             "btnAddRegister", "grdTVRegisters", "btnDefaultUnits", "dbedtFWFirmwareRegisterName",
                             "btnOK", "btnCancel"}) {
      EXPECT_TRUE(met.contains(QLatin1String(name))) << name << " in " << met.join(' ').toStdString();
    }
    EXPECT_TRUE(std::any_of(met.begin(), met.end(), [&](const QString& name) {
      return qobject_cast<QComboBox*>(editor->findChild<QWidget*>(name)) != nullptr;
    })) << "no unit or category chooser in " << met.join(' ').toStdString();
    QTest::keyClick(editor, Qt::Key_Escape);
  });
  // The example's group of measurements, whose registers have units.
  QTableView& groups = *form().grdTVBlocks;
  for (int row = 0; row < groups.model()->rowCount(); ++row) {
    if (groups.model()->index(row, 1).data().toString().contains(QStringLiteral("Measurement"))) {
      testing::clickRow(groups, row);
    }
  }
  form().btnLoadFile->setFocus(Qt::TabFocusReason);
  press(Qt::Key_Space);
  EXPECT_TRUE(shown);
}

// The rowids of a group's registers, in their order in the design.
std::vector<std::int64_t> registerOrder(DesignSession& session, std::int64_t blockId) {
  std::vector<std::int64_t> order;
  for (const RegisterRow& row : session.registers(blockId)) order.push_back(row.rowId);
  return order;
}

// Move Down at the last register and Move Up at the first leave the focus
// in the register grid: the Space the user goes on pressing neither
// presses OK (storing the edit) nor Delete (asking to delete the
// register). Enter then accepts, and the design holds the move.
TEST_F(KeyboardTest, AMoveButtonItsMoveDisablesLeavesTheFocusInTheRegisterGrid) {
  openExample();
  activate(*window);
  // The example's group of measurements, whose registers have units.
  QTableView& groups = *form().grdTVBlocks;
  for (int row = 0; row < groups.model()->rowCount(); ++row) {
    if (groups.model()->index(row, 1).data().toString().contains(QStringLiteral("Measurement"))) {
      testing::clickRow(groups, row);
      break;
    }
  }
  ASSERT_TRUE(window->focusedGroup().has_value());
  const std::int64_t group = *window->focusedGroup();
  const struct {
    const char* button;
    bool down;
  } cases[] = {{"btnMoveRegisterDown", true}, {"btnMoveRegisterUp", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    activate(*window);
    const std::vector<std::int64_t> before = registerOrder(*session, group);
    ASSERT_GE(before.size(), 3u);
    // Second to last down to the end; second up to the top.
    const std::size_t from = c.down ? before.size() - 2 : 1;
    std::vector<std::int64_t> moved = before;
    std::swap(moved[from], moved[c.down ? from + 1 : from - 1]);
    bool shown = false;
    testing::whenModalShows(window.get(), [&](QWidget& modal) {
      auto* editor = qobject_cast<ui::TdlgEditGroup*>(&modal);
      ASSERT_NE(editor, nullptr);
      shown = true;
      activate(*editor);
      testing::clickRow(*editor->form().grdTVRegisters, static_cast<int>(from));
      // The Tabs go where the focus is: in the editor, once it is active.
      ASSERT_TRUE(testing::waitForFocus(*editor->form().grdTVRegisters)) << focusName().toStdString();
      for (int presses = 0; focusName() != c.button && presses < 60; ++presses) press(Qt::Key_Tab);
      ASSERT_EQ(focusName(), c.button);
      press(Qt::Key_Space);
      EXPECT_EQ(focusName(), "grdTVRegisters");
      press(Qt::Key_Space);
      EXPECT_TRUE(editor->isVisible());
      EXPECT_TRUE(prompts.questions.empty());
      EXPECT_EQ(registerOrder(*session, group), before);  // nothing stored yet
      press(Qt::Key_Return);
    });
    form().btnLoadFile->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Space);
    ASSERT_TRUE(shown);
    EXPECT_EQ(registerOrder(*session, group), moved);
  }
}

// A button of the main window that its own command disables leaves the
// focus in the groups grid, not on the next button: Delete Group at the
// last group, Add Group at the 128th. The next Space asks nothing and
// changes nothing.
TEST_F(KeyboardTest, AButtonItsCommandDisablesLeavesTheFocusInTheGroupsGrid) {
  const struct {
    const char* button;
    int groups;
    int groupsAfter;
  } cases[] = {{"btnDeleteBlock", 1, 0}, {"btnAddBlock", 127, 128}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    const std::filesystem::path file = folder / (std::string(c.button) + ".tvd");
    {
      DesignSession maker(tavroxRegistersLibrary(), folder / "maker.INI");
      ASSERT_TRUE(maker.create(file, {"3.538", "TavroCG2", "Plant"}).succeeded());
      for (int group = 0; group < c.groups; ++group) maker.addGroup();
    }
    ASSERT_TRUE(window->openDesignFile(qtPath(file)));
    activate(*window);
    prompts.questions.clear();
    prompts.answers = {true};
    auto& button = *window->findChild<QWidget*>(QLatin1String(c.button));
    button.setFocus(Qt::TabFocusReason);
    press(Qt::Key_Space);
    ASSERT_EQ(session->groupCount(), static_cast<std::size_t>(c.groupsAfter));
    EXPECT_FALSE(button.isEnabled());
    EXPECT_EQ(focusName(), "grdTVBlocks");
    const std::size_t asked = prompts.questions.size();
    press(Qt::Key_Space);
    EXPECT_EQ(prompts.questions.size(), asked);
    EXPECT_EQ(session->groupCount(), static_cast<std::size_t>(c.groupsAfter));
  }
}

// The same with the question in its own box, answered with Enter: the
// window gets its focus back only after the box has gone, when the group is
// deleted already and its button disabled.
TEST_F(KeyboardTest, DeletingTheLastGroupAnsweredInItsBoxLeavesTheFocusInTheGroupsGrid) {
  const std::filesystem::path file = folder / "One group.tvd";
  {
    DesignSession maker(tavroxRegistersLibrary(), folder / "maker.INI");
    ASSERT_TRUE(maker.create(file, {"3.538", "TavroCG2", "Plant"}).succeeded());
    maker.addGroup();
  }
  ASSERT_TRUE(window->openDesignFile(qtPath(file)));
  window->setPrompts(nullptr);
  activate(*window);
  QString asked;
  testing::whenModalShows(window.get(), [&](QWidget& box) {
    asked = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
    EXPECT_TRUE(testing::waitForActive(box));
    QTest::keyClick(box.focusWidget() != nullptr ? box.focusWidget() : &box, Qt::Key_Return);
  });
  form().btnDeleteBlock->setFocus(Qt::TabFocusReason);
  press(Qt::Key_Space);
  EXPECT_FALSE(asked.isEmpty());
  ASSERT_EQ(session->groupCount(), 0u);
  // The window gets its focus back (no window manager here to give it).
  activate(*window);
  EXPECT_EQ(focusName(), "grdTVBlocks");
  EXPECT_FALSE(testing::saveScreenshot(*window, "main-window-last-group-deleted").isEmpty());
}

// Likewise in the group editor: Delete Register at its last register,
// answered in its box, leaves the focus in the register grid, not on OK.
TEST_F(KeyboardTest, DeletingTheLastRegisterAnsweredInItsBoxLeavesTheFocusInTheRegisterGrid) {
  ASSERT_TRUE(session->create(folder / "Plant.tvd", {"3.538", "TavroCG2", "Plant"}).succeeded());
  const std::int64_t group = session->addGroup();
  window->setPrompts(nullptr);
  activate(*window);
  QString focusAfter;
  bool stillOpen = false;
  testing::whenModalShows(window.get(), [&](QWidget& modal) {
    auto* editor = qobject_cast<ui::TdlgEditGroup*>(&modal);
    ASSERT_NE(editor, nullptr);
    activate(*editor);
    const CatalogueTree& tree = editor->treeModel().tree();
    const auto node = tree.find(std::nullopt, "Low Input Cutoff");
    ASSERT_TRUE(node.has_value());
    testing::clickIndex(*editor->form().dbtlRegisters, editor->treeModel().indexOf(*node));
    QTest::mouseClick(editor->form().btnAddRegister, Qt::LeftButton);
    for (int presses = 0; focusName() != "btnDeleteRegister" && presses < 60; ++presses) press(Qt::Key_Tab);
    ASSERT_EQ(focusName(), "btnDeleteRegister");
    testing::whenModalShows(editor, [](QWidget& box) {
      EXPECT_TRUE(testing::waitForActive(box));
      QTest::keyClick(box.focusWidget() != nullptr ? box.focusWidget() : &box, Qt::Key_Return);
    });
    press(Qt::Key_Space);
    activate(*editor);
    focusAfter = focusName();
    // The next Space the user meant for Delete presses nothing.
    press(Qt::Key_Space);
    stillOpen = editor->isVisible();
    QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
  });
  form().btnLoadFile->setFocus(Qt::TabFocusReason);
  press(Qt::Key_Space);
  EXPECT_EQ(focusAfter, "grdTVRegisters");
  EXPECT_TRUE(stillOpen);
  EXPECT_TRUE(session->registers(group).empty());
}

// After every open the user goes on in the groups grid, though the last
// command was started from Create Manual Only or Create Map & Manual.
TEST_F(KeyboardTest, EveryOpenLeavesTheFocusInTheGroupsGrid) {
  const std::filesystem::path example = openExample();
  const std::filesystem::path second = folder / "Second.tvd";
  example::createExampleDesign(second, "3.538", "TavroCG2");
  activate(*window);
  const struct {
    const char* open;
    const char* lastButton;
    std::function<void()> run;
    std::filesystem::path opened;
  } cases[] = {
      {"Open Database", "btnGenerateManual",
       [&] {
         prompts.files = {qtPath(second)};
         choose(form().actOpenFile);
       },
       second},
      {"a recent file", "btnGenerate",
       [&] {
         for (QAction* entry : form().MRUListFiles->actions()) {
           if (entry->data().toString() == qtPath(example)) testing::chooseCommand(*window, *entry);
         }
       },
       example},
      {"New from Existing", "btnGenerateManual",
       [&] {
         prompts.files = {qtPath(second), qtPath(folder / "Copy.tvd")};
         choose(form().actOpenCopy);
       },
       folder / "Copy.tvd"},
      {"New Database", "btnGenerate",
       [&] {
         prompts.dialogAnswers.push_back(testing::answerDialog<ui::TdlgOpenMap>(
             [](ui::TdlgOpenMap& dialog) { QTest::keyClicks(dialog.focusWidget(), "Plant"); }));
         prompts.files = {qtPath(folder / "Plant.tvd")};
         choose(form().actCreateFile);
       },
       folder / "Plant.tvd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.open);
    activate(*window);
    // The command last used, its file chooser cancelled.
    auto& button = *window->findChild<QWidget*>(QLatin1String(c.lastButton));
    button.setFocus(Qt::TabFocusReason);
    prompts.files.clear();
    press(Qt::Key_Space);
    ASSERT_EQ(focusName(), c.lastButton);
    c.run();
    // The window active again, as after its menu and dialogs.
    activate(*window);
    EXPECT_EQ(session->state().databasePath, c.opened.string());
    EXPECT_EQ(focusName(), "grdTVBlocks");
  }
  EXPECT_TRUE(prompts.errors.empty());
}

// A refused starting address keeps the user in the address field with the
// refused text selected for correction, and the design keeps the group's
// address; the corrected address is stored, and Tab then goes on.
TEST_F(KeyboardTest, ARefusedStartingAddressKeepsTheFocusInTheAddressField) {
  openExample();
  activate(*window);
  const std::vector<GroupRow> groups = session->groups();
  ASSERT_GE(groups.size(), 2u);
  clickChangeableGroup();
  const std::int64_t group = *window->focusedGroup();
  const auto addressOf = [&](std::int64_t blockId) {
    for (const GroupRow& row : session->groups()) {
      if (row.blockId == blockId) return row.startingAddress;
    }
    return std::int64_t{-1};
  };
  const std::int64_t before = addressOf(group);
  const std::int64_t taken = groups[0].blockId != group ? groups[0].startingAddress : groups[1].startingAddress;
  press(Qt::Key_Tab);
  ASSERT_EQ(focusName(), "medtStartingAddress");
  type(QString::number(taken));
  press(Qt::Key_Tab);
  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_EQ(focusName(), "medtStartingAddress");
  EXPECT_EQ(form().medtStartingAddress->selectedText(), QString::number(taken));
  EXPECT_EQ(addressOf(group), before);

  type(QStringLiteral("64100"));
  press(Qt::Key_Tab);
  EXPECT_EQ(prompts.errors.size(), 1u);
  EXPECT_EQ(addressOf(group), 64100);
  EXPECT_EQ(focusName(), "dbedtRegisterName");
}

class OptionsKeyboardTest : public KeyboardTest {
 protected:
  void SetUp() override {
    KeyboardTest::SetUp();
    openExample();
    dialog = std::make_unique<ui::TdlgOptionsForm>(*session, window.get());
    dialog->setUnitChangesVisible(true);
    activate(*dialog);
  }
  void TearDown() override {
    dialog.reset();
    KeyboardTest::TearDown();
  }

  Ui::TdlgOptionsForm& content() { return dialog->form(); }
  // The focus is in the grid, on the grid itself or in a cell's editor.
  bool focusIn(QTableView& grid) {
    QWidget* focused = QApplication::focusWidget();
    return focused == &grid || grid.isAncestorOf(focused);
  }
  // A cell editor shows on the grid.
  static bool editorOpen(QTableView& grid) {
    for (QWidget* child : grid.viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (child->isVisible()) return true;
    }
    return false;
  }
  std::filesystem::path settingsFile() const { return folder / "Tolvane.INI"; }
  std::string stored(const char* section, int key) {
    return SettingsFile(settingsFile()).readString(section, std::to_string(key), "");
  }
  // The dialog shows afresh, from the settings file, and has the focus.
  void showAgain() {
    dialog->hide();
    activate(*dialog);
  }
  // The cell reached with the keys from the grid's first cell.
  static void goToCell(QTableView& grid, int row, int column) {
    grid.setFocus(Qt::TabFocusReason);
    press(Qt::Key_Home, Qt::ControlModifier);
    for (int down = 0; down < row; ++down) press(Qt::Key_Down);
    for (int moves = 0; grid.currentIndex().column() < column && moves < grid.model()->columnCount(); ++moves) {
      press(Qt::Key_Right);
    }
  }
  // The dialog was closed with Cancel and the settings file is as it was.
  void expectCancelledWithNothingStored(const std::string& settingsBefore) {
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), ui::TDlgEditorBaseForm::Cancel);
    EXPECT_EQ(testing::readBytes(settingsFile()), settingsBefore);
  }

  std::unique_ptr<ui::TdlgOptionsForm> dialog;
};

// Tab moves from cell to cell, an open editor included, but past the last
// cell it moves on, and before the first cell Shift+Tab moves back; Ctrl+Tab
// and Ctrl+Shift+Tab move on from any cell.
TEST_F(OptionsKeyboardTest, TabGoesThroughTheCellsAndThenOnCtrlTabAtOnce) {
  QTableView& units = *content().grdKtavCategories;
  QTableView& inputs = *content().grdInputCategories;
  ASSERT_EQ(focusName(), "grdKtavCategories");
  ASSERT_EQ(units.currentIndex(), units.model()->index(0, 1));
  press(Qt::Key_Tab);
  EXPECT_TRUE(focusIn(units)) << focusName().toStdString();
  EXPECT_EQ(units.currentIndex(), units.model()->index(0, 2));

  const struct {
    QTableView* grid;
    Qt::Key move;  // Ctrl with it: to a corner of the grid
    Qt::KeyboardModifiers modifiers;
    const char* next;
  } cases[] = {
      {&units, Qt::Key_End, {}, "bedtDataDir"},
      {&units, Qt::Key_Home, Qt::ShiftModifier, "btnKtavDefaultImperial"},
      {&units, Qt::Key_Down, Qt::ControlModifier, "bedtDataDir"},
      {&units, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier, "btnKtavDefaultImperial"},
      {&inputs, Qt::Key_End, {}, "ckbxSaveManual"},
      {&inputs, Qt::Key_Home, Qt::ShiftModifier, "bedtMapDirButton"},
      {&inputs, Qt::Key_Down, Qt::ControlModifier, "ckbxSaveManual"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.grid->objectName().toStdString() + " to " + c.next);
    c.grid->setFocus(Qt::TabFocusReason);
    // Ctrl+End / Ctrl+Home: the last or the first cell; Down: a cell between.
    press(c.move, c.move == Qt::Key_Down ? Qt::KeyboardModifiers() : Qt::ControlModifier);
    ASSERT_TRUE(focusIn(*c.grid)) << focusName().toStdString();
    const QModelIndex current = c.grid->currentIndex();
    press(Qt::Key_Tab, c.modifiers);
    EXPECT_EQ(focusName(), c.next);
    // Left with its current cell, and with no editor left open behind.
    EXPECT_EQ(c.grid->currentIndex().row(), current.row());
    EXPECT_EQ(c.grid->currentIndex().column(), current.column());
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(c.grid->viewport()->findChildren<QComboBox*>().isEmpty());
  }
}

// A user on the keyboard alone makes a change and reaches OK, and on the
// way every control shows its focus.
TEST_F(OptionsKeyboardTest, TheKeyboardReachesOkAndEveryControlShowsItsFocus) {
  const QStringList met = tabRound();
  for (const char* name : {"grdKtavCategories", "bedtDataDir", "bedtDataDirButton", "bedtMapDir",
                           "bedtMapDirButton", "grdInputCategories", "ckbxSaveManual",
                           "btnCancel", "rbtnApplyToNew", "btnKtavDefaultMetric", "btnKtavDefaultImperial"}) {
    EXPECT_TRUE(met.contains(QLatin1String(name))) << name << " in " << met.join(' ').toStdString();
  }
  // "Apply to All Registers" by the arrow key, then Tab on to OK, through
  // the cells of both grids.
  content().rbtnApplyToNew->setFocus(Qt::TabFocusReason);
  press(Qt::Key_Down);
  ASSERT_TRUE(content().rbtnApplyToAll->isChecked());
  ASSERT_TRUE(dialog->okButton()->isEnabled());
  for (int presses = 0; focusName() != "btnOK" && presses < 400; ++presses) press(Qt::Key_Tab);
  EXPECT_EQ(focusName(), "btnOK");
}

// The keys that move go from cell to cell in both grids and change no
// value: no editor opens on the way, and the keys of the first try of
// this dialog (Down, Down, Ctrl+Tab, Enter) close it with Cancel, the
// settings file as it was.
TEST_F(OptionsKeyboardTest, MovingThroughTheGridsChangesNoValue) {
  QTableView& units = *content().grdKtavCategories;
  QTableView& inputs = *content().grdInputCategories;
  const std::string before = testing::readBytes(settingsFile());
  const std::pair<Qt::Key, Qt::KeyboardModifiers> moves[] = {
      {Qt::Key_Down, {}},     {Qt::Key_Down, {}},     {Qt::Key_Right, {}},  {Qt::Key_Down, {}},
      {Qt::Key_Left, {}},     {Qt::Key_Up, {}},       {Qt::Key_PageDown, {}}, {Qt::Key_PageUp, {}},
      {Qt::Key_Tab, {}},      {Qt::Key_Down, {}},     {Qt::Key_Backtab, Qt::ShiftModifier}, {Qt::Key_Right, {}},
      {Qt::Key_Right, {}},    {Qt::Key_Down, {}},     {Qt::Key_End, {}},    {Qt::Key_Home, {}},
      {Qt::Key_Down, {}},     {Qt::Key_Right, {}},
  };
  for (QTableView* grid : {&units, &inputs}) {
    SCOPED_TRACE(grid->objectName().toStdString());
    if (grid == &inputs) grid->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(focusIn(*grid)) << focusName().toStdString();
    int moved = 0;
    for (const auto& [key, modifiers] : moves) {
      const QModelIndex before = grid->currentIndex();
      press(key, modifiers);
      SCOPED_TRACE("key " + std::to_string(key));
      EXPECT_EQ(focusName(), grid->objectName());
      EXPECT_FALSE(editorOpen(*grid));
      if (grid->currentIndex() != before) ++moved;
    }
    EXPECT_GE(moved, 12);
    EXPECT_FALSE(dialog->options().changed());
    EXPECT_FALSE(dialog->okButton()->isEnabled());
  }
  // A first try's keys: the first Down moves, and so does the second.
  goToCell(units, 0, 1);
  ASSERT_EQ(units.currentIndex(), units.model()->index(0, 1));
  press(Qt::Key_Down);
  press(Qt::Key_Down);
  EXPECT_EQ(units.currentIndex(), units.model()->index(2, 1));
  press(Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(focusName(), "bedtDataDir");
  press(Qt::Key_Return);
  expectCancelledWithNothingStored(before);
}

// A value changes once the user opens the cell's editor with a key and
// chooses there; Enter keeps the choice and Enter again presses OK, which
// stores it. Each way changes the numerator of its own units row to the
// next unit.
TEST_F(OptionsKeyboardTest, AValueChangesOnlyInTheEditorTheUserOpens) {
  QTableView& units = *content().grdKtavCategories;
  const struct {
    const char* how;
    std::function<void(const QString& next)> choose;
  } ways[] = {
      {"F2, Down, Enter",
       [](const QString&) {
         press(Qt::Key_F2);
         press(Qt::Key_Down);
         press(Qt::Key_Return);
       }},
      {"F2, Down, Tab (on to the next cell, its editor closed)",
       [](const QString&) {
         press(Qt::Key_F2);
         press(Qt::Key_Down);
         press(Qt::Key_Tab);
       }},
      {"Space opens the list, Down, Enter",
       [](const QString&) {
         press(Qt::Key_Space);
         pressInList(Qt::Key_Down);
         pressInList(Qt::Key_Return);
         press(Qt::Key_Return);
       }},
      {"Alt+Down opens the list, Down, Enter",
       [](const QString&) {
         press(Qt::Key_Down, Qt::AltModifier);
         pressInList(Qt::Key_Down);
         pressInList(Qt::Key_Return);
         press(Qt::Key_Return);
       }},
      {"F4 opens the list, Down, Enter",
       [](const QString&) {
         press(Qt::Key_F4);
         pressInList(Qt::Key_Down);
         pressInList(Qt::Key_Return);
         press(Qt::Key_Return);
       }},
      {"typing the unit's name, Enter",
       [](const QString& next) {
         type(next);
         press(Qt::Key_Return);
       }},
  };
  int row = 0;
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    // The next row whose units offer another numerator.
    do {
      ++row;
    } while (GeneralOptions::numeratorItems(static_cast<std::size_t>(row)).size() < 2);
    const auto category = static_cast<std::size_t>(row);
    const UnitDefaultsRow before = dialog->options().unitDefaults(category);
    const std::vector<std::string> items = GeneralOptions::numeratorItems(category);
    const int next = (dialog->options().numeratorIndex(category) + 1) % static_cast<int>(items.size());
    ASSERT_GT(next, 0) << "the last unit is the stored one";
    UnitDefaultsRow expected = before;
    expected.numerator = next;

    ASSERT_EQ(focusName(), "grdKtavCategories");
    for (int down = 0; down < row; ++down) press(Qt::Key_Down);
    ASSERT_EQ(units.currentIndex(), units.model()->index(row, 1));
    ASSERT_FALSE(dialog->options().changed());
    way.choose(QString::fromStdString(items[static_cast<std::size_t>(next)]));
    settle();
    EXPECT_FALSE(editorOpen(units));
    EXPECT_EQ(focusName(), "grdKtavCategories");
    EXPECT_EQ(dialog->options().unitDefaults(category), expected);
    EXPECT_TRUE(dialog->okButton()->isDefault());
    // Enter in the grid presses OK.
    press(Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), ui::TDlgEditorBaseForm::Ok);
    EXPECT_EQ(stored("TavroK UNITS", row), std::to_string(unitConfigFromDefaults(expected)));
    showAgain();
  }
}

// Escape closes an open editor with the value the cell had, and leaves the
// dialog open; the next Escape closes the dialog, which stores nothing.
TEST_F(OptionsKeyboardTest, EscapeClosesTheEditorWithTheValueTheCellHad) {
  QTableView& units = *content().grdKtavCategories;
  QTableView& inputs = *content().grdInputCategories;
  const std::string before = testing::readBytes(settingsFile());
  const struct {
    QTableView* grid;
    int row;
    int column;
    std::function<void()> edit;
  } cases[] = {
      {&units, 1, 1, [] { press(Qt::Key_Down); }},
      {&units, 1, 2, [] { press(Qt::Key_Up); }},
      {&units, 22, 1, [] { press(Qt::Key_Tab); press(Qt::Key_Down); }},  // the denominator
      {&inputs, 4, 1, [] { type("Tank level"); }},
      {&inputs, 8, 2, [] { press(Qt::Key_Down); }},
      {&inputs, 8, 3, [] { press(Qt::Key_Down); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.grid->objectName().toStdString() + " " + std::to_string(c.row) + "," + std::to_string(c.column));
    goToCell(*c.grid, c.row, c.column);
    const QModelIndex cell = c.grid->currentIndex();
    ASSERT_EQ(cell, c.grid->model()->index(c.row, c.column));
    const QString text = cell.data().toString();
    press(Qt::Key_F2);
    ASSERT_TRUE(editorOpen(*c.grid));
    c.edit();
    press(Qt::Key_Escape);
    settle();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(editorOpen(*c.grid));
    EXPECT_EQ(focusName(), c.grid->objectName());
    EXPECT_EQ(cell.data().toString(), text);
    EXPECT_FALSE(dialog->options().changed());
    EXPECT_FALSE(dialog->okButton()->isEnabled());
  }
  press(Qt::Key_Escape);
  expectCancelledWithNothingStored(before);
}

// The name of an input is typed into the editor F2 (or typing itself)
// opens; Enter or Tab keeps it, and OK stores it.
TEST_F(OptionsKeyboardTest, AnInputNameIsTypedIntoItsOpenedEditor) {
  QTableView& inputs = *content().grdInputCategories;
  goToCell(inputs, 1, 1);
  ASSERT_EQ(inputs.currentIndex(), inputs.model()->index(1, 1));
  // Typing opens the editor with the keys typed in place of the name.
  type("Line pressure");
  ASSERT_TRUE(editorOpen(inputs));
  press(Qt::Key_Return);
  settle();
  EXPECT_FALSE(editorOpen(inputs));
  press(Qt::Key_Down);
  press(Qt::Key_F2);
  press(Qt::Key_End);
  type(" (meter run)");
  // Tab keeps the name and goes on to the category, whose chooser stays
  // closed: the arrows go on moving.
  press(Qt::Key_Tab);
  settle();
  EXPECT_FALSE(editorOpen(inputs));
  EXPECT_EQ(inputs.currentIndex(), inputs.model()->index(2, 2));
  press(Qt::Key_Down);
  EXPECT_EQ(inputs.currentIndex(), inputs.model()->index(3, 2));
  EXPECT_EQ(dialog->options().inputCategory(3), GeneralOptions().inputCategory(3));
  ASSERT_TRUE(dialog->okButton()->isDefault());
  press(Qt::Key_Return);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(stored("TavroA INPUT NAME", 2), "Line pressure");
  EXPECT_EQ(stored("TavroA INPUT NAME", 3), GeneralOptions().inputName(3) + " (meter run)");
}

// The folder choosers are stops of the tab order, each after its folder,
// and Space on one chooses the folder that OK stores.
TEST_F(OptionsKeyboardTest, TheFolderChoosersTakeTheFocusAndSpaceChooses) {
  dialog->setFolderChooser([](QWidget*, const QString&) { return QStringLiteral("/srv/tolvane/designs"); });
  content().grdKtavCategories->setFocus(Qt::TabFocusReason);
  press(Qt::Key_Tab, Qt::ControlModifier);
  ASSERT_EQ(focusName(), "bedtDataDir");
  press(Qt::Key_Tab);
  ASSERT_EQ(focusName(), "bedtDataDirButton");
  press(Qt::Key_Space);
  EXPECT_EQ(content().bedtDataDir->text(), "/srv/tolvane/designs/");
  press(Qt::Key_Tab);
  EXPECT_EQ(focusName(), "bedtMapDir");
  press(Qt::Key_Tab);
  EXPECT_EQ(focusName(), "bedtMapDirButton");
  press(Qt::Key_Tab);
  EXPECT_EQ(focusName(), "grdInputCategories");
  press(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(focusName(), "bedtMapDirButton");
  for (int presses = 0; focusName() != "btnOK" && presses < 200; ++presses) press(Qt::Key_Tab);
  ASSERT_EQ(focusName(), "btnOK");
  press(Qt::Key_Space);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(SettingsFile(settingsFile()).readString("Common", "ConfigurationsDirectory", ""), "/srv/tolvane/designs/");
}

}  // namespace
}  // namespace tolvane
