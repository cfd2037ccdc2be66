// A design whose texts are far longer than any field (10 MB each: a group
// name, a register name, its tag, user-defined name and unit text, and the
// map name) opened in the main window with its group editor shown once,
// then closed: the time from the file to the window showing it and back to
// no design.
#include <filesystem>
#include <string>

#include <QAction>
#include <QApplication>
#include <QPushButton>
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

void BM_OpenAndCloseHostileDesign(benchmark::State& state) {
  const HostileDesignFile design;
  DesignSession session(tavroxRegistersLibrary(), design.settings());
  ui::TMainForm window(session);
  window.show();
  for (auto _ : state) {
    if (!window.openDesignFile(QString::fromStdString(design.file().string()))) {
      state.SkipWithError("the design did not open");
      break;
    }
    QApplication::processEvents();
    QTimer::singleShot(0, &window, [] {
      if (auto* editor = qobject_cast<ui::TdlgEditGroup*>(QApplication::activeModalWidget())) {
        editor->cancelButton()->click();
      }
    });
    window.form().actEditGroup->trigger();
    session.closeDesign();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_OpenAndCloseHostileDesign)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace tolvane
