// The window shows its design as the file holds it, also while the user
// does nothing: another copy of the program on the same design changes a
// register and keeps the register count, and the window shows the change
// with no action taken here.
#include <filesystem>
#include <string>

#include <QTableView>
#include <QTest>

#include "app/model/design/design_database.h"
#include "app/ui/models/qt_text.h"
#include "app/ui/models/registers_model.h"
#include "tests/app/ui/qstring_printer.h"
#include "tests/app/ui/screenshots.h"
#include "tests/app/ui/window_fixture.h"
#include "ui_main_form.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using testing::qtPath;

// Long enough for the window's check to come round many times on a loaded
// machine; a passing run waits one check at most.
constexpr int kPatienceMs = 30000;

class ViewsFollowFileTest : public testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    file = folder / "Shared.tvd";
    {
      DesignDatabase design;
      design.create(file, {"3.538", "TavroCG2", "Shared"});
      group = design.insertGroup({0, "Group 7000", 7000, 1, false});
      std::int32_t number = 0;
      for (const char* tag : {"m32_FC_IN_1_Config_LowRange", "m32_FC_IN_1_Config_HighRange"}) {
        RegisterRow row;
        row.blockId = group;
        row.modbusId = number++;
        row.tagIdStr = tag;
        row.registerName = tag;
        design.insertRegister(row);
      }
    }
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(window->openDesignFile(qtPath(file)));
    clickGroup(group);
  }

  // Another copy of the program gives the group's last register a name and
  // units of its own.
  void changeTheLastRegisterElsewhere() {
    DesignDatabase other;
    other.open(file);
    RegisterRow changed = other.registers(group).back();
    changed.fwRegisterName = "Theirs";
    changed.unitStr = "psi";
    other.updateRegister(changed);
  }

  QString gridText(int row, ui::RegistersModel::Column column) {
    return form().grdTVRegisters->model()->index(row, column).data().toString();
  }
  bool showsTheirChange() {
    return gridText(1, ui::RegistersModel::RegisterName) == "Theirs" &&
           gridText(1, ui::RegistersModel::Units) == "psi";
  }

  fs::path file;
  std::int64_t group = 0;
};

TEST_F(ViewsFollowFileTest, ARegisterChangedByAnotherCopyShowsInTheRegistersGridWithNoActionHere) {
  ASSERT_EQ(gridText(1, ui::RegistersModel::RegisterName), "m32_FC_IN_1_Config_HighRange");
  changeTheLastRegisterElsewhere();

  EXPECT_TRUE(QTest::qWaitFor([&] { return showsTheirChange(); }, kPatienceMs));
  EXPECT_EQ(form().grdTVRegisters->model()->rowCount(), 2);
  EXPECT_EQ(window->focusedGroup(), group);
  EXPECT_TRUE(prompts.silent());
  EXPECT_FALSE(testing::saveScreenshot(*window, "main-window-follows-the-file").isEmpty());
}

}  // namespace
}  // namespace tolvane
