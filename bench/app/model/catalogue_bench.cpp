// Cost of building the register catalogue of each target from the
// library's built-in sets, of looking a design's tags up in it, and of
// re-resolving a full-size design.
#include <filesystem>
#include <random>
#include <string>
#include <unordered_set>

#include <benchmark/benchmark.h>

#include "app/model/catalogue/catalogue_library.h"
#include "app/model/catalogue/catalogue_table.h"
#include "app/model/catalogue/retarget.h"
#include "app/model/design/design_database.h"
#include "app/model/design/design_state.h"
#include "tests/support/temp_folder.h"

namespace tolvane {
namespace {

struct Target {
  const char* firmware;
  const char* model;
};
constexpr Target kTargets[] = {{"3.041", "TavroAG1"}, {"3.538", "TavroCG2"}, {"3.538", "TavroBG2"}};

void BM_LoadCatalogue(benchmark::State& state) {
  const Target& target = kTargets[state.range(0)];
  state.SetLabel(std::string(target.model) + " " + target.firmware);
  const CatalogueLibrary& library = tavroxRegistersLibrary();
  std::size_t rows = 0;
  for (auto _ : state) {
    CatalogueTable table = CatalogueTable::load(library, target.firmware, target.model);
    rows = table.rows().size();
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_LoadCatalogue)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The tags of a design moved from another target, as a job looks them up:
// tags of the catalogue, three that it lacks and the program's own command
// and archive tags, on a catalogue of which nothing is built yet. The cost
// follows the number of tags, not the size of the catalogue.
void BM_LookUpTagsOfAMovedDesign(benchmark::State& state) {
  const CatalogueLibrary& library = tavroxRegistersLibrary();
  const CatalogueTable whole = CatalogueTable::load(library, "3.538", "TavroCG2");
  const auto rows = whole.registerRows();
  std::unordered_set<std::string_view> tags{"m32_MM_MC_Moved_Gone1", "m32_MM_MC_Moved_Gone2", "m32_MM_MC_Moved_Gone3",
                                            "PMIh_CommandRegister", "PMIh_EventArchive_Counter"};
  const auto wanted = static_cast<std::size_t>(state.range(0));
  for (std::size_t i = 0; i < wanted; ++i) tags.insert(rows[(i * (rows.size() / wanted)) % rows.size()].tagId);
  std::size_t found = 0;
  for (auto _ : state) {
    const CatalogueTable catalogue = CatalogueTable::load(library, "3.538", "TavroCG2");
    found = catalogue.firstRegistersWithTags(tags).size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["tags"] = static_cast<double>(tags.size());
  state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_LookUpTagsOfAMovedDesign)->Arg(8)->Arg(64)->Arg(512)->Arg(4096)->Unit(benchmark::kMicrosecond);

constexpr int kGroups = 128;
constexpr int kRegisters = 5000;

// A design of 128 groups and 5,000 registers whose tags come from the
// catalogue (with a few that no catalogue has).
class LargeDesign {
 public:
  explicit LargeDesign(const CatalogueTable& catalogue) {
    database.create(folder_ / "large.tvd", NewDesignSettings{catalogue.firmwareVersion(), catalogue.deviceModelName(), "Bench"});
    const auto rows = catalogue.registerRows();
    database.inTransaction([&] {
      std::vector<std::int64_t> groups;
      for (int g = 0; g < kGroups; ++g) {
        GroupRow group;
        group.blockName = "Group " + std::to_string(g);
        group.startingAddress = 1000 + g * 100;
        group.dataType = g % 2;
        groups.push_back(database.insertGroup(group));
      }
      for (int i = 0; i < kRegisters; ++i) {
        RegisterRow row;
        row.blockId = groups[static_cast<std::size_t>(i % kGroups)];
        row.modbusId = i / kGroups;
        const CatalogueRow& source = rows[static_cast<std::size_t>(i) % rows.size()];
        row.registerId = i % 97 == 0 ? 0x12345678u : source.registerId;
        row.tagIdStr = i % 97 == 0 ? std::string("m32_NoSuchRegister") : std::string(source.tagId);
        row.registerStr = "0x00000000";
        row.registerName = "Register " + std::to_string(i);
        row.attributes = source.attributes;
        row.modbusFlags = source.modbusFlags;
        row.rw = 1;
        database.insertRegister(row);
      }
    });
  }
  ~LargeDesign() {
    database.close();
  }

  DesignDatabase database;

 private:
  const tolvane::testing::TempFolder folder_{"tolvane-retarget-bench"};
};

// A large design on its own target, with a retarget context over it.
struct RetargetSetup {
  RetargetSetup() {
    designState.firmwareVersion = "3.538";
    designState.deviceModelName = "TavroCG2";
  }

  const CatalogueLibrary& library = tavroxRegistersLibrary();
  CatalogueTable catalogue = CatalogueTable::load(library, "3.538", "TavroCG2");
  LargeDesign design{catalogue};
  DesignState designState;
  NullProgress progress;
  RetargetContext context{designState, design.database, catalogue, library, progress};
};

// Each run moves the design between the generation-1 firmware family and a
// target family, whose catalogues differ, so every run reloads the catalogue
// and rewrites the rows whose ids or marks change.
void BM_RetargetLargeDesign(benchmark::State& state) {
  RetargetSetup setup;
  RetargetContext& context = setup.context;
  bool toGenerationOne = true;
  std::size_t written = 0;
  for (auto _ : state) {
    const RetargetOutcome outcome = toGenerationOne ? retargetDesign(context, "3.041", "TavroAG1", false)
                                                    : retargetDesign(context, "3.538", "TavroCG2", false);
    written = outcome.rowsWritten;
    benchmark::DoNotOptimize(written);
    toGenerationOne = !toGenerationOne;
  }
  state.counters["rows_written"] = static_cast<double>(written);
}
BENCHMARK(BM_RetargetLargeDesign)->Unit(benchmark::kMillisecond);

// The run after every open: same pair, nothing to write.
void BM_RetargetLargeDesignUnchanged(benchmark::State& state) {
  RetargetSetup setup;
  RetargetContext& context = setup.context;
  retargetDesign(context, "3.538", "TavroCG2", true);  // settle the ids once
  for (auto _ : state) {
    const RetargetOutcome outcome = retargetDesign(context, "3.538", "TavroCG2", true);
    benchmark::DoNotOptimize(outcome.rowsWritten);
  }
}
BENCHMARK(BM_RetargetLargeDesignUnchanged)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolvane
