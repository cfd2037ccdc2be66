// The block layout, its agreement with the index, and with the lists it was
// derived from.
#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <optional>

#include "common/packed_field.h"
#include "modules/image/asset_map_image.h"
#include "tools/defaults_checks/defaults_check.h"
#include "tools/defaults_generator/default_words.h"

namespace tavrox::modules::check {
namespace {

// This order also sets the holder layout: CheckLayout adds payloads to the holder in System,
// Network, Archive order.
constexpr Region kRegions[] = {Region::System, Region::Network, Region::Archive};

std::string_view regionName(Region region) {
  switch (region) {
    case Region::Network: return "Network";
    case Region::Archive: return "Archive";
    case Region::System: break;
  }
  return "System";
}

// The block whose payload holds `address`, or null.
const DefaultBlock* blockHolding(std::span<const DefaultBlock> blocks, std::uint32_t address) {
  // Blocks must be sorted by start. upper_bound finds the first block starting after the address,
  // so the block before it is the last one starting at or below it, and the address must lie past
  // that block's header and before its end.
  const auto it = std::upper_bound(blocks.begin(), blocks.end(), address,
                                   [](std::uint32_t a, const DefaultBlock& b) { return a < b.start; });
  if (it == blocks.begin()) return nullptr;
  const DefaultBlock& block = *(it - 1);
  return address >= block.start + kImageBlockHeaderBytes && address < block.end ? &block : nullptr;
}

void checkChain(std::span<const DefaultBlock> blocks, Region region, std::uint32_t base, Findings& findings) {
  // The first block sits right after the record header, and each later block right after the
  // previous end plus its CRC. Ids count up by one from the region's block id plus 1.
  std::uint32_t expectedStart = base + kRecordBlockHeaderBytes;
  std::uint32_t expectedId = RegionBlockId(region) + 1;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const DefaultBlock& b = blocks[i];
    findings.require(b.start == expectedStart && b.end >= b.start + kImageBlockHeaderBytes, "block-chain", [&] {
      return fmt::format("{} block {}: {}-{}, expected to start at {}", regionName(region), i + 1, Hex(b.start),
                         Hex(b.end), Hex(expectedStart));
    });
    findings.require(b.blockId == expectedId, "block-ids", [&] {
      return fmt::format("{} block {}: id {}, expected {}", regionName(region), i + 1, Hex(b.blockId), Hex(expectedId));
    });
    // The next start is taken from this block's actual end, so one misplaced block does not make
    // every later block fail.
    expectedStart = b.end + kBlockCrcBytes;
    ++expectedId;
  }
}

}  // namespace

void CheckLayout(const GeneratedModuleDefaults& defaults, Findings& findings) {
  const TargetLayout& layout = defaults.layout;
  const AssetMapIndex& index = defaults.image.index;
  const RegionBases& bases = defaults.image.bases;
  const std::size_t dataBytes = AssetMapData(defaults.resource).size();

  // Counts how many blocks take their defaults from each table A group; starting every group at 0
  // lets unused groups be reported below.
  std::map<std::uint32_t, int> sourced;
  for (const GroupRow& r : index.groups) sourced[r.groupId] = 0;
  std::uint64_t holder = 0;
  for (Region region : kRegions) {
    const auto blocks = layout.blocks(region);
    checkChain(blocks, region, bases.of(region), findings);
    for (const DefaultBlock& b : blocks) {
      // A block's holder offset must equal the total payload of all earlier blocks, across regions
      // in kRegions order. A block whose end falls before its header adds nothing.
      findings.require(b.holderOffset == holder, "holder", [&] {
        return fmt::format("block {}: holder offset {}, expected {}", Hex(b.blockId), b.holderOffset, holder);
      });
      holder += b.end >= b.start + kImageBlockHeaderBytes ? b.payloadLength() : 0;
      // Zero-filled blocks take no table A group, so they skip the source checks.
      if (b.sourceGroup == kZeroFilled) continue;
      const auto row = FindGroupRow(index.groups, b.sourceGroup);
      if (!row) {
        findings.fail("block-source",
                      fmt::format("block {}: group {} not in table A", Hex(b.blockId), Hex(b.sourceGroup)));
        continue;
      }
      ++sourced[b.sourceGroup];
      const GroupRow& r = index.groups[*row];
      // The whole payload, read from the group's table A position, must fit inside the image.
      findings.require(std::uint64_t{r.position} + b.payloadLength() <= dataBytes, "block-source", [&] {
        return fmt::format("block {}: defaults of {} reach outside the image", Hex(b.blockId), Hex(b.sourceGroup));
      });
    }
  }
  // No two defaults share image bytes: a block's defaults, an entry's values
  // and a base name each own theirs.
  std::map<std::uint64_t, std::pair<std::uint64_t, std::string>> owned;  // start -> end, owner
  // Keyed by start, each entry maps to its end and its owner. lower_bound finds the first claim
  // starting at or after from; a clash is that claim starting before from + length, or the claim
  // before it ending after from. With [0x10, 0x20) held, own(0x18, 8) clashes through the earlier
  // claim. A clashing range is not recorded, and zero length claims nothing.
  const auto own = [&](std::uint64_t from, std::uint64_t length, std::string owner) {
    if (length == 0) return;
    const auto next = owned.lower_bound(from);
    const bool clash = (next != owned.end() && next->first < from + length) ||
                       (next != owned.begin() && std::prev(next)->second.first > from);
    if (clash) {
      const auto& other =
          next != owned.end() && next->first < from + length ? next->second.second : std::prev(next)->second.second;
      findings.fail("index-overlap", fmt::format("{} shares image bytes with {}", owner, other));
      return;
    }
    owned.emplace(from, std::make_pair(from + length, std::move(owner)));
  };
  for (Region region : kRegions)
    for (const DefaultBlock& b : layout.blocks(region))
      if (const auto row = b.sourceGroup == kZeroFilled ? std::nullopt : FindGroupRow(index.groups, b.sourceGroup))
        own(index.groups[*row].position, b.payloadLength(), "defaults of " + Hex(b.sourceGroup));
  // An entry owns only its stored values, valueCount words, not its unused slots.
  for (const CountedRow& e : index.counted) own(e.position, 4ull * e.valueCount, "entry " + Hex(e.groupId));
  for (const RangeRow& r : index.ranges) own(r.position, kNameBytes, "base name of " + Hex(r.firstGroupId));

  // Each table A group must source exactly one block.
  for (const auto& [group, uses] : sourced)
    findings.require(uses == 1, "block-source", [group = group, uses = uses] {
      return fmt::format("table A group {} sources {} blocks", Hex(group), uses);
    });
  findings.require(holder == layout.holderSize, "holder",
                   [&] { return fmt::format("holder size {}, payloads {}", layout.holderSize, holder); });

  // Counted entries lie back to back in address order from the end of the
  // System blocks; the one gap between them holds the names, range by range.
  std::vector<CountedRow> entries(index.counted.begin(), index.counted.end());
  std::sort(entries.begin(), entries.end(),
            [](const CountedRow& a, const CountedRow& b) { return a.deviceAddress < b.deviceAddress; });
  // Without System blocks, entries are expected right after the System record header.
  std::uint64_t expected = layout.system.empty() ? bases.system + kRecordBlockHeaderBytes
                                                 : std::uint64_t{layout.system.back().end} + kBlockCrcBytes;
  int gaps = 0;
  for (const CountedRow& e : entries) {
    // At the first entry that does not follow on, the ranges' names are expected there, each right
    // after the one before and kNamesPerRange * kNameBytes long. The entry must then sit right
    // after the last names, and a second such gap fails.
    if (e.deviceAddress != expected) {
      ++gaps;
      std::uint64_t names = expected;
      for (const RangeRow& r : index.ranges) {
        findings.require(r.deviceAddress == names, "entries", [&] {
          return fmt::format("names of {} at {}, expected {}", Hex(r.firstGroupId), Hex(r.deviceAddress), Hex(names));
        });
        names = std::uint64_t{r.deviceAddress} + kNamesPerRange * kNameBytes;
      }
      findings.require(gaps == 1 && e.deviceAddress == names, "entries", [&] {
        return fmt::format("entry {} at {}, expected {}", Hex(e.groupId), Hex(e.deviceAddress), Hex(names));
      });
    }
    // The next entry follows all of this entry's slots, not only its stored values.
    expected = std::uint64_t{e.deviceAddress} + 4ull * e.slots;
  }
  findings.require(gaps == 1 || index.ranges.empty(), "entries",
                   [&] { return fmt::format("{} gaps between the counted entries", gaps); });
}

