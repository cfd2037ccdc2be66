/*
 * Derives a module's defaults model from the Config and Collection lists. Config records are cut
 * into category groups and checked for contiguous numbering and offsets. Each region's groups then
 * become blocks whose payloads share one running holder offset. Value sets fill the image data
 * from position 0 up to the counted-entries area, and labels fill that area afterwards. Every
 * broken rule throws through fail.
 */
#include "tools/defaults_generator/defaults_model.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>

#include "common/packed_field.h"
#include "modules/image/asset_map_image.h"
#include "tools/defaults_generator/default_words.h"

namespace tavrox::modules::gen {
namespace {

// The offset of a region's first value: its block header sits right after the record header.
constexpr std::uint32_t kFirstValueOffset = kRecordBlockHeaderBytes + kImageBlockHeaderBytes;  // 80
constexpr std::uint32_t kGroupStep = 0x100;  // ids of consecutive label groups of a prefix range

std::string hex(std::uint32_t v) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = "0x";
  // Always eight upper-case digits, e.g. 0x1A gives "0x0000001A".
  for (int shift = 28; shift >= 0; shift -= 4) text += kDigits[(v >> shift) & 0xFu];
  return text;
}

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what); }

// One category group of Config registers.
struct Group {
  std::uint32_t key = 0;  // RegisterID of register 0
  Region region = Region::System;
  std::vector<const CatalogRecord*> registers;
  // A zero-filled group gets a block of zeros and no value set; its holder room is still counted.
  bool zeroFilled = false;

  // Safe to call on any group in groups: a group is only created for a record that is then pushed
  // into it.
  std::uint32_t firstOffset() const { return registers.front()->valueOffset(); }
  std::uint32_t bytes() const { return static_cast<std::uint32_t>(registers.size() * 4); }
};

// The key is the register id with its low byte cleared. Example: 0x01020300 at offset 80 and
// 0x01020301 at 84 form one group. The seen map catches a key that comes back after another group,
// and a group whose first register number is not 0 fails the numbering test.
std::vector<Group> collectGroups(const SetLayoutFacts& facts, std::span<const CatalogRecord> config) {
  std::vector<Group> groups;
  std::map<std::uint32_t, std::size_t> seen;
  for (const CatalogRecord& record : config) {
    const std::uint32_t key = record.registerId() & 0xFFFFFF00u;
    if (groups.empty() || groups.back().key != key) {
      if (seen.count(key) != 0) fail("Config group " + hex(key) + " is not one run of the list");
      seen[key] = groups.size();
      Group group;
      group.key = key;
      group.region = facts.regionOf(key);
      group.zeroFilled = facts.isZeroFilled(key);
      groups.push_back(std::move(group));
    }
    Group& group = groups.back();
    const std::size_t n = group.registers.size();
    if ((record.registerId() & 0xFFu) != n)
      fail("Config group " + hex(key) + ": register numbers do not run 0, 1, 2 ...");
    if (n != 0 && record.valueOffset() != group.firstOffset() + 4 * n)
      fail("Config register " + hex(record.registerId()) + ": value not 4 bytes after the one before");
    group.registers.push_back(&record);
  }
  return groups;
}

// The blocks of one region, in address order; checks that they follow each
// other without gaps from 64 bytes into the record.
std::vector<const Group*> regionGroups(const std::vector<Group>& groups, Region region) {
  std::vector<const Group*> inRegion;
  for (const Group& g : groups)
    if (g.region == region) inRegion.push_back(&g);
  // stable_sort keeps list order for equal offsets; the second group at an offset then fails the
  // expected-offset test.
  std::stable_sort(inRegion.begin(), inRegion.end(),
                   [](const Group* a, const Group* b) { return a->firstOffset() < b->firstOffset(); });
  std::uint32_t expected = kFirstValueOffset;
  for (const Group* g : inRegion) {
    if (g->firstOffset() != expected)
      fail("Config group " + hex(g->key) + " begins at " + std::to_string(g->firstOffset()) + ", not at " +
           std::to_string(expected) + " after the block before it");
    // The next group's first value must follow this payload's CRC and the next block's header.
    expected = g->firstOffset() + g->bytes() + (kBlockCrcBytes + kImageBlockHeaderBytes);
  }
  return inRegion;
}

