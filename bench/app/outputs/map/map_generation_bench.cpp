// Generation of a full map (128 groups, filled up to the size budget, with
// the manual page embedded) against the time zlib alone takes to compress
// that manual page at level 9. The goal: generation within 1.5 times zlib.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <map>
#include <string>
#include <vector>

#include "app/model/design/backup.h"
#include "app/model/design/design_database.h"
#include "app/model/design/design_state.h"
#include "app/model/settings/settings_file.h"
#include "app/outputs/manual_writer.h"
#include "app/outputs/map_generation.h"
#include "app/outputs/map_writer.h"
#include "app/outputs/reporter.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kGroups = 128;
constexpr std::uint32_t kCap = 196608;

std::string registerName(int g, int r) { return "FR" + std::to_string(g % 8 + 1) + ": Holding: Value " + std::to_string(r); }
std::string tagName(int g, int r) {
  return "m32_MM_FR_Instance" + std::to_string(g) + "_CategoryHolding_Value" + std::to_string(r);
}

// The manual page of the design, as the manual writer makes it.
std::string pageOf(int perGroup) {
  tolvane::manual::Design design;
  design.mapName = "Benchmark Plant";
  for (int g = 0; g < kGroups; ++g) {
    tolvane::manual::Group group;
    group.name = "Group " + std::to_string(g);
    group.startingAddress = static_cast<std::uint32_t>(1000 + g * 400);
    group.dataType = g % 2;
    for (int r = 0; r < perGroup; ++r) {
      tolvane::manual::RegisterRow row;
      row.tagId = tagName(g, r);
      row.registerText = "0x10001100";
      row.name = registerName(g, r);
      row.dataType = "Float";
      row.units = "m\xC2\xB3/day";
      row.category = "GVOL";
      row.access = "R/W";
      group.rows.push_back(row);
    }
    design.groups.push_back(group);
  }
  tolvane::manual::Options options;
  options.createdDate = "March 15, 2024";
  return tolvane::manual::BuildManual(design, options, nullptr).pageContent;
}

tolvane::map::MapInput inputOf(int perGroup) {
  tolvane::map::MapInput in;
  in.modelId = 0x33000002;
  in.maxFileSize = kCap;
  in.firmwareVersion = 3.538f;
  in.mapName = "Benchmark Plant";
  for (int g = 0; g < kGroups; ++g) {
    tolvane::map::MapGroupInput group;
    group.name = "Group " + std::to_string(g);
    group.startingAddress = 1000 + g * 400;
    group.dataType = g % 2;
    for (int r = 0; r < perGroup; ++r) {
      tolvane::map::MapRegisterInput reg;
      reg.registerId = 0x10001100u + static_cast<std::uint32_t>(r);
      reg.attributes = 0x4103;
      reg.unitConfig = 0x0C00;
      reg.modbusFlags = 0x00100000;
      reg.address = group.startingAddress + r * (group.dataType == 0 ? 2 : 1);
      reg.name = registerName(g, r);
      reg.tag = tagName(g, r);
      group.registers.push_back(std::move(reg));
    }
    in.groups.push_back(std::move(group));
  }
  // The builder reads the page where it lies: each size's page is kept.
  static std::map<int, std::string> pages;
  in.manualPage = pages.try_emplace(perGroup, pageOf(perGroup)).first->second;
  return in;
}

// The fullest design whose map still fits the budget.
struct FullDesign {
  int perGroup = 0;
  tolvane::map::MapInput input;
};

const FullDesign& fullDesign() {
  static const FullDesign full = [] {
    FullDesign best;
    for (int perGroup = 1; perGroup < 200; ++perGroup) {
      tolvane::map::MapInput in = inputOf(perGroup);
      if (tolvane::map::buildMapFile(in).refused) break;
      best = {perGroup, std::move(in)};
    }
    if (best.perGroup == 0) throw std::runtime_error("no design fits the budget");
    return best;
  }();
  return full;
}

