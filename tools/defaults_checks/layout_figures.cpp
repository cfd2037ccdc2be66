/*
 * Checks a generated module's defaults against the stated figures of one of two target layouts,
 * looked up by name through FindLayoutFigures. CheckLayoutFigures first compares the scalar
 * figures: build, image size, region bases, block counts, where each region's blocks end, holder
 * size and table row counts. It then hands the block lists to checkRows and checkZeroRun, and the
 * index and image to checkRanges. Last, it checks the identification entries and the stated table
 * A and B rows. Each mismatch becomes a "figure" finding and checking goes on. Per-item detail is
 * skipped only where a precondition fails, such as a missing block row or a misplaced zero run.
 */
#include "tools/defaults_checks/layout_figures.h"

#include <fmt/format.h>

#include <array>
#include <cstring>

#include "modules/image/asset_map.h"
#include "modules/image/asset_map_image.h"

namespace tavrox::modules::check {
namespace {

// System rows give device addresses; Network and Archive rows, offsets in
// their record (the check adds the region base).

// Network blocks, the same in both layouts.
constexpr BlockFigure kNetworkRows[] = {
    {1, 0x40, 0x94, 0xFFFC5001, 0x50101100},   {2, 0x98, 0x3C8, 0xFFFC5002, 0x50101300},
    {3, 0x3CC, 0x468, 0xFFFC5003, 0x50101400}, {4, 0x46C, 0x508, 0xFFFC5004, 0x50101500},
    {5, 0x50C, 0x548, 0xFFFC5005, 0x50101700}, {6, 0x54C, 0x588, 0xFFFC5006, 0x50101800},
};

// --- target TavroA-G1, build 3106 ---
constexpr BlockFigure kAg1System[] = {
    {1, 0x840, 0x8F0, 0xFFFA5001, 0x10101100},       {2, 0x8F4, 0x934, 0xFFFA5002, 0x10101300},
    {3, 0x938, 0x95C, 0xFFFA5003, 0x20201000},       {424, 0xC944, 0xC988, 0xFFFA51A8, kZeroFilled},
    {564, 0x13EC4, 0x13F04, 0xFFFA5234, 0x41001200}, {585, 0x143D0, 0x143EC, 0xFFFA5249, 0x90D10000},
};
// Archive and Network starts and ends are offsets in the record; checkRows adds the region base
// before comparing. Rows need not be consecutive, and only the listed rows are checked, as with
// A-G1's System rows 1, 2, 3, 424, 564 and 585 out of 585.
constexpr BlockFigure kAg1Archive[] = {
    {1, 0x40, 0x148, 0xFFFE5001, 0x60301100},  {2, 0x14C, 0x254, 0xFFFE5002, 0x60302100},
    {3, 0x258, 0x360, 0xFFFE5003, 0x60301200}, {4, 0x364, 0x46C, 0xFFFE5004, 0x60302200},
    {5, 0x470, 0x57C, 0xFFFE5005, 0x60401100}, {6, 0x580, 0x690, 0xFFFE5006, 0x60401200},
    {7, 0x694, 0x888, 0xFFFE5007, 0x60401300}, {8, 0x88C, 0x998, 0xFFFE5008, 0x60401600},
};
// Compared with the image's row for 0x10101100 by memcmp over the whole struct, so every field,
// and any padding, must match.
constexpr GroupRow kAg1Groups[] = {{0x10101100, 0x1A0, 0xD0, 0}};
// Stated table B row, compared the same way against the image's row for group 0x60600000.
constexpr CountedRow kAg1Counted[] = {{0x60600000, 0x143F0, 4, 4, 0xBE20}};

// --- target TavroC-G2, build 3541 (both 3541 modules) ---
constexpr BlockFigure kCg2System[] = {
    {1, 0xD40, 0xDF0, 0xFFFA5001, 0x10101100},
    {550, 0x145D4, 0x145F0, 0xFFFA5226, 0x90D10000},
};
// C-G2's five Archive rows cover all five of its Archive blocks, while its System rows give only
// the first and the last block.
constexpr BlockFigure kCg2Archive[] = {
    {1, 0x40, 0x148, 0xFFFE5001, 0x60301100},  {2, 0x14C, 0x254, 0xFFFE5002, 0x60302100},
    {3, 0x258, 0x2C4, 0xFFFE5003, 0x60401100}, {4, 0x2C8, 0x338, 0xFFFE5004, 0x60401200},
    {5, 0x33C, 0x3F0, 0xFFFE5005, 0x60401300},
};

// Names are matched exactly by FindLayoutFigures. C-G2 states no table A or B rows, so its two
// stated-row loops do nothing. The build is a float and is compared with ==.
constexpr LayoutFigures kLayouts[] = {
    {.name = "A-G1",
     .build = 3106.0f,
     .imageSize = 52240,
     .bases = {0x800, 0x2E800, 0x40800},
     .records = {128728, 4684, 1420},
     .systemBlocks = 585,
     .networkBlocks = 6,
     .archiveBlocks = 8,
     .systemBlocksEnd = 0x13BF0,
     .archiveBlocksEnd = 0x99C,
     .holderSize = 72588,
     .groupRows = 459,
     .countedRows = 83,
     .rangeRows = 6,
     .firstNames = 0x14690,
     .systemRows = kAg1System,
     .networkRows = kNetworkRows,
     .archiveRows = kAg1Archive,
     .groupRowsStated = kAg1Groups,
     .countedRowsStated = kAg1Counted},
    {.name = "C-G2",
     .build = 3541.0f,
     .imageSize = 49396,
     .bases = {0xD00, 0x40D00, 0x62D00},
     // TavroB-G2's System record (124616 bytes) is the smaller of the two 3541 modules'.
     .records = {124616, 3236, 1420},
     .systemBlocks = 550,
     .networkBlocks = 6,
     .archiveBlocks = 5,
     .systemBlocksEnd = 0x138F4,
     .archiveBlocksEnd = 0x3F4,
     .holderSize = 71136,
     .groupRows = 421,
     .countedRows = 92,
     .rangeRows = 6,
     .firstNames = 0x148C4,
     .systemRows = kCg2System,
     .networkRows = kNetworkRows,
     .archiveRows = kCg2Archive,
     .groupRowsStated = {},
     .countedRowsStated = {}},
};

// The zero-filled System blocks: seven runs of 20 between these two groups' blocks.
constexpr std::uint32_t kBeforeZeros = 0x40F14200;
// A-G1's stated row 564 is sourced from this group, and its zero-filled row 424 lies inside the
// run.
constexpr std::uint32_t kAfterZeros = 0x41001200;
// Seven runs of 20 make 140 zero-filled blocks; run n carries kZeroRunPayloads[n] payload bytes.
constexpr std::uint32_t kZeroRunLength = 20;
constexpr std::array<std::uint32_t, 7> kZeroRunPayloads = {52, 68, 48, 296, 244, 364, 292};

// The counted entries of the last label class (the identification texts).
constexpr std::uint32_t kIdentificationClass = 0x60A00000;
// Entries of this class are picked by the top twelve bits of their group id (mask 0xFFF00000).
constexpr std::uint32_t kIdentificationSlots = 10;

// Range k starts at group 0x60700000 + k * 0x8000 and its names at firstNames + k * 0x800; for k =
// 2 that is 0x60710000, firstNames + 0x1000, and base name "P3_".
constexpr std::uint32_t kFirstRange = 0x60700000;
constexpr std::uint32_t kRangeStep = 0x8000;
constexpr std::uint32_t kNamesStep = 0x800;
constexpr std::array<std::string_view, 6> kBaseNames = {"P1_", "P2_", "P3_", "TCP1_", "TCP2_", "USB1_"};

// Both values must have the same type T, which is why callers wrap counts in std::size_t.
template <typename T>
void figure(Findings& findings, std::string_view what, const T& actual, const T& expected) {
  findings.require(actual == expected, "figure",
                   [&] { return fmt::format("{} is {}, expected {}", what, actual, expected); });
}

// Row numbers are 1-based, so row 0 or a row beyond the block count is reported missing and
// skipped before indexing. System rows hold device addresses, which is why they are passed base 0.
void checkRows(std::span<const DefaultBlock> blocks, std::span<const BlockFigure> rows, std::uint32_t base,
               std::string_view region, Findings& findings) {
  for (const BlockFigure& row : rows) {
    if (row.row == 0 || row.row > blocks.size()) {
      findings.fail("figure", fmt::format("{} block row {} missing", region, row.row));
      continue;
    }
    const DefaultBlock& b = blocks[row.row - 1];
    const std::uint32_t start = base + row.start;
    const std::uint32_t end = base + row.end;
    findings.require(b.start == start && b.end == end && b.blockId == row.blockId && b.sourceGroup == row.sourceGroup,
                     "figure", [&] {
                       return fmt::format("{} block row {}: {}-{} {} {}, expected {}-{} {} {}", region, row.row,
                                          Hex(b.start), Hex(b.end), Hex(b.blockId), Hex(b.sourceGroup), Hex(start),
                                          Hex(end), Hex(row.blockId), Hex(row.sourceGroup));
                     });
  }
}

void checkZeroRun(std::span<const DefaultBlock> blocks, Findings& findings) {
  // first stays blocks.size() when no block is zero-filled, and count then stays 0.
  std::size_t first = blocks.size();
  std::size_t count = 0;
  for (std::size_t i = 0; i < blocks.size(); ++i)
    if (blocks[i].sourceGroup == kZeroFilled) {
      if (count == 0) first = i;
      ++count;
    }
  // placed needs 140 zero-filled blocks in all, with a group 0x40F14200 block just before the
  // first one and a group 0x41001200 block at index first + count. first > 0 and first + count <
  // size keep both neighbour reads in range.
  const std::size_t expected = kZeroRunLength * kZeroRunPayloads.size();
  const bool placed = count == expected && first > 0 && first + count < blocks.size() &&
                      blocks[first - 1].sourceGroup == kBeforeZeros && blocks[first + count].sourceGroup == kAfterZeros;
  findings.require(placed, "figure", [&] {
    // first + 1 gives a 1-based row; with no zero-filled blocks it prints one past the last row.
    return fmt::format("{} zero-filled System blocks from row {}; expected {} between the blocks of {} and {}", count,
                       first + 1, expected, Hex(kBeforeZeros), Hex(kAfterZeros));
  });
  // The payload checks index from first, so they run only once the run is known to be in place.
  if (!placed) return;
  for (std::size_t i = 0; i < count; ++i) {
    // Block i of the run belongs to run i / 20; for example, i = 45 falls in run 2 and must carry
    // 48 bytes.
    const std::uint32_t payload = kZeroRunPayloads[i / kZeroRunLength];
    findings.require(blocks[first + i].payloadLength() == payload, "figure", [&] {
      return fmt::format("zero-filled block {} carries {} bytes, expected {}", Hex(blocks[first + i].blockId),
                         blocks[first + i].payloadLength(), payload);
    });
  }
}

void checkRanges(const GeneratedModuleDefaults& defaults, const LayoutFigures& figures, Findings& findings) {
  const AssetMap assetMap(AssetMapData(defaults.resource), defaults.image.index);
  const auto ranges = defaults.image.index.ranges;
  // Only the first six table C rows are checked, one for each base name; a row whose lookup
  // returns nothing fails through named.
  for (std::size_t k = 0; k < ranges.size() && k < kBaseNames.size(); ++k) {
    const RangeRow& r = ranges[k];
    const auto base = assetMap.DefaultBytes(r.firstGroupId, kNameBytes);
    // The name must begin with the expected text and be ended by a nul right after it, so "P1_"
    // followed by more characters fails.
    const bool named = !base.empty() && std::memcmp(base.data(), kBaseNames[k].data(), kBaseNames[k].size()) == 0 &&
                       base[kBaseNames[k].size()] == std::byte{0};
    findings.require(r.firstGroupId == kFirstRange + k * kRangeStep &&
                         r.deviceAddress == figures.firstNames + k * kNamesStep && named,
                     "figure", [&] {
                       return fmt::format("table C row {}: {} at {}, expected {} at {} named {}", k + 1,
                                          Hex(r.firstGroupId), Hex(r.deviceAddress), Hex(kFirstRange + k * kRangeStep),
                                          Hex(figures.firstNames + k * kNamesStep), kBaseNames[k]);
                     });
  }
  // Every id of the first range reads the first base name, a word per unit
  // of its low byte; above the last range nothing is found.
  const std::byte* p1 = assetMap.FindAssetMapEntry(kFirstRange);
  // Lookups in the first range use only the low byte, as a word index into the first base name:
  // 0x60700005 gives p1 + 20, 0x60707F00 gives p1 and 0x60707FFF gives p1 + 1020.
  for (std::uint32_t id : {kFirstRange + 0x05u, kFirstRange + 0x7F00u, kFirstRange + 0x7FFFu}) {
    const std::byte* entry = assetMap.FindAssetMapEntry(id);
    findings.require(p1 != nullptr && entry == p1 + 4 * (id & 0xFFu), "figure",
                     [&] { return fmt::format("lookup of {} does not read the first base name", Hex(id)); });
  }
  // 0x6073FF00 lies past the sixth range's first id 0x60728000, and its lookup must return null.
  findings.require(assetMap.FindAssetMapEntry(0x6073FF00) == nullptr, "figure",
                   [] { return std::string("lookup of 0x6073FF00 finds an entry"); });
}

}  // namespace

// The pointer refers to the static kLayouts array, so it stays valid for the program's life.
const LayoutFigures* FindLayoutFigures(std::string_view name) noexcept {
  for (const LayoutFigures& f : kLayouts)
    if (f.name == name) return &f;
  return nullptr;
}

void CheckLayoutFigures(const GeneratedModuleDefaults& defaults, const LayoutFigures& figures, Findings& findings) {
  const TargetLayout& layout = defaults.layout;
  const ModuleImageProfile& image = defaults.image;
  figure(findings, "build", image.identity.build, figures.build);
  figure(findings, "image size", image.identity.imageSize, figures.imageSize);
  // The recorded image size and the byte count of the embedded resource must both equal the stated
  // size.
  figure(findings, "embedded image size", defaults.resource.size(), std::size_t{figures.imageSize});
  figure(findings, "System base", image.bases.system, figures.bases.system);
  figure(findings, "Archive base", image.bases.archive, figures.bases.archive);
  figure(findings, "Network base", image.bases.network, figures.bases.network);
  figure(findings, "System blocks", layout.system.size(), std::size_t{figures.systemBlocks});
  figure(findings, "Network blocks", layout.network.size(), std::size_t{figures.networkBlocks});
  figure(findings, "Archive blocks", layout.archive.size(), std::size_t{figures.archiveBlocks});
  // The last block's end plus its CRC, less the region base, is the record offset after the
  // region's blocks; the empty guard keeps back() from running on an empty list.
  if (!layout.system.empty())
    figure(findings, "end of the System blocks", layout.system.back().end + kBlockCrcBytes - image.bases.system,
           figures.systemBlocksEnd);
  if (!layout.archive.empty())
    figure(findings, "end of the Archive blocks", layout.archive.back().end + kBlockCrcBytes - image.bases.archive,
           figures.archiveBlocksEnd);
  // The Network blocks are checked against the Network record size, so they must fill that record
  // exactly.
  if (!layout.network.empty())
    figure(findings, "end of the Network blocks", layout.network.back().end + kBlockCrcBytes - image.bases.network,
           figures.records.network);
  figure(findings, "holder size", layout.holderSize, figures.holderSize);
  figure(findings, "table A rows", image.index.groups.size(), std::size_t{figures.groupRows});
  figure(findings, "table B rows", image.index.counted.size(), std::size_t{figures.countedRows});
  figure(findings, "table C rows", image.index.ranges.size(), std::size_t{figures.rangeRows});

  checkRows(layout.system, figures.systemRows, 0, "System", findings);
  checkRows(layout.network, figures.networkRows, image.bases.network, "Network", findings);
  checkRows(layout.archive, figures.archiveRows, image.bases.archive, "Archive", findings);
  checkZeroRun(layout.system, findings);
  checkRanges(defaults, figures, findings);

  // Only the identification class is checked here: ten slots, holding two or three values.
  for (const CountedRow& r : image.index.counted)
    if ((r.groupId & 0xFFF00000u) == kIdentificationClass)
      findings.require(r.slots == kIdentificationSlots && (r.valueCount == 2 || r.valueCount == 3), "figure", [&] {
        return fmt::format("identification entry {}: {} values in {} slots, expected 2 or 3 in {}", Hex(r.groupId),
                           r.valueCount, r.slots, kIdentificationSlots);
      });

  // FindGroupRow yields an optional index; a stated group absent from the image fails through the
  // row test, before any memcmp.
  for (const GroupRow& stated : figures.groupRowsStated) {
    const auto row = FindGroupRow(image.index.groups, stated.groupId);
    findings.require(row && std::memcmp(&image.index.groups[*row], &stated, sizeof stated) == 0, "figure",
                     [&] { return fmt::format("table A row of {} differs from the stated one", Hex(stated.groupId)); });
  }
  for (const CountedRow& stated : figures.countedRowsStated) {
    const auto row = FindCountedRow(image.index.counted, stated.groupId);
    findings.require(row && std::memcmp(&image.index.counted[*row], &stated, sizeof stated) == 0, "figure",
                     [&] { return fmt::format("table B row of {} differs from the stated one", Hex(stated.groupId)); });
  }
}

}  // namespace tavrox::modules::check
