/*
 * Tests the main window's please-wait form and the ProgressScope walks that drive it. While a
 * scope is alive, the form shows, the window takes no input and cannot close, and the bar counts
 * `step()` calls against the scope's total. Ending the scope, even by an exception, hides the form
 * and unlocks the window. Opening a design runs one such walk with the design's register count as
 * its total.
 */
#include <stdexcept>

#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>

#include "app/ui/please_wait_form.h"
#include "app/ui/window_progress.h"
#include "examples/example_design.h"
#include "tests/app/ui/window_fixture.h"
#include "ui_main_form.h"

namespace tolvane {
namespace {

using testing::WindowTest;

class ProgressTest : public WindowTest {
 protected:
  // The bar is looked up by object name in the wait form and dereferenced, so the form must have a
  // child named "pbarProgress".
  QProgressBar& bar() { return *window->pleaseWaitForm().findChild<QProgressBar*>("pbarProgress"); }
  // The window counts as taking input only when the client panel, the menu bar and the Open action
  // are all enabled.
  bool windowTakesInput() {
    return form().pnlClient->isEnabled() && window->menuBar()->isEnabled() && form().actOpenFile->isEnabled();
  }
};

TEST_F(ProgressTest, TheFormHasItsTextsAndShowsNoBarBeforeItsFirstUse) {
  ui::TdlgPleaseWaitForm& waitForm = window->pleaseWaitForm();
  EXPECT_EQ(waitForm.objectName(), "dlgPleaseWaitForm");
  EXPECT_EQ(waitForm.windowTitle(), "Please Wait");
  EXPECT_EQ(waitForm.findChild<QLabel*>("lblTitle")->text(), "Processing");
  EXPECT_EQ(waitForm.findChild<QLabel*>("lblWaitMsg")->text(), "Processing");
  EXPECT_EQ(waitForm.size(), QSize(286, 140));
  EXPECT_TRUE(bar().isHidden());
  EXPECT_TRUE(waitForm.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(waitForm.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(ProgressTest, AWalkLocksTheWindowAndCountsEveryRow) {
  window->show();
  {
    ProgressScope walk(window->progress(), 3);
    EXPECT_TRUE(window->pleaseWaitForm().isVisible());
    EXPECT_FALSE(windowTakesInput());
    // A walk of 3 sets the bar's maximum to 3 and starts it at 0; two steps bring it to 2.
    EXPECT_EQ(bar().maximum(), 3);
    EXPECT_EQ(bar().value(), 0);
    walk.step();
    walk.step();
    EXPECT_EQ(bar().value(), 2);
    // A close request waits for the walk.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
  }
  EXPECT_FALSE(window->pleaseWaitForm().isVisible());
  EXPECT_TRUE(windowTakesInput());
  // The commands that need a design stay as the design wants them.
  EXPECT_FALSE(form().actAddBlock->isEnabled());
}

TEST_F(ProgressTest, AnEmptyDesignShowsAnEmptyBarAndAShortWalkLeavesItShort) {
  {
    // With a total of 0, the bar still keeps `maximum` above `minimum`, because equal bounds would
    // make Qt draw a busy indicator; a step on it must not disturb that.
    ProgressScope walk(window->progress(), 0);
    EXPECT_EQ(bar().value(), 0);
    EXPECT_GT(bar().maximum(), bar().minimum());  // a bar, not a busy indicator
    walk.step();
  }
  {
    // A walk ended after 1 of 5 steps leaves the bar at 1, and the scope's end still unlocks the
    // window.
    ProgressScope walk(window->progress(), 5);
    walk.step();
    EXPECT_EQ(bar().value(), 1);
  }
  EXPECT_TRUE(windowTakesInput());
}

TEST_F(ProgressTest, AWalkThatFailsLeavesTheWindowUsable) {
  // The exception leaves the block, so the scope's destructor runs and must release the form and
  // the window.
  EXPECT_THROW(
      {
        ProgressScope walk(window->progress(), 10);
        walk.step();
        throw std::runtime_error("disk full");
      },
      std::runtime_error);
  EXPECT_FALSE(window->progress().busy());
  EXPECT_TRUE(windowTakesInput());
  EXPECT_FALSE(window->pleaseWaitForm().isVisible());
}

TEST_F(ProgressTest, OpeningADesignReResolvesItUnderTheProgressForm) {
  const std::filesystem::path file = folder / "NorthField.tvd";
  const example::ExampleSummary summary = example::createExampleDesign(file, "3.538", "TavroCG2");

  ASSERT_TRUE(window->openDesignFile(QString::fromStdString(file.string())));

  ui::TdlgPleaseWaitForm& waitForm = window->pleaseWaitForm();
  // After opening, both the total and the done count equal the example's register count, so every
  // register was counted once.
  EXPECT_EQ(waitForm.total(), summary.registers);
  EXPECT_EQ(waitForm.done(), summary.registers);
  EXPECT_FALSE(waitForm.isVisible());
  EXPECT_TRUE(form().actAddBlock->isEnabled());
}

}  // namespace
}  // namespace tolvane