// start is the device address of the block header and end is just past the payload, before the
// CRC. Block ids count up from RegionBlockId(region) in address order. holderOffset is carried
// across the calls, so the holder holds System, Network and Archive payloads back to back.
std::vector<DefaultBlock> makeBlocks(const std::vector<const Group*>& groups, Region region, std::uint32_t base,
                                     std::uint32_t& holderOffset) {
  std::vector<DefaultBlock> blocks;
  std::uint32_t id = RegionBlockId(region);
  for (const Group* g : groups) {
    const std::uint32_t start = base + g->firstOffset() - kImageBlockHeaderBytes;
    blocks.push_back(
        {start, start + kImageBlockHeaderBytes + g->bytes(), ++id, g->zeroFilled ? kZeroFilled : g->key, holderOffset});
    holderOffset += g->bytes();
  }
  return blocks;
}

void putWord(std::vector<std::byte>& data, std::uint32_t at, std::uint32_t word) {
  packed::store(data.data(), at, word);
}

void putText(std::vector<std::byte>& data, std::uint32_t at, std::uint32_t width, std::string_view text) {
  packed::storeText(data.data(), at, width, text);
}

// A class of groups: its groups' defaults back to back form one value set.
struct ValueClass {
  std::vector<const Group*> groups;
  std::uint32_t setBytes = 0;
};

// Table A and the class value sets, placed within the first `room` bytes.
std::vector<GroupRow> placeValueSets(const std::vector<std::vector<const Group*>>& regions,
                                     std::vector<std::byte>& data, std::uint32_t room) {
  std::vector<ValueClass> classes;
  std::map<std::pair<Region, std::uint32_t>, std::size_t> classOf;
  for (const auto& region : regions)
    for (const Group* g : region) {
      if (g->zeroFilled) continue;
      const auto key = std::make_pair(g->region, g->key >> 20);
      const auto [it, added] = classOf.try_emplace(key, classes.size());
      if (added) classes.emplace_back();
      classes[it->second].groups.push_back(g);
      classes[it->second].setBytes += g->bytes();
    }

  std::uint64_t remaining = 0;
  for (const ValueClass& c : classes) remaining += c.setBytes;
  if (remaining > room)
    fail("the defaults take " + std::to_string(remaining) + " bytes; the image has room for " + std::to_string(room));

  std::vector<GroupRow> rows;
  std::uint32_t cursor = 0;
  for (const ValueClass& c : classes) {
    remaining -= c.setBytes;
    // Example: room 100 and classes A (20 bytes) and B (30). A: remaining 30 and 0 + 60 + 30 <=
    // 100, so three sets and cursor 60. B: 60 + 90 > 100, so defaults only, ending at 90.
    const bool allThree = cursor + 3ull * c.setBytes + remaining <= room;
    const int sets = allThree ? 3 : 1;
    std::uint32_t at = cursor;
    for (const Group* g : c.groups) {
      // Defaults sit at at, minimums at at + setBytes and maximums at at + 2 * setBytes. The row
      // gives all three whether or not the last two were written.
      rows.push_back({g->key, at + 2 * c.setBytes, at + c.setBytes, at});
      for (int set = 0; set < sets; ++set)
        for (std::size_t r = 0; r < g->registers.size(); ++r)
          putWord(data, static_cast<std::uint32_t>(at + set * c.setBytes + 4 * r),
                  StoredWord(*g->registers[r], static_cast<ValueSet>(set)));
      at += g->bytes();
    }
    cursor += sets * c.setBytes;
  }
  return rows;
}

// The length must be a positive multiple of 4 bytes; 32 gives 8 slots.
std::uint32_t textSlots(const CatalogRecord& text) {
  const auto length = text.textLength();
  if (!length || *length == 0 || *length % 4 != 0)
    fail("Collection text " + hex(text.registerId()) + " is not a text of whole 32-bit words");
  return *length / 4;
}

}  // namespace