std::size_t zlibGzip(std::string_view text, int level) {
  z_stream stream{};
  deflateInit2(&stream, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  std::vector<Bytef> out(deflateBound(&stream, static_cast<uLong>(text.size())) + 32);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  const std::size_t produced = stream.total_out;
  deflateEnd(&stream);
  return produced;
}

void BM_ZlibManualMemberOnly(benchmark::State& state) {
  const FullDesign& full = fullDesign();
  for (auto _ : state) benchmark::DoNotOptimize(zlibGzip(*full.input.manualPage, 9));
  state.counters["page_bytes"] = static_cast<double>(full.input.manualPage->size());
}
BENCHMARK(BM_ZlibManualMemberOnly)->Unit(benchmark::kMillisecond);

// The map built in memory: walk, checks, register words, CRCs, members.
void BM_BuildFullMap(benchmark::State& state) {
  const FullDesign& full = fullDesign();
  std::size_t size = 0;
  for (auto _ : state) {
    const auto result = tolvane::map::buildMapFile(full.input);
    size = result.bytes.size();
    benchmark::DoNotOptimize(size);
  }
  state.counters["registers_per_group"] = full.perGroup;
  state.counters["map_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_BuildFullMap)->Unit(benchmark::kMillisecond);

// The full design written to a design file in a scratch folder, once.
class DesignOnDisk {
 public:
  DesignOnDisk() {
    path_ = folder_ / "Bench.tvd";
    const FullDesign& full = fullDesign();
    database_.create(path_, {"3.538", "TavroCG2", "Benchmark Plant"});
    database_.inTransaction([&] {
      for (const auto& group : full.input.groups) {
        tolvane::GroupRow row;
        row.blockName = group.name;
        row.startingAddress = group.startingAddress;
        row.dataType = group.dataType;
        const std::int64_t blockId = database_.insertGroup(row);
        std::int32_t modbusId = 0;
        for (const auto& reg : group.registers) {
          tolvane::RegisterRow r;
          r.blockId = blockId;
          r.modbusId = modbusId++;
          r.registerId = reg.registerId;
          r.registerStr = "0x10001100";
          r.tagIdStr = reg.tag;
          r.registerName = reg.name;
          r.attributes = reg.attributes;
          r.modbusFlags = reg.modbusFlags;
          r.unitConfig = static_cast<std::int32_t>(reg.unitConfig);
          database_.insertRegister(r);
        }
      }
    });
  }
  ~DesignOnDisk() {
    database_.close();
  }
  DesignOnDisk(const DesignOnDisk&) = delete;
  DesignOnDisk& operator=(const DesignOnDisk&) = delete;

  [[nodiscard]] const fs::path& folder() const { return folder_.path(); }
  [[nodiscard]] const fs::path& path() const { return path_; }
  [[nodiscard]] tolvane::DesignDatabase& database() { return database_; }

  // Leaves the map folder as a first generation finds it: no map, log or
  // backup of an earlier run (a later one within the same minute would
  // replace its backup, which costs more than a fresh copy).
  void clearOutputs() const {
    for (const auto& entry : fs::directory_iterator(folder_.path())) {
      if (entry.path() != path_) fs::remove(entry.path());
    }
  }

 private:
  const tolvane::testing::TempFolder folder_{"tolvane-map-bench"};
  fs::path path_;
  tolvane::DesignDatabase database_;
};

DesignOnDisk& designOnDisk() {
  static DesignOnDisk design;
  return design;
}

// Reading every register row of the design, as generation does first.
void BM_ReadDesignRows(benchmark::State& state) {
  tolvane::DesignDatabase& database = designOnDisk().database();
  std::size_t rows = 0;
  for (auto _ : state) {
    rows = database.allRegisters().size();
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ReadDesignRows)->Unit(benchmark::kMillisecond);

// The time-stamped backup copy that follows every generation.
void BM_BackupDesign(benchmark::State& state) {
  DesignOnDisk& design = designOnDisk();
  for (auto _ : state) {
    state.PauseTiming();
    design.clearOutputs();
    state.ResumeTiming();
    tolvane::backupDatabase(design.path(), design.folder() / "Copy.tvd", "3.538", true);
  }
  state.counters["design_bytes"] = static_cast<double>(fs::file_size(design.path()));
}
BENCHMARK(BM_BackupDesign)->Unit(benchmark::kMillisecond);

// The whole generation from a design on disk: reading the design, building,
// writing the map and the log, and the backup copy.
void BM_GenerateFullMapFromDesign(benchmark::State& state) {
  const FullDesign& full = fullDesign();
  DesignOnDisk& onDisk = designOnDisk();
  tolvane::DesignState design;
  design.databasePath = onDisk.path().string();
  design.databaseOpen = true;
  design.firmwareVersion = "3.538";
  design.deviceModelName = "TavroCG2";
  design.deviceModelId = 0x33000002;
  design.maxFileSize = kCap;
  design.commandLineMode = true;
  const tolvane::MapGenerationRequest request{onDisk.folder() / "Bench.pmap", true, false,
                                              std::string(*full.input.manualPage)};
  const tolvane::SettingsFile settings(onDisk.folder() / "Tolvane.INI");
  tolvane::RecordingReporter reporter;
  tolvane::MapGenerationContext context(design, onDisk.database(), settings, reporter);
  bool written = true;
  for (auto _ : state) {
    state.PauseTiming();
    onDisk.clearOutputs();
    state.ResumeTiming();
    written = written && tolvane::WriteMapFile(request, context).written;
  }
  if (!written) state.SkipWithError("the map was refused");
}
BENCHMARK(BM_GenerateFullMapFromDesign)->Unit(benchmark::kMillisecond);

}  // namespace
