// Time from a design file to the main window showing it: the session opens
// the design (catalogue of its target, re-resolution of every register,
// overlap marks) and the window's models read the groups and the focused
// group's registers. The design is the largest the window is made for:
// 128 groups and 5,000 registers whose tags come from the catalogue.
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include <QApplication>
#include <benchmark/benchmark.h>

#include "app/model/catalogue/catalogue_library.h"
#include "app/model/catalogue/retarget.h"
#include "app/model/session/design_session.h"
#include "app/ui/main_form.h"

namespace tolvane {
namespace {

constexpr int kGroups = 128;
constexpr int kRegisters = 5000;

class LargeDesignFile {
 public:
  LargeDesignFile() {
    folder_ = std::filesystem::temp_directory_path() / ("tolvane_window_bench_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder_);
    file_ = folder_ / "large.tvd";
    const CatalogueTable catalogue = CatalogueTable::load(tavroxRegistersLibrary(), "3.538", "TavroCG2");
    DesignDatabase design;
    design.create(file_, {"3.538", "TavroCG2", "Large"});
    const auto sources = catalogue.registerRows();
    design.inTransaction([&] {
      std::vector<std::int64_t> groups;
      for (int g = 0; g < kGroups; ++g) {
        groups.push_back(design.insertGroup({0, "Group " + std::to_string(g + 1), 100 + 200 * g, g % 2, false}));
      }
      for (int i = 0; i < kRegisters; ++i) {
        const CatalogueRow& source = sources[static_cast<std::size_t>(i * 7) % sources.size()];
        RegisterRow row;
        row.blockId = groups[static_cast<std::size_t>(i / 40) % groups.size()];
        row.modbusId = i % 40;
        row.registerId = source.registerId;
        row.registerStr = formatRegisterStr(source.registerId);
        row.tagIdStr = std::string(source.tagId);
        row.registerName = std::string(source.registerName);
        row.attributes = source.attributes;
        row.modbusFlags = source.modbusFlags;
        row.rw = 1;
        design.insertRegister(row);
      }
    });
  }
  ~LargeDesignFile() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  [[nodiscard]] const std::filesystem::path& file() const { return file_; }
  [[nodiscard]] std::filesystem::path settings() const { return folder_ / "Tolvane.INI"; }

 private:
  std::filesystem::path folder_;
  std::filesystem::path file_;
};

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
