// Every window and dialog opens inside the available area of its screen,
// its frame included, with every button in sight and the focus in sight
// wherever the keyboard takes it. These cases run in every run of the
// window tests (on large screens, where every window keeps the size it was
// laid out at) and once more on the screens users have under a virtual X
// server, with and without a window manager (see CMakeLists.txt), down to
// one smaller than every window's least size, where their content scrolls.
// Each saves the window and the whole screen as pictures named after the
// screen's size in logical pixels. Nothing here waits for a time: each step
// waits for what it needs (the window framed and fitted, active, the focus
// moved), which a window manager does in its own time.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/types.h>

#include "app/model/catalogue/catalogue_library.h"
#include "app/model/rules/target_rules.h"
#include "app/model/support/progress.h"
#include "app/ui/appearance/screen_density.h"
#include "app/ui/appearance/screen_fit.h"
#include "app/ui/edit_firmware_version_form.h"
#include "app/ui/edit_group_form.h"
#include "app/ui/edit_map_name_form.h"
#include "app/ui/editor_base_form.h"
#include "app/ui/open_map_form.h"
#include "app/ui/options_form.h"
#include "app/ui/please_wait_form.h"
#include "app/ui/window_progress.h"
#include "tests/app/ui/screenshots.h"
#include "tests/app/ui/user_input.h"
#include "tests/app/ui/window_fixture.h"
#include "ui_main_form.h"

namespace tolvane {
namespace {

using testing::saveScreenPicture;
using testing::saveScreenshot;

// The run names the window manager that frames the windows, if any.
bool underWindowManager() { return qEnvironmentVariableIsSet("TOLVANE_WINDOW_MANAGER"); }

// The window manager held back, as a loaded machine holds it back, while
// this lives: it answers nothing the program asks and frames no window
// until it is let go. Nothing where the run names no window manager's
// process.
class HeldWindowManager {
 public:
  HeldWindowManager() : process_(qEnvironmentVariableIntValue("TOLVANE_WINDOW_MANAGER_PID")) {
    if (process_ > 0 && ::kill(process_, SIGSTOP) != 0) process_ = 0;
  }
  ~HeldWindowManager() { letGo(); }
  HeldWindowManager(const HeldWindowManager&) = delete;
  HeldWindowManager& operator=(const HeldWindowManager&) = delete;

  bool holds() const { return process_ > 0; }

  void letGo() {
    if (process_ > 0) ::kill(process_, SIGCONT);
    process_ = 0;
  }

 private:
  pid_t process_;
};

std::string text(const QRect& r) {
  return std::to_string(r.width()) + "x" + std::to_string(r.height()) + " at " + std::to_string(r.x()) + "," +
         std::to_string(r.y());
}

QMargins margins(const FrameMargins& frame) { return {frame.left, frame.top, frame.right, frame.bottom}; }

QRect availableArea(const QWidget& window) { return window.screen()->availableGeometry(); }

// The pictures' names start with the screen's size in logical pixels.
QString pictureName(const QWidget& window, const char* name) {
  const QSize screen = window.screen()->geometry().size();
  return QStringLiteral("fit-%1x%2-%3").arg(screen.width()).arg(screen.height()).arg(QLatin1String(name));
}

void savePictures(QWidget& window, const char* name) {
  EXPECT_FALSE(saveScreenshot(window, pictureName(window, name)).isEmpty());
  EXPECT_FALSE(saveScreenPicture(pictureName(window, name) + QStringLiteral("-screen")).isEmpty());
}

// Shown whole: not cut by the window's edge, a scrolling area or another
// widget's bounds.
void expectWholeInSight(const QWidget& widget, const QWidget& window, const std::string& where) {
  const std::string name = widget.objectName().toStdString() + " " + where;
  EXPECT_TRUE(widget.isVisible()) << name;
  EXPECT_EQ(widget.visibleRegion().boundingRect(), widget.rect()) << name;
  EXPECT_TRUE(window.rect().contains(QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size()))) << name;
}

// The frame as the window system has it: the widget's own idea of it may
// lag behind the window manager's.
QRect frameOf(const QWidget& window) {
  return window.windowHandle() != nullptr ? window.windowHandle()->frameGeometry() : window.frameGeometry();
}

// The frame a window manager would draw where none reported one (a virtual
// X server runs without a window manager): its top left corner at the
// window's position, as a window manager puts it. Under a window manager,
// the frame it drew, as the fitting counts it.
QRect countedFrame(const QWidget& window) {
  return {frameOf(window).topLeft(), window.size().grownBy(margins(ui::expectedFrame(window)))};
}

// Waits until the window is on the screen, framed by the window manager if
// there is one (which frames it in its own time, after it is shown, and
// moves it in steps of its own), its frame inside the available area and
// `fitted` holds: the window fitted again by the frame it really got.
void waitUntilFitted(QWidget& window, const std::function<bool()>& fitted = [] { return true; }) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window)) << window.objectName().toStdString();
  if (underWindowManager() && !window.windowFlags().testFlag(Qt::FramelessWindowHint)) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return frameOf(window) != window.geometry(); }))
        << window.objectName().toStdString() << " never framed";
  }
  // A failing check below says what is wrong; this only waits.
  static_cast<void>(QTest::qWaitFor([&] {
    const QRect area = availableArea(window);
    return area.contains(frameOf(window)) && area.contains(countedFrame(window)) && fitted();
  }));
}

// The window's frame lies inside the screen's available area, and so does
// the frame the fitting counts with.
void expectInsideTheArea(QWidget& window) {
  waitUntilFitted(window);
  const QRect area = availableArea(window);
  const std::string name = window.objectName().toStdString() + " in " + text(area);
  EXPECT_TRUE(area.contains(frameOf(window))) << name << ": frame " << text(frameOf(window));
  EXPECT_TRUE(area.contains(countedFrame(window))) << name << ": frame " << text(countedFrame(window));
}

// The room the area leaves a window inside its frame.
QSize room(const QWidget& window) {
  const FrameMargins frame = ui::expectedFrame(window);
  const QRect area = availableArea(window);
  return {area.width() - frame.left - frame.right, area.height() - frame.top - frame.bottom};
}

// A window keeps the size it was laid out at wherever that fits, and takes
// the whole room where it does not.
// A length as the window got it equals the one asked for. At a fractional
// scale a window manager's answer, in the screen's own pixels, may come
// back a logical pixel off.
bool sameLength(const QWidget& window, int got, int asked) {
  const qreal scale = window.devicePixelRatio();
  const int slack = underWindowManager() && !qFuzzyCompare(scale, std::round(scale)) ? 1 : 0;
  return std::abs(got - asked) <= slack;
}

void expectSize(const QWidget& window, QSize wanted) {
  const QSize fitted = wanted.boundedTo(room(window));
  const auto near = [&] {
    return sameLength(window, window.width(), fitted.width()) && sameLength(window, window.height(), fitted.height());
  };
  // Under a window manager, fitted again by its frame in its own time.
  static_cast<void>(QTest::qWaitFor(near));
  EXPECT_TRUE(near()) << window.objectName().toStdString() << " wants " << wanted.width() << "x" << wanted.height()
                      << ": " << window.width() << "x" << window.height() << " for " << fitted.width() << "x"
                      << fitted.height();
}

// Tab from the control that has the focus all the way round, then Shift+Tab
// all the way back: wherever the focus goes, it is in sight, buttons and
// fields whole, scrolled into sight where the window's content scrolls.
void expectFocusInSightAllRound(QWidget& window) {
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << window.objectName().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.isAncestorOf(QApplication::focusWidget()); }))
      << window.objectName().toStdString() << ": no focus inside";
  for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
    QWidget* first = QApplication::focusWidget();
    ASSERT_NE(first, nullptr) << window.objectName().toStdString();
    for (int press = 0; press < 400; ++press) {
      QWidget* focused = QApplication::focusWidget();
      ASSERT_NE(focused, nullptr);
      if (focused == first && press > 0) break;
      const std::string where = "after " + std::to_string(press) + (modifiers ? " Shift+Tab" : " Tab") + " presses";
      if (qobject_cast<QAbstractButton*>(focused) != nullptr || qobject_cast<QLineEdit*>(focused) != nullptr ||
          qobject_cast<QComboBox*>(focused) != nullptr) {
        // Scrolled into sight once what holds it is laid out.
        static_cast<void>(QTest::qWaitFor([&] { return focused->visibleRegion().boundingRect() == focused->rect(); }));
        expectWholeInSight(*focused, window, where);
      } else {
        EXPECT_FALSE(focused->visibleRegion().isEmpty()) << focused->objectName().toStdString() << " " << where;
      }
      // Delivered at once: the focus has moved (in a grid, maybe only its
      // current cell) when keyClick returns.
      QTest::keyClick(focused, Qt::Key_Tab, modifiers);
    }
  }
}

