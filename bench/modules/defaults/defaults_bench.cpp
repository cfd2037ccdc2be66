// What the defaults cost one conversion of Tavrox_FR3106: filling the default
// holder, rebuilding the System record's default blocks with their entries
// and names, refreshing the block CRCs, and the index lookups behind them.
#include <benchmark/benchmark.h>

#include <vector>

#include "modules/image/module_image.h"
#include "modules/layout/default_blocks.h"
#include "modules/layout/module_layout.h"

namespace {

using namespace tavrox::modules;

// Size of the scratch System record. Bytes processed are counted as this whole size per iteration.
constexpr std::size_t kSystemBytes = 128728;
// One fixed stamp for every WriteDefaultBlocks call, so each iteration writes the same blocks.
constexpr BlockStamp kStamp{0x07E5031C, 0x09050700};

void FillHolder(benchmark::State& state) {
  // Called ahead of the loop, so any setup it does on first use is not timed.
  EnsureAssetMapImage();
  std::vector<std::byte> holder(ThisTargetLayout().holderSize);
  for (auto _ : state) {
    benchmark::DoNotOptimize(FillDefaultHolder(ThisTargetLayout(), ModuleAssetMap(), holder));
    // Keeps the writes into holder from being treated as dead and dropped.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * holder.size()));
}
BENCHMARK(FillHolder);

void RebuildSystemRecord(benchmark::State& state) {
  EnsureAssetMapImage();
  std::vector<std::byte> holder(ThisTargetLayout().holderSize);
  // Filled once outside the loop, so the timed part only reads the holder.
  FillDefaultHolder(ThisTargetLayout(), ModuleAssetMap(), holder);
  std::vector<std::byte> record(kSystemBytes);
  const RecordImage system{record, ThisModuleImage().bases.system};
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        WriteDefaultBlocks(ThisTargetLayout(), Region::System, holder, ModuleAssetMap(), system, kStamp));
    // Runs after the blocks are written in the same iteration, so the CRCs are refreshed over
    // freshly written blocks.
    benchmark::DoNotOptimize(RefreshDefaultBlockCrcs(ThisTargetLayout(), Region::System, system));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * record.size()));
}
BENCHMARK(RebuildSystemRecord);

void FindEntries(benchmark::State& state) {
  EnsureAssetMapImage();
  std::vector<std::uint32_t> ids;
  const AssetMapIndex& index = ThisModuleImage().index;
  // One id per row of each index table: one past each group id, each counted group id as it
  // stands, and each range's first id plus 0x1200. This way each table's lookup is taken.
  for (const GroupRow& r : index.groups) ids.push_back(r.groupId + 1);
  for (const CountedRow& r : index.counted) ids.push_back(r.groupId);
  for (const RangeRow& r : index.ranges) ids.push_back(r.firstGroupId + 0x1200);
  ids.push_back(0x6073FF00);  // in no table
  for (auto _ : state)
    for (std::uint32_t id : ids) benchmark::DoNotOptimize(ModuleAssetMap().FindAssetMapEntry(id));
  // Items are single lookups: the number of ids times the number of iterations.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * ids.size()));
}
BENCHMARK(FindEntries);

}  // namespace