void CheckAgainstLists(const GeneratedModuleDefaults& defaults, const gen::SetLayoutFacts& facts,
                       std::span<const CatalogRecord> config, std::span<const CatalogRecord> collection,
                       Findings& findings) {
  const TargetLayout& layout = defaults.layout;
  const AssetMapIndex& index = defaults.image.index;
  const RegionBases& bases = defaults.image.bases;
  const auto data = AssetMapData(defaults.resource);

  // Every register at its word of its group's block; every word of every block a register.
  std::map<const DefaultBlock*, std::uint32_t> registersIn;
  for (const CatalogRecord& record : config) {
    // The group is the register id with its low byte cleared. The address is summed in 64 bits,
    // and one past 32 bits counts as not placed.
    const Region region = facts.regionOf(record.registerId());
    const std::uint32_t group = record.registerId() & 0xFFFFFF00u;
    const std::uint64_t address = std::uint64_t{bases.of(region)} + record.valueOffset();
    const DefaultBlock* block =
        address <= 0xFFFFFFFFu ? blockHolding(layout.blocks(region), static_cast<std::uint32_t>(address)) : nullptr;
    // The register's word index in the payload must equal its low byte: register 0x10101105 is the
    // sixth word, 20 bytes past the header. The block must be zero-filled or sourced from the
    // register's own group.
    const bool placed = block != nullptr &&
                        (address - block->start - kImageBlockHeaderBytes) / 4 == (record.registerId() & 0xFFu) &&
                        (block->sourceGroup == kZeroFilled || block->sourceGroup == group);
    if (!placed) {
      findings.fail("config-blocks",
                    fmt::format("register {} ({} {}) is not at its place in a {} block", Hex(record.registerId()),
                                record.tagId(), Hex(record.valueOffset()), regionName(region)));
      continue;
    }
    // Keyed by the block's address in the layout's storage; the loop below looks up the same
    // blocks by &b.
    ++registersIn[block];
    if (block->sourceGroup == kZeroFilled) continue;
    const auto row = FindGroupRow(index.groups, group);
    if (!row) continue;  // reported as block-source
    // The word's image offset is the group's table A position plus its offset in the block's
    // payload.
    const std::uint64_t at =
        std::uint64_t{index.groups[*row].position} + (address - block->start - kImageBlockHeaderBytes);
    if (at + 4 > data.size()) continue;  // reported as block-source
    const std::uint32_t word = packed::load<std::uint32_t>(data.data(), static_cast<std::size_t>(at));
    const std::uint32_t expected = gen::StoredWord(record, gen::ValueSet::Default);
    findings.require(word == expected, "config-defaults", [&] {
      return fmt::format("register {}: default word {} in the image, {} in the list", Hex(record.registerId()),
                         Hex(word), Hex(expected));
    });
  }
  for (Region region : kRegions)
    for (const DefaultBlock& b : layout.blocks(region)) {
      // operator[] puts 0 for a block no register reached, so such a block fails unless its
      // payload is empty.
      const std::uint32_t words = b.end >= b.start + kImageBlockHeaderBytes ? b.payloadLength() / 4 : 0;
      findings.require(registersIn[&b] == words && b.payloadLength() % 4 == 0, "config-blocks", [&] {
        return fmt::format("{} block {} holds {} registers in {} payload bytes", regionName(region), Hex(b.blockId),
                           registersIn[&b], b.payloadLength());
      });
    }

  // Tables B and C are the label texts of the Collection list.
  std::size_t counted = 0;
  std::size_t ranges = 0;
  for (const CatalogRecord& text : collection) {
    // Label texts are addressed in the System region; a missing text length counts as 0.
    const std::uint32_t address = bases.system + text.valueOffset();
    const std::uint32_t length = text.textLength().value_or(0);
    const auto role = facts.labelRole(text.registerId());
    if (!role) {
      findings.fail("collection", fmt::format("label text {} belongs to no label class", Hex(text.registerId())));
      continue;
    }
    // Name-prefix texts must match a table C range exactly: same first id, same address, and
    // length kNamesPerRange * kNameBytes.
    if (*role == gen::LabelRole::Names) {
      const auto row = FindRangeRow(index.ranges, text.registerId());
      ++ranges;
      findings.require(row && index.ranges[*row].firstGroupId == text.registerId() &&
                           index.ranges[*row].deviceAddress == address && length == kNamesPerRange * kNameBytes,
                       "collection",
                       [&] { return fmt::format("prefix text {} has no matching range", Hex(text.registerId())); });
      continue;
    }
    const auto row = FindCountedRow(index.counted, text.registerId());
    ++counted;
    // Any other text must match a table B entry at its address whose slots, at four bytes each,
    // equal the text length.
    findings.require(row && index.counted[*row].deviceAddress == address && index.counted[*row].slots * 4 == length,
                     "collection",
                     [&] { return fmt::format("label text {} has no matching entry", Hex(text.registerId())); });
  }
  // The number of texts of each kind must also equal the number of rows in the matching table.
  findings.require(counted == index.counted.size() && ranges == index.ranges.size(), "collection", [&] {
    return fmt::format("{} entries and {} ranges for {} label and {} prefix texts", index.counted.size(),
                       index.ranges.size(), counted, ranges);
  });
}