class ScreenFit : public testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The window at the size the program opens it with.
    window = std::make_unique<ui::TMainForm>(*session);
    window->setPrompts(&prompts);
  }

  void expectDialogFits(ui::TDlgEditorBaseForm& dialog, const char* name) {
    expectInsideTheArea(dialog);
    expectWholeInSight(*dialog.okButton(), dialog, name);
    expectWholeInSight(*dialog.cancelButton(), dialog, name);
    savePictures(dialog, name);
  }

  // Runs `check` on the register-group editor of the example's first
  // group, opened with Edit Registers.
  void withGroupEditor(const std::function<void(ui::TdlgEditGroup&)>& check) {
    openExample();
    window->show();
    withGroupEditorOfTheShownWindow(check);
  }

  void withGroupEditorOfTheShownWindow(const std::function<void(ui::TdlgEditGroup&)>& check) {
    bool shown = false;
    QTimer::singleShot(0, window.get(), [&] {
      auto* editor = qobject_cast<ui::TdlgEditGroup*>(QApplication::activeModalWidget());
      ASSERT_NE(editor, nullptr);
      shown = true;
      check(*editor);
      QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
    });
    QTest::mouseClick(form().btnLoadFile, Qt::LeftButton);
    EXPECT_TRUE(shown);
  }
};

TEST_F(ScreenFit, MainWindow) {
  openExample();
  window->show();
  const auto wide = [&] { return sameLength(*window, window->width(), std::min(ScaleForDpi(1100), room(*window).width())); };
  const auto high = [&] {
    return window->height() >= ScaleForDpi(760) || sameLength(*window, window->height(), room(*window).height());
  };
  waitUntilFitted(*window, [&] { return wide() && high(); });
  expectInsideTheArea(*window);
  EXPECT_TRUE(wide()) << window->width() << " in " << room(*window).width();
  // As high as it was laid out, or as the screen lets it be.
  EXPECT_TRUE(high()) << window->height() << " in " << room(*window).height();
  // Where even the window's least size does not fit, the panes scroll
  // between the title and the buttons below them; Load File, inside them,
  // comes into sight with the focus (below).
  std::vector<QWidget*> lower{form().btnGenerateManual, form().btnGenerate, form().btnExit, window->statusBar()};
  if (window->findChild<QScrollArea*>(QStringLiteral("scrPanes")) == nullptr) lower.push_back(form().btnLoadFile);
  for (QWidget* each : lower) expectWholeInSight(*each, *window, "main window");
  savePictures(*window, "main-window");
  form().grdTVBlocks->setFocus(Qt::OtherFocusReason);
  expectFocusInSightAllRound(*window);
}

TEST_F(ScreenFit, GroupEditor) {
  withGroupEditor([&](ui::TdlgEditGroup& editor) {
    expectDialogFits(editor, "group-editor");
    expectSize(editor, QSize(ScaleForDpi(1202), ScaleForDpi(752)).expandedTo(editor.minimumSizeHint()));
    expectFocusInSightAllRound(editor);
  });
}

// Under load the window manager answers late: the editor has been shown
// and fitted by the frame of the window it opens over, its content let
// scroll, before the window manager has answered any of it; then the
// answers to every size and place the fitting asked for in turn come at
// once, with the editor's own frame. The editor still ends inside the
// screen at the size it wants, placed by the frame it really got.
// What only a window manager brings about: these run in the screen runs
// under openbox, and skip wherever no window manager frames the windows.
class FramedByAWindowManager : public ScreenFit {};

