// Entry of the window tests: one QApplication for every test, on the
// offscreen platform unless another is asked for, in the program's look.
#include <cstdlib>

#include <QApplication>
#include <gtest/gtest.h>

#include "app/model/design/design_file_door.h"
#include "app/ui/appearance/program_look.h"

int main(int argc, char** argv) {
  // Before the application starts any thread, as the window's entry does.
  tolvane::registerDesignFileDoor();
  // Also when CTest lists the tests at build time, without a display.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The offscreen platform's own screen is 800x600, smaller than the
  // windows, which would be fitted to it: the windows are looked at on a
  // large screen unless a run names a screen of its own.
  if (qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("offscreen")) {
    setenv("QT_QPA_PLATFORM", "offscreen:configfile=" TOLVANE_OFFSCREEN_SCREEN, 1);
  }
  QApplication application(argc, argv);
  const tolvane::ui::ProgramLook look(application);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
