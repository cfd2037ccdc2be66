// Every dialog opens with the keyboard focus on the same control at every
// screen: on a large one, where it shows whole, and on the small and scaled
// ones where its content scrolls between the title band and the buttons.
// The control has the focus, is drawn with it and lies in sight, so that
// the user's first keys go where they see them. These cases run in every
// run of the window tests and in the runs on the screens users have, with
// and without a window manager (see CMakeLists.txt). Each dialog is opened
// by its command, as a user opens it, and each saves a picture of the
// dialog as it opened, named after the screen's size in logical pixels.
#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "app/ui/edit_group_form.h"
#include "app/ui/editor_base_form.h"
#include "app/ui/options_form.h"
#include "tests/app/ui/edge_pixels.h"
#include "tests/app/ui/qstring_printer.h"
#include "tests/app/ui/screenshots.h"
#include "tests/app/ui/user_input.h"
#include "tests/app/ui/window_fixture.h"
#include "ui_edit_group_form.h"
#include "ui_main_form.h"
#include "ui_options_form.h"

namespace tolvane {
namespace {

QString focusName() {
  const QWidget* focused = QApplication::focusWidget();
  return focused != nullptr ? focused->objectName() : QStringLiteral("<none>");
}

bool nearColour(QRgb a, QRgb b) {
  constexpr int kSeen = 48;  // a change of colour the eye plainly sees
  return std::abs(qRed(a) - qRed(b)) < kSeen && std::abs(qGreen(a) - qGreen(b)) < kSeen &&
         std::abs(qBlue(a) - qBlue(b)) < kSeen;
}

// The share of the places along the control's edge (the corners left out)
// where its outermost two pixels, as painted now, show the focus colour:
// the skin frames every focused field, combo and grid in it.
double edgeInFocusColour(QWidget& control) {
  const QImage picture = control.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRgb focus = QApplication::palette().color(QPalette::Active, QPalette::Highlight).rgb();
  return testing::shareOfEdge(picture, [&](int x, int y) { return nearColour(picture.pixel(x, y), focus); });
}

// The scrolling area the control lies in, if any (a grid scrolls its own
// rows, and is none).
const QScrollArea* scrollingAreaAround(const QWidget& control) {
  for (const QWidget* above = control.parentWidget(); above != nullptr && !above->isWindow();
       above = above->parentWidget()) {
    if (const auto* area = qobject_cast<const QScrollArea*>(above)) return area;
  }
  return nullptr;
}

// In sight in its window: whole, or where its window's content scrolls and
// the area shows less than the control, from its start.
void expectInSight(QWidget& control) {
  const std::string name = control.objectName().toStdString();
  EXPECT_TRUE(control.isVisible()) << name;
  const QScrollArea* area = scrollingAreaAround(control);
  if (area == nullptr) {
    EXPECT_EQ(control.visibleRegion().boundingRect(), control.rect()) << name;
    return;
  }
  const QRect shown = area->viewport()->rect();
  const QRect place(control.mapTo(area->viewport(), QPoint(0, 0)), control.size());
  if (place.width() <= shown.width() && place.height() <= shown.height()) {
    EXPECT_TRUE(shown.contains(place)) << name << " not whole in the scrolling content";
  } else {
    EXPECT_TRUE(shown.contains(place.topLeft())) << name << " starts out of sight";
  }
}

// The control has the keyboard focus in the active window, is drawn with
// it and lies in sight.
void expectFocusedInSight(QWidget& window, const char* controlName) {
  auto* control = window.findChild<QWidget*>(QLatin1String(controlName));
  ASSERT_NE(control, nullptr) << controlName;
  EXPECT_EQ(focusName(), QString::fromLatin1(controlName));
  EXPECT_TRUE(control->hasFocus()) << controlName;
  EXPECT_TRUE(window.isActiveWindow());
  EXPECT_GE(edgeInFocusColour(*control), 0.9) << controlName << " not drawn with the focus";
  expectInSight(*control);
}

// The pictures' names start with the screen's size in logical pixels.
QString pictureName(const QWidget& window, const char* name) {
  const QSize screen = window.screen()->geometry().size();
  return QStringLiteral("open-%1x%2-%3").arg(screen.width()).arg(screen.height()).arg(QLatin1String(name));
}

// A dialog, the command that opens it and the control it opens on; what
// the user's first keys there do, looked at before the dialog is left.
struct Opening {
  const char* dialog;
  const char* control;
  std::function<QAction*(Ui::TMainForm&)> command;
  std::function<void(QDialog&)> firstKeys = {};
};

class ScreenFocus : public testing::WindowTest {
 protected:
  // Opens the dialog with its command and checks where the focus is once
  // the dialog has it; the dialog is left with a click on Cancel.
  void expectOpensOn(const Opening& opening) {
    SCOPED_TRACE(opening.dialog);
    bool shown = false;
    testing::whenModalShows(window.get(), [&](QWidget& modal) {
      auto* dialog = qobject_cast<ui::TDlgEditorBaseForm*>(&modal);
      if (dialog == nullptr) {
        ADD_FAILURE() << "another window showed: " << modal.objectName().toStdString();
        modal.close();
        return;
      }
      shown = true;
      EXPECT_TRUE(testing::waitForActive(*dialog)) << "the dialog never got the focus";
      // What the dialog does to its focus at its showing is done by now.
      testing::settle();
      expectFocusedInSight(*dialog, opening.control);
      EXPECT_FALSE(testing::saveScreenshot(*dialog, pictureName(*dialog, opening.dialog)).isEmpty());
      if (opening.firstKeys) opening.firstKeys(*dialog);
      if (dialog->isVisible()) QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    });
    prompts.dialogAnswers = {[](QDialog& dialog) { return dialog.exec(); }};
    choose(opening.command(form()));
    prompts.dialogAnswers.clear();
    EXPECT_TRUE(shown);
  }
};

// The main window opens in the groups grid, also where its panes scroll.
TEST_F(ScreenFocus, TheWindowOpensInTheGroupsGrid) {
  openExample();
  ASSERT_TRUE(testing::activateAndWait(*window));
  testing::settle();
  expectFocusedInSight(*window, "grdTVBlocks");
  EXPECT_FALSE(testing::saveScreenshot(*window, pictureName(*window, "main-window")).isEmpty());
}

// General Options opens in the units grid: the arrow keys move through
// its cells and change no option.
TEST_F(ScreenFocus, GeneralOptionsOpensInTheUnitsGrid) {
  openExample();
  ASSERT_TRUE(testing::activateAndWait(*window));
  expectOpensOn({"general-options", "grdKtavCategories", [](Ui::TMainForm& ui) { return ui.actGeneralOptions; },
                 [](QDialog& modal) {
                   auto& dialog = static_cast<ui::TdlgOptionsForm&>(modal);
                   for (int press = 0; press < 2; ++press) {
                     QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
                   }
                   EXPECT_EQ(focusName(), QStringLiteral("grdKtavCategories"));
                   EXPECT_EQ(dialog.form().grdKtavCategories->currentIndex().row(), 2);
                   EXPECT_TRUE(dialog.form().rbtnApplyToNew->isChecked());
                   EXPECT_FALSE(dialog.okButton()->isEnabled()) << "an option changed";
                 }});
}

// The register-group editor opens in the search field: what the user
// types goes there, and Return finds rather than closing the editor.
TEST_F(ScreenFocus, GroupEditorOpensInTheSearchField) {
  openExample();
  ASSERT_TRUE(testing::activateAndWait(*window));
  expectOpensOn({"group-editor", "edtSearch", [](Ui::TMainForm& ui) { return ui.actEditGroup; },
                 [](QDialog& modal) {
                   auto& editor = static_cast<ui::TdlgEditGroup&>(modal);
                   QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Low Range"));
                   EXPECT_EQ(editor.form().edtSearch->text(), QStringLiteral("Low Range"));
                   QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                   EXPECT_TRUE(editor.isVisible()) << "Return closed the editor";
                   EXPECT_TRUE(editor.form().dbtlRegisters->currentIndex().data().toString().contains(
                       QStringLiteral("Low Range")));
                 }});
}

// The small dialogs open in their first field too.
TEST_F(ScreenFocus, SmallDialogsOpenInTheirFirstField) {
  openExample();
  ASSERT_TRUE(testing::activateAndWait(*window));
  const Opening openings[] = {
      {"change-map-name", "edtMapName", [](Ui::TMainForm& ui) { return ui.actEditMapName; }},
      {"change-target", "cbxTarget", [](Ui::TMainForm& ui) { return ui.actEditFirmwareVersion; }},
      {"new-design", "edtMapName", [](Ui::TMainForm& ui) { return ui.actCreateFile; }},
  };
  for (const Opening& opening : openings) expectOpensOn(opening);
}

}  // namespace
}  // namespace tolvane