TEST_F(FramedByAWindowManager, GroupEditorFramedLate) {
  if (!underWindowManager()) GTEST_SKIP() << "no window manager frames the windows";
  openExample();
  window->show();
  waitUntilFitted(*window);
  HeldWindowManager held;
  if (!held.holds()) GTEST_SKIP() << "the run names no window manager's process to hold back";
  withGroupEditorOfTheShownWindow([&](ui::TdlgEditGroup& editor) {
    // Everything the editor asked for on its way to the screen is sent.
    QCoreApplication::processEvents();
    held.letGo();
    expectDialogFits(editor, "group-editor-framed-late");
    expectSize(editor, QSize(ScaleForDpi(1202), ScaleForDpi(752)).expandedTo(editor.minimumSizeHint()));
  });
}

// A window manager may report a window's frame after it has placed and
// exposed the window, with nothing else happening to the window: the
// window is fitted by that frame as it comes. The report is made here as a
// window manager makes it, in the window's frame extents, with a title bar
// far higher than the one drawn: the window moves down and, where the
// screen is low, loses height to keep the frame inside the screen.
TEST_F(FramedByAWindowManager, AFrameReportedAfterTheWindowIsPlacedIsFittedBy) {
  if (!underWindowManager()) GTEST_SKIP() << "no window manager reports frames";
  window->show();
  waitUntilFitted(*window);
  // The window manager done with the window: framed, placed and given the
  // focus.
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  // Left, right, top and bottom, in the screen's own pixels.
  const int title = 100;
  ASSERT_EQ(QProcess::execute(QStringLiteral("xprop"),
                              {QStringLiteral("-id"), QString::number(window->winId()), QStringLiteral("-f"),
                               QStringLiteral("_NET_FRAME_EXTENTS"), QStringLiteral("32c"), QStringLiteral("-set"),
                               QStringLiteral("_NET_FRAME_EXTENTS"), QStringLiteral("1,1,%1,1").arg(title)}),
            0);
  const auto reported = [&] { return ui::expectedFrame(*window).top * window->devicePixelRatio() >= title; };
  ASSERT_TRUE(QTest::qWaitFor(reported)) << "the frame reported was never seen";
  expectInsideTheArea(*window);
}

// A dialog of fixed size keeps it where it fits; where it does not, its
// content scrolls between the title band and the buttons, and the dialog
// may be made smaller.
TEST_F(ScreenFit, GeneralOptions) {
  openExample();
  window->show();
  ui::TdlgOptionsForm dialog(*session, window.get());
  dialog.setUnitChangesVisible(true);
  dialog.show();
  expectDialogFits(dialog, "options-dialog");
  auto* scroller = dialog.findChild<QScrollArea*>(QStringLiteral("scrFrame"));
  const QSize whole = dialog.contentFrame()->minimumSizeHint();
  QSize wanted(std::max(ScaleForDpi(1002), whole.width()),
               std::max(ScaleForDpi(706), whole.height() + dialog.okButton()->parentWidget()->height() +
                                              dialog.findChild<QWidget*>("pnlTopFrame")->height()));
  if (wanted.width() <= room(dialog).width() && wanted.height() <= room(dialog).height()) {
    EXPECT_EQ(scroller, nullptr);
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
  } else {
    ASSERT_NE(scroller, nullptr);
    EXPECT_LT(dialog.minimumHeight(), dialog.height());
    // Room for the scroll bar: the content scrolls up and down only,
    // and sideways too only on a screen narrower than the content.
    wanted.rwidth() = std::max(wanted.width(), whole.width() + scroller->verticalScrollBar()->sizeHint().width());
    EXPECT_EQ(dialog.maximumSize(), wanted);
    EXPECT_EQ(scroller->horizontalScrollBar()->isVisible(), wanted.width() > room(dialog).width());
    EXPECT_TRUE(scroller->verticalScrollBar()->isVisible());
  }
  expectSize(dialog, wanted);
  expectFocusInSightAllRound(dialog);
  dialog.hide();
}

