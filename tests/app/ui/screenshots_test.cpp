// Pictures of every window and dialog, for a person to look at: the main
// window without and with a design, the progress form and the small
// dialogs. The same cases run again at 120 dots per inch, scaled by Qt and
// unscaled (see CMakeLists.txt); those pictures say so in their names.
#include <QComboBox>
#include <QTableView>

#include "app/model/catalogue_library.h"
#include "app/model/screen_density.h"
#include "app/model/target_rules.h"
#include "app/ui/edit_firmware_version_form.h"
#include "app/ui/edit_map_name_form.h"
#include "app/ui/open_map_form.h"
#include "app/ui/please_wait_form.h"
#include "app/ui/window_progress.h"
#include "examples/example_design.h"
#include "tests/app/ui/user_input.h"
#include "tests/app/ui/window_fixture.h"

namespace tolvane {
namespace {

using testing::densitySuffix;
using testing::qtPath;
using testing::saveScreenshot;

class Screenshots : public testing::WindowTest {};

TEST_F(Screenshots, MainWindowWithoutADesign) {
  window->resize(ScaleForDpi(1100), ScaleForDpi(760));
  EXPECT_FALSE(saveScreenshot(*window, "main-window-no-design" + densitySuffix()).isEmpty());
}

TEST_F(Screenshots, MainWindowWithADesignOfGroupsAndRegisters) {
  const std::filesystem::path file = folder / "NorthField.tvd";
  example::createExampleDesign(file, "3.538", "TavroCG2");
  ASSERT_TRUE(window->openDesignFile(qtPath(file)));
  window->resize(ScaleForDpi(1100), ScaleForDpi(760));
  EXPECT_FALSE(saveScreenshot(*window, "main-window-with-design" + densitySuffix()).isEmpty());
}

TEST_F(Screenshots, ProgressForm) {
  window->show();
  ProgressScope walk(window->progress(), 5);
  walk.step();
  walk.step();
  EXPECT_FALSE(saveScreenshot(window->pleaseWaitForm(), "progress-form" + densitySuffix()).isEmpty());
}

TEST_F(Screenshots, SmallDialogs) {
  const TargetList targets = targetList(tavroxRegistersLibrary(), "TavroCG2");
  ui::TdlgEditFirmwareVersion& changeTarget = window->editFirmwareVersionDialog();
  changeTarget.setTargets(targets);
  EXPECT_FALSE(saveScreenshot(changeTarget, "change-target-dialog" + densitySuffix()).isEmpty());
  changeTarget.hide();

  ui::TdlgOpenMap& newDatabase = window->openMapDialog();
  newDatabase.setTargets(targets);
  // The target with the longest list of versions.
  newDatabase.show();
  testing::chooseItem(*newDatabase.findChild<QComboBox*>("cbxTarget"), 2);
  EXPECT_FALSE(saveScreenshot(newDatabase, "new-database-dialog" + densitySuffix()).isEmpty());
  newDatabase.hide();

  ui::TdlgEditMapName& mapName = window->editMapNameDialog();
  mapName.setMapName(QStringLiteral("North Field Wells"));
  EXPECT_FALSE(saveScreenshot(mapName, "change-map-name-dialog" + densitySuffix()).isEmpty());
  mapName.hide();
}

}  // namespace
}  // namespace tolvane