void CheckSameLayout(const GeneratedModuleDefaults& a, const GeneratedModuleDefaults& b, Findings& findings) {
  // Compares sizes and raw bytes, padding included. Two empty spans count as equal without calling
  // memcmp.
  const auto same = [](auto x, auto y) {
    return x.size() == y.size() && (x.empty() || std::memcmp(x.data(), y.data(), x.size_bytes()) == 0);
  };
  const std::string pair = fmt::format("{} and {}", a.name, b.name);
  for (Region region : kRegions)
    findings.require(same(a.layout.blocks(region), b.layout.blocks(region)), "same-layout",
                     [&] { return fmt::format("{} differ in their {} blocks", pair, regionName(region)); });
  findings.require(a.layout.holderSize == b.layout.holderSize, "same-layout",
                   [&] { return pair + " differ in their holder size"; });
  findings.require(same(a.image.index.groups, b.image.index.groups) &&
                       same(a.image.index.counted, b.image.index.counted) &&
                       same(a.image.index.ranges, b.image.index.ranges),
                   "same-layout", [&] { return pair + " differ in their index tables"; });
  // The build is compared with == even though it is a float.
  findings.require(a.image.identity.imageSize == b.image.identity.imageSize &&
                       a.image.identity.build == b.image.identity.build &&
                       a.image.bases.system == b.image.bases.system && a.image.bases.archive == b.image.bases.archive &&
                       a.image.bases.network == b.image.bases.network,
                   "same-layout", [&] { return pair + " differ in image size, build or region bases"; });
}

}  // namespace tavrox::modules::check
