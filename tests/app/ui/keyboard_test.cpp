// The window on the keyboard alone: where the focus starts, how Tab,
// Shift+Tab and Ctrl+Tab take it into and out of the grids, and that every
// control the focus reaches shows plainly that it has it. Everything goes
// through key presses on the focused widget, as a user's keys do.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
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

#include "app/ui/edit_group_form.h"
#include "app/ui/options_form.h"
#include "app/ui/window_mode.h"
#include "examples/example_design.h"
#include "tests/app/ui/user_input.h"
#include "tests/app/ui/window_fixture.h"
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

void activate(QWidget& window) {
  window.show();
  window.activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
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
  const QImage& a = looks.focused;
  const QImage& b = looks.unfocused;
  const int corner = static_cast<int>(std::ceil(4 * a.devicePixelRatio()));
  const int depth = static_cast<int>(std::ceil(2 * a.devicePixelRatio()));
  int changed = 0;
  int total = 0;
  // (x, y) on the edge, (dx, dy) one device pixel inwards.
  const auto count = [&](int x, int y, int dx, int dy) {
    ++total;
    for (int d = 0; d < depth; ++d) {
      if (differs(a.pixel(x + d * dx, y + d * dy), b.pixel(x + d * dx, y + d * dy))) {
        ++changed;
        return;
      }
    }
  };
  for (int x = corner; x < a.width() - corner; ++x) {
    count(x, 0, 0, 1);
    count(x, a.height() - 1, 0, -1);
  }
  for (int y = corner; y < a.height() - corner; ++y) {
    count(0, y, 1, 0);
    count(a.width() - 1, y, -1, 0);
  }
  return total > 0 ? static_cast<double>(changed) / total : 0;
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
      {&inputs, Qt::Key_Home, Qt::ShiftModifier, "bedtMapDir"},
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
  for (const char* name : {"grdKtavCategories", "bedtDataDir", "bedtMapDir", "grdInputCategories", "ckbxSaveManual",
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

}  // namespace
}  // namespace tolvane
