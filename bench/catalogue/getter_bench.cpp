// What one getter call costs. Nothing is cached, so every call builds the
// module names and asks the platform's loader again:
//   - module answers: the loader finds the module already loaded and only
//     counts a reference, then one export lookup;
//   - no module: two failed file lookups, then the built-in answer;
//   - module lacks the export: the module is mapped, searched and unmapped
//     again on every call.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "catalogue/tavrox_registers.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Runs a benchmark in a fresh current directory whose Registers folder holds
// the stand-in module of build 1100 (or nothing).
class RegistersFolder {
 public:
  explicit RegistersFolder(bool withModule) : saved_(fs::current_path()) {
    fs::create_directory(root_ / "Registers");
    if (withModule) {
      fs::copy_file(fs::path(BENCH_MODULE_DIR) / "Tavrox_FR1100.dll", root_ / "Registers" / "Tavrox_FR1100.dll");
    }
    fs::current_path(root_);
  }
  ~RegistersFolder() { fs::current_path(saved_); }
  RegistersFolder(const RegistersFolder&) = delete;
  RegistersFolder& operator=(const RegistersFolder&) = delete;

 private:
  fs::path saved_;
  const tolvane::testing::TempFolder folder_{"tavrox-bench"};
  const fs::path& root_ = folder_.path();
};

// First, while no reference to the module is held yet: afterwards the
// module would stay mapped and a missing export would cost a lookup only.
void BM_SizeGetter_ModuleLacksExport(benchmark::State& state) {
  RegistersFolder folder(true);
  for (auto _ : state) {
    benchmark::DoNotOptimize(GetFirmwareEventListSize("1.068"));
  }
}
BENCHMARK(BM_SizeGetter_ModuleLacksExport);

void BM_SizeGetter_ModuleAnswers(benchmark::State& state) {
  RegistersFolder folder(true);
  for (auto _ : state) {
    benchmark::DoNotOptimize(GetFirmwareConfigListSize("1.068"));
  }
}
BENCHMARK(BM_SizeGetter_ModuleAnswers);

void BM_ListGetter_ModuleAnswers(benchmark::State& state) {
  RegistersFolder folder(true);
  for (auto _ : state) {
    benchmark::DoNotOptimize(GetFirmwareConfigList("1.068"));
  }
}
BENCHMARK(BM_ListGetter_ModuleAnswers);

void BM_SizeGetter_NoModule(benchmark::State& state) {
  RegistersFolder folder(false);
  for (auto _ : state) {
    benchmark::DoNotOptimize(GetFirmwareConfigListSize("3.041"));
  }
}
BENCHMARK(BM_SizeGetter_NoModule);

void BM_TargetListGetter_NoModule(benchmark::State& state) {
  RegistersFolder folder(false);
  for (auto _ : state) {
    benchmark::DoNotOptimize(GetTargetConfigList("3.541", "TavroBG2"));
  }
}
BENCHMARK(BM_TargetListGetter_NoModule);

}  // namespace