TEST_F(ScreenFit, SmallDialogs) {
  window->show();
  const TargetList targets = targetList(tavroxRegistersLibrary(), "TavroCG2");
  ui::TdlgEditFirmwareVersion& changeTarget = window->editFirmwareVersionDialog();
  changeTarget.setTargets(targets);
  ui::TdlgOpenMap& newDatabase = window->openMapDialog();
  newDatabase.setTargets(targets);
  ui::TdlgEditMapName& mapName = window->editMapNameDialog();
  mapName.setMapName(QStringLiteral("North Field Wells"));
  const std::pair<ui::TDlgEditorBaseForm*, const char*> dialogs[] = {
      {&changeTarget, "change-target-dialog"}, {&newDatabase, "new-database-dialog"}, {&mapName, "map-name-dialog"}};
  for (const auto& [dialog, name] : dialogs) {
    dialog->show();
    expectDialogFits(*dialog, name);
    // Small enough for any screen: never made smaller.
    EXPECT_EQ(dialog->findChild<QScrollArea*>(QStringLiteral("scrFrame")), nullptr) << name;
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize()) << name;
    expectFocusInSightAllRound(*dialog);
    dialog->hide();
  }
}

// The progress form opens over the window, and inside the screen even
// where the window's middle is near the screen's edge.
TEST_F(ScreenFit, ProgressForm) {
  window->show();
  waitUntilFitted(*window);
  const QRect area = availableArea(*window);
  const QPoint nearTheCorner(area.right() - frameOf(*window).width() / 4, area.bottom() - frameOf(*window).height() / 4);
  window->move(nearTheCorner);
  // A window manager may keep the window from leaving the screen; the form
  // opens inside the screen either way.
  static_cast<void>(QTest::qWaitFor([&] { return frameOf(*window).topLeft() == nearTheCorner; }));
  ProgressScope walk(window->progress(), 3);
  walk.step();
  ui::TdlgPleaseWaitForm& form = window->pleaseWaitForm();
  waitUntilFitted(form);
  EXPECT_TRUE(area.contains(frameOf(form))) << text(frameOf(form)) << " in " << text(area);
  EXPECT_EQ(form.size(), QSize(ScaleForDpi(286), ScaleForDpi(140)));
  savePictures(form, "progress-form");
}

// The window tests' offscreen screens: a large one and a small one beside
// it (a virtual X server has one screen: these run offscreen only).
class TwoScreens : public ScreenFit {
 protected:
  static QScreen* screenOfHeight(bool smaller) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    const auto lower = [](const QScreen* a, const QScreen* b) {
      return a->availableGeometry().height() < b->availableGeometry().height();
    };
    return smaller ? *std::min_element(screens.begin(), screens.end(), lower)
                   : *std::max_element(screens.begin(), screens.end(), lower);
  }
};

// A window shrunk to fit a small screen takes the size it was laid out at
// again once it moves to a larger one.
TEST_F(TwoScreens, AWindowShrunkOnASmallScreenGrowsBackOnALargerOne) {
  ASSERT_GE(QGuiApplication::screens().size(), 2);
  QScreen* small = screenOfHeight(true);
  QScreen* large = screenOfHeight(false);
  ASSERT_LT(small->availableGeometry().height(), ScaleForDpi(760));
  openExample();
  window->move(small->availableGeometry().topLeft() + QPoint(20, 20));
  window->show();
  waitUntilFitted(*window);
  ASSERT_EQ(window->screen(), small);
  expectInsideTheArea(*window);
  ASSERT_LT(window->height(), ScaleForDpi(760)) << "not shrunk on the small screen";

  window->move(large->availableGeometry().topLeft() + QPoint(40, 40));
  static_cast<void>(QTest::qWaitFor([&] { return window->screen() == large && window->height() >= ScaleForDpi(760); }));
  EXPECT_EQ(window->screen(), large);
  EXPECT_EQ(window->width(), ScaleForDpi(1100));
  EXPECT_GE(window->height(), ScaleForDpi(760));
  expectInsideTheArea(*window);
}

}  // namespace
}  // namespace tolvane