DefaultsModel GenerateDefaults(const DefaultsProfile& profile, const SetLayoutFacts& facts,
                               std::span<const CatalogRecord> config, std::span<const CatalogRecord> collection) {
  if (!facts.build || !facts.bases) fail("the layout facts of set " + facts.set + " give no build or region bases");
  // This check also keeps the two subtractions below from underflowing; with 52168 data bytes,
  // countedAt is 52168 - 3496 = 48672.
  if (profile.imageSize < kAssetMapFrameBytes + kCountedEntriesRoom)
    fail("image size " + std::to_string(profile.imageSize) + " leaves no room for defaults");
  const std::uint32_t dataBytes = profile.imageSize - kAssetMapFrameBytes;
  const std::uint32_t countedAt = dataBytes - kCountedEntriesRoom;
  const RegionBases& bases = *facts.bases;

  DefaultsModel model;
  model.identity = {static_cast<float>(*facts.build), profile.imageSize};
  model.bases = bases;
  const std::vector<Group> groups = collectGroups(facts, config);
  const std::vector<std::vector<const Group*>> regions = {regionGroups(groups, Region::System),
                                                          regionGroups(groups, Region::Network),
                                                          regionGroups(groups, Region::Archive)};
  std::uint32_t holder = 0;
  model.system = makeBlocks(regions[0], Region::System, bases.system, holder);
  model.network = makeBlocks(regions[1], Region::Network, bases.network, holder);
  model.archive = makeBlocks(regions[2], Region::Archive, bases.archive, holder);
  model.holderSize = holder;

  std::vector<std::byte> data(dataBytes, std::byte{0});
  // Value sets may use only the bytes before countedAt, leaving the end for labels.
  model.groups = placeValueSets(regions, data, countedAt);

  // Labels: counted entries first, then the base names of the name ranges.
  std::uint32_t cursor = countedAt;
  std::vector<const CatalogRecord*> ranges;
  for (const CatalogRecord& text : collection) {
    // Labels are never zero-filled.
    const std::uint32_t id = text.registerId();
    if ((id & 0xFFu) != 0) fail("Collection text " + hex(id) + " is not a group id");
    const auto role = facts.labelRole(id);
    if (!role) fail("Collection text " + hex(id) + " belongs to no label class of the layout facts");
    if (*role == LabelRole::Names) {
      ranges.push_back(&text);
      continue;
    }
    const std::uint32_t slots = textSlots(text);
    const std::string* stated = facts.labelDefault(id);
    const std::string value = stated ? *stated : std::string(text.map());
    // A stated default takes whole words including its NUL: "Ch1" gives (3 + 4) / 4 = 1 and
    // "Level" gives 2. Without one, the name fills every slot.
    const std::uint32_t count = stated ? static_cast<std::uint32_t>((value.size() + 1 + 3) / 4) : slots;
    if (count > slots) fail("Collection text " + hex(id) + ": default longer than its text");
    if (cursor + 4ull * count > dataBytes) fail("the label defaults do not fit the image");
    putText(data, cursor, 4 * count, value);
    // Label addresses are always in the System record.
    model.counted.push_back({id, bases.system + text.valueOffset(), slots, count, cursor});
    cursor += 4 * count;
  }
  // Name ranges are placed after all counted entries, so the base names follow table B.
  for (const CatalogRecord* text : ranges) {
    const std::uint32_t id = text->registerId();
    if (textSlots(*text) * 4 != kNamesPerRange * kNameBytes)
      fail("name range " + hex(id) + " does not hold 128 names of 16 bytes");
    const std::string* base = facts.labelDefault(id);
    // The names number the base name at its end: three digits and a NUL must follow it.
    if (base == nullptr || base->empty() || base->size() + 3 >= kNameBytes)
      fail("name range " + hex(id) + " has no base name of 1 to 12 characters");
    if (cursor + kNameBytes > dataBytes) fail("the base names do not fit the image");
    putText(data, cursor, kNameBytes, *base);
    model.ranges.push_back(
        {id, id + (kNamesPerRange - 1) * kGroupStep, bases.system + text->valueOffset(), 4, 4, cursor});
    cursor += kNameBytes;
  }

  // Positions are already written into data, so sorting reorders only the rows.
  std::sort(model.groups.begin(), model.groups.end(),
            [](const GroupRow& a, const GroupRow& b) { return a.groupId < b.groupId; });
  std::sort(model.counted.begin(), model.counted.end(),
            [](const CountedRow& a, const CountedRow& b) { return a.groupId < b.groupId; });
  std::sort(model.ranges.begin(), model.ranges.end(),
            [](const RangeRow& a, const RangeRow& b) { return a.firstGroupId < b.firstGroupId; });
  model.image = BuildAssetMapImage(model.identity.build, data);
  return model;
}

}  // namespace tavrox::modules::gen
