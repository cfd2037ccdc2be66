// A design whose texts are far longer than any field (10 MB each: a group
// name, a register name, its tag, user-defined name and unit text, and the
// map name) in the main window, one action at a time: the open (from the
// file to the window showing it), a click on that group (from another
// group to the window showing its registers) and Edit Registers (from the
// command to the group editor showing them). Each is timed on its own;
// what comes between (closing the design, moving to the other group,
// cancelling the editor) is not.
#include <filesystem>
#include <string>

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <benchmark/benchmark.h>

#include "app/model/catalogue/catalogue_library.h"
#include "app/model/catalogue/catalogue_table.h"
#include "app/model/catalogue/retarget.h"
#include "app/model/design/design_database.h"
#include "app/model/session/design_session.h"
#include "app/ui/edit_group_form.h"
#include "app/ui/main_form.h"
#include "tests/support/temp_folder.h"
#include "ui_main_form.h"

namespace tolvane {
namespace {

class HostileDesignFile {
 public:
  HostileDesignFile() {
    file_ = folder_ / "hostile.tvd";
    const std::string huge(10u << 20, 'x');
    const CatalogueTable catalogue = CatalogueTable::load(tavroxRegistersLibrary(), "3.538", "TavroCG2");
    const CatalogueRow& source = catalogue.registerRows().front();
    DesignDatabase design;
    design.create(file_, {"3.538", "TavroCG2", "Hostile"});
    design.inTransaction([&] {
      RegisterRow row;
      row.blockId = design.insertGroup({0, huge, 7000, 1, false});
      design.insertGroup({0, "Plain", 8000, 1, false});
      row.registerId = source.registerId;
      row.registerStr = formatRegisterStr(source.registerId);
      row.tagIdStr = huge;
      row.registerName = huge;
      row.fwRegisterName = huge;
      row.attributes = source.attributes;
      row.modbusFlags = source.modbusFlags;
      row.unitStr = huge;
      row.rw = 1;
      design.insertRegister(row);
      design.setSetting("MapName", huge);
    });
  }
  [[nodiscard]] const std::filesystem::path& file() const { return file_; }
  [[nodiscard]] std::filesystem::path settings() const { return folder_ / "Tolvane.INI"; }

 private:
  const tolvane::testing::TempFolder folder_{"tolvane-hostile-bench"};
  std::filesystem::path file_;
};

// The window, shown, on the session; the design opened by each benchmark.
struct HostileWindow {
  HostileDesignFile design;
  DesignSession session{tavroxRegistersLibrary(), design.settings()};
  ui::TMainForm window{session};

  HostileWindow() { window.show(); }

  bool open() {
    const bool opened = window.openDesignFile(QString::fromStdString(design.file().string()));
    QApplication::processEvents();
    return opened;
  }

  // Focuses a group's row of the groups grid, as a click on it does: the
  // huge group is the first row (address 7000), the plain one the second.
  void focusGroupRow(int row) {
    QTableView& groups = *window.form().grdTVBlocks;
    groups.setCurrentIndex(groups.model()->index(row, 0));
    QApplication::processEvents();
  }
};

void BM_OpenHostileDesign(benchmark::State& state) {
  HostileWindow hostile;
  for (auto _ : state) {
    if (!hostile.open()) {
      state.SkipWithError("the design did not open");
      break;
    }
    state.PauseTiming();
    hostile.session.closeDesign();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenHostileDesign)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ClickOnHostileGroup(benchmark::State& state) {
  HostileWindow hostile;
  if (!hostile.open()) {
    state.SkipWithError("the design did not open");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    hostile.focusGroupRow(1);
    state.ResumeTiming();
    hostile.focusGroupRow(0);
  }
  if (hostile.window.form().grdTVRegisters->model()->rowCount() != 1) {
    state.SkipWithError("the group's register did not show");
  }
}
BENCHMARK(BM_ClickOnHostileGroup)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EditRegistersOfHostileGroup(benchmark::State& state) {
  HostileWindow hostile;
  if (!hostile.open()) {
    state.SkipWithError("the design did not open");
    return;
  }
  // The editor's catalogue tree is built at its first showing, whatever
  // the design holds: that showing is not counted.
  const auto cancelOnceShown = [&hostile] {
    QTimer::singleShot(0, &hostile.window, [] {
      if (auto* editor = qobject_cast<ui::TdlgEditGroup*>(QApplication::activeModalWidget())) {
        editor->cancelButton()->click();
      }
    });
  };
  cancelOnceShown();
  hostile.window.form().actEditGroup->trigger();
  for (auto _ : state) {
    cancelOnceShown();
    hostile.window.form().actEditGroup->trigger();
  }
}
BENCHMARK(BM_EditRegistersOfHostileGroup)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace tolvane
