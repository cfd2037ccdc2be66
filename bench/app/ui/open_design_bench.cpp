// Time from a design file to the main window showing it: the session opens
// the design (catalogue of its target, re-resolution of every register,
// overlap marks) and the window's models read the groups and the focused
// group's registers. The design is the largest the window is made for:
// 128 groups and 5,000 registers whose tags come from the catalogue.
#include <QApplication>
#include <benchmark/benchmark.h>

#include "app/model/catalogue/catalogue_library.h"
#include "app/model/session/design_session.h"
#include "app/ui/main_form.h"
#include "bench/app/ui/large_design.h"

namespace tolvane {
namespace {

// From nothing to the window showing the design: the session with the
// start-up catalogue, the main window, the open.
void BM_StartWindowWithLargeDesign(benchmark::State& state) {
  const LargeDesignFile design;
  for (auto _ : state) {
    DesignSession session(tavroxRegistersLibrary(), design.settings());
    ui::TMainForm window(session);
    window.show();
    const bool opened = window.openDesignFile(QString::fromStdString(design.file().string()));
    QApplication::processEvents();
    if (!opened) state.SkipWithError("the design did not open");
    benchmark::DoNotOptimize(opened);
  }
}
BENCHMARK(BM_StartWindowWithLargeDesign)->Unit(benchmark::kMillisecond);

// Opening the design again in a window that is already up.
void BM_OpenLargeDesignInWindow(benchmark::State& state) {
  const LargeDesignFile design;
  DesignSession session(tavroxRegistersLibrary(), design.settings());
  ui::TMainForm window(session);
  window.show();
  for (auto _ : state) {
    const bool opened = window.openDesignFile(QString::fromStdString(design.file().string()));
    QApplication::processEvents();
    if (!opened) state.SkipWithError("the design did not open");
  }
}
BENCHMARK(BM_OpenLargeDesignInWindow)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolvane
