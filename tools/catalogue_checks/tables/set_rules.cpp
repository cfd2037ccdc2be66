// Rules across the two sets, the telling rows and the totals over all lists.
#include <cstring>
#include <set>
#include <vector>
#include <unordered_map>

#include "common/register_id.h"
#include "tools/catalogue_checks/tables/record_rules.h"

namespace tavrox::check {
namespace {

// Copies a view into an owned string so it can key the tag maps and be joined with `+` in report
// texts.
std::string str(std::string_view v) { return std::string(v); }

// Maps each TagID to its record in `list`. If a tag occurs twice, the later record wins, so each
// tag is counted once below. The pointers point into `list`, so the list must outlive the map.
std::unordered_map<std::string, const CatalogRecord*> byTag(const std::vector<CatalogRecord>& list) {
  std::unordered_map<std::string, const CatalogRecord*> m;
  for (const auto& r : list) m[str(r.tagId())] = &r;
  return m;
}

// Compares the two records over the whole struct, byte by byte. For each offset o in
// `skipOffsets`, bytes o to o+3 are ignored, so each skipped field is treated as four bytes wide;
// all other bytes must match exactly.
bool sameExcept(const CatalogRecord& a, const CatalogRecord& b, std::initializer_list<std::size_t> skipOffsets) {
  const auto* x = reinterpret_cast<const unsigned char*>(&a);
  const auto* y = reinterpret_cast<const unsigned char*>(&b);
  for (std::size_t i = 0; i < sizeof(CatalogRecord); ++i) {
    bool skip = false;
    for (std::size_t o : skipOffsets) skip = skip || (i >= o && i < o + 4);
    if (!skip && x[i] != y[i]) return false;
  }
  return true;
}


}  // namespace

// Any kind other than the first four, TolvaneAddition included, yields the addition list.
const std::vector<CatalogRecord>& listOf(const SetLists& s, ListKind kind) {
  switch (kind) {
    case ListKind::Config: return s.config;
    case ListKind::Ref: return s.ref;
    case ListKind::Calibr: return s.calibr;
    case ListKind::Collection: return s.collection;
    default: return s.addition;
  }
}

// Compares the firmware set `fw` with the target set `tg` by TagID, not by position. It counts how
// the Config and Ref records shared by both differ and checks each count against setDifferences();
// it also requires the TolvaneAddition lists to be identical.
void checkSetDifferences(const SetLists& fw, const SetLists& tg, Report& rep) {
  const SetDifferenceExpectation& e = setDifferences();
  {
    const std::string where = "Config firmware/target";
    const auto f = byTag(fw.config), t = byTag(tg.config);
    std::uint32_t added = 0, removed = 0, renumbered = 0, kept = 0, moved = 0, valueDiffs = 0, otherMoved = 0, groupChanged = 0;
    // Tags present only in the target count as added; tags present only in the firmware count as
    // removed in the loop below.
    for (const auto& [tag, r] : t) added += !f.count(tag);
    for (const auto& [tag, r] : f) {
      const auto it = t.find(tag);
      if (it == t.end()) {
        ++removed;
        continue;
      }
      const CatalogRecord& a = *r;
      const CatalogRecord& b = *it->second;
      renumbered += a.registerId() != b.registerId();
      groupChanged += a.groupId() != b.groupId();
      const std::uint32_t m = managerOf(a.registerId());
      // Records whose manager number is 5 or 6 are counted apart and must keep their ValueOffset.
      // Each other shared record counts as either kept or moved.
      if (m == 5 || m == 6) otherMoved += a.valueOffset() != b.valueOffset();
      else if (a.valueOffset() == b.valueOffset()) ++kept;
      else ++moved;
      // Only RegisterID and ValueOffset are ignored here. A changed GroupID therefore raises both
      // valueDiffs and groupChanged.
      valueDiffs += !sameExcept(a, b, {offsetof(CatalogRecord, RegisterID), offsetof(CatalogRecord, ValueOffset)});
    }
    rep.equal(where, "records added", added, e.configAdded);
    rep.equal(where, "records removed", removed, e.configRemoved);
    rep.equal(where, "records renumbered", renumbered, e.configRenumbered);
    rep.equal(where, "System offsets kept", kept, e.configOffsetsKept);
    rep.equal(where, "System offsets moved", moved, e.configOffsetsMoved);
    rep.equal(where, "Network and Archive offsets moved", otherMoved, 0u);
    rep.equal(where, "common records differing in value fields", valueDiffs, e.configValueDiffs);
    rep.equal(where, "common records with another GroupID", groupChanged, 0u);
  }
  {
    const std::string where = "Ref firmware/target";
    const auto f = byTag(fw.ref), t = byTag(tg.ref);
    std::uint32_t shared = 0, fwOnly = 0, tgOnly = 0, renumbered = 0, attributes = 0, flags = 0, other = 0, groupChanged = 0;
    for (const auto& [tag, r] : t) tgOnly += !f.count(tag);
    for (const auto& [tag, r] : f) {
      const auto it = t.find(tag);
      if (it == t.end()) {
        ++fwOnly;
        continue;
      }
      ++shared;
      const CatalogRecord& a = *r;
      const CatalogRecord& b = *it->second;
      renumbered += a.registerId() != b.registerId();
      attributes += a.attributes() != b.attributes();
      flags += a.modbusFlags() != b.modbusFlags();
      groupChanged += a.groupId() != b.groupId();
      // A shared Ref record may differ only in RegisterID, Attributes and ModbusFlags; a GroupID
      // change shows in both `other` and `groupChanged`.
      other += !sameExcept(a, b, {offsetof(CatalogRecord, RegisterID), offsetof(CatalogRecord, Attributes),
                                  offsetof(CatalogRecord, ModbusFlags)});
    }
    rep.equal(where, "shared tags", shared, e.refShared);
    rep.equal(where, "firmware-only tags", fwOnly, e.refFirmwareOnly);
    rep.equal(where, "target-only tags", tgOnly, e.refTargetOnly);
    rep.equal(where, "shared records renumbered", renumbered, e.refRenumbered);
    rep.equal(where, "shared records with other Attributes", attributes, e.refAttributesChanged);
    rep.equal(where, "shared records with other ModbusFlags", flags, e.refFlagsChanged);
    rep.equal(where, "shared records differing elsewhere", other, 0u);
    rep.equal(where, "shared records with another GroupID", groupChanged, 0u);
  }
  // The size test runs first, so memcmp only compares equally long buffers, and two empty lists
  // pass.
  rep.require("TolvaneAddition firmware/target",
              fw.addition.size() == tg.addition.size() &&
                  std::memcmp(fw.addition.data(), tg.addition.data(), fw.addition.size() * sizeof(CatalogRecord)) == 0,
              "the two sets' lists are not byte-identical");
}

// Runs each row expectation on the set or sets it names. Both means both sets, Target means only
// `tg`, and any other value means only `fw`. Each adjacency expectation must then hold somewhere
// in both sets.
void checkRows(const SetLists& fw, const SetLists& tg, Report& rep) {
  for (const RowExpectation& row : rowExpectations())
    for (const SetLists* s : {&fw, &tg}) {
      const bool isTarget = s == &tg;
      if (row.sets == Sets::Both || (row.sets == Sets::Target) == isTarget) checkRow(*s, row, rep);
    }
  for (const AdjacentExpectation& pair : adjacentExpectations())
    for (const SetLists* s : {&fw, &tg}) {
      const auto& list = listOf(*s, pair.list);
      bool found = false;
      // Scans every neighbouring pair; one match anywhere is enough. A list with fewer than two
      // records never matches.
      for (std::size_t i = 0; i + 1 < list.size(); ++i)
        found = found || (list[i].tagId() == pair.first && list[i + 1].tagId() == pair.second);
      rep.require(s->name() + " order", found, str(pair.first) + " is not directly followed by " + str(pair.second));
    }
}

// Checks the first record whose TagID matches the row. Each field whose expectation is empty is
// skipped, so a row constrains only the fields it names.
void checkRow(const SetLists& s, const RowExpectation& row, Report& rep) {
  const auto& list = listOf(s, row.list);
  const std::string where = s.name() + " " + str(listKindInfo(row.list).listText) + " " + str(row.tagId);
  std::size_t at = list.size();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].tagId() == row.tagId) {
      at = i;
      break;
    }
  if (at == list.size()) {
    rep.fail(where, "no such record");
    return;
  }
  const CatalogRecord& r = list[at];
  // Numbers are compared in their hex() form, so a mismatch is reported in hex.
  const auto num = [&](const char* f, const std::optional<std::uint32_t>& want, std::uint32_t have) {
    if (want) rep.equal(where, f, hex(have), hex(*want));
  };
  const auto text = [&](const char* f, const std::optional<std::string_view>& want, std::string_view have) {
    if (want) rep.equal(where, f, str(have), str(*want));
  };
  num("RegisterID", row.registerId, r.registerId());
  num("GroupID", row.groupId, r.groupId());
  text("Manager", row.manager, r.manager());
  text("Class", row.className, r.className());
  num("Instance", row.instance, r.instance());
  text("Map", row.map, r.map());
  text("Register", row.registerName, r.registerName());
  num("Attributes", row.attributes, r.attributes());
  if (row.valueOffset) rep.equal(where, "ValueOffset", r.valueOffset(), *row.valueOffset);
  num("SlaveMapping", row.slaveMapping, r.slaveMapping());
  num("ModbusFlags", row.modbusFlags, r.modbusFlags());
  if (row.limits) {
    rep.equal(where, "DefaultValue", r.defaultValue(), (*row.limits)[0]);
    rep.equal(where, "MinimumValue", r.minimumValue(), (*row.limits)[1]);
    rep.equal(where, "MaximumValue", r.maximumValue(), (*row.limits)[2]);
  }
  num("AuxiliaryFlags", row.auxiliaryFlags, r.auxiliaryFlags());
  // A negative expected position means the last record: for example, -1 in a list of 300 records
  // expects index 299.
  if (row.position) rep.equal(where, "position", at, *row.position < 0 ? list.size() - 1 : std::size_t(*row.position));
}

// Walks all five lists of both sets once, gathering data-kind counts, the AuxiliaryFlags values
// that occur, the slave-register steps and the longest texts. It then checks these against
// kindTotals() and the fixed lengths below, plus two checks of the Config limits.
void checkKindTotals(const SetLists& fw, const SetLists& tg, Report& rep) {
  std::array<std::uint32_t, 5> kinds{};
  std::set<std::uint32_t> auxValues;
  std::set<std::int32_t> slaveSteps;
  std::array<std::size_t, 5> longest{};
  std::array<std::size_t, 5> longestConfig{};
  for (const SetLists* s : {&fw, &tg})
    for (const auto* list : {&s->config, &s->calibr, &s->collection, &s->ref, &s->addition})
      for (const auto& r : *list) {
        // The data kind is bits 8 to 10 of Attributes: 0x0312 gives (0x0312 >> 8) & 7 = 3. Kinds 5
        // to 7 fall in no bucket.
        const std::uint32_t k = (r.attributes() >> 8) & 7;
        if (k < 5) ++kinds[k];
        auxValues.insert(r.auxiliaryFlags());
        // SlaveMapping holds the first slave register in its low 16 bits and the second in its
        // high 16 bits; a step is recorded only when the second is nonzero. For example,
        // 0x00120011 gives first 0x11, second 0x12, step +1.
        const std::uint32_t firstSlave = r.slaveMapping() & 0xFFFF, secondSlave = r.slaveMapping() >> 16;
        if (secondSlave != 0) slaveSteps.insert(static_cast<std::int32_t>(secondSlave) - static_cast<std::int32_t>(firstSlave));
        const std::array<std::size_t, 5> lengths{r.tagId().size(), r.manager().size(), r.className().size(), r.map().size(),
                                                 r.registerName().size()};
        for (int i = 0; i < 5; ++i) {
          longest[i] = std::max(longest[i], lengths[i]);
          // Config maxima are told apart by comparing the list's address with the set's Config
          // list.
          if (list == &s->config) longestConfig[i] = std::max(longestConfig[i], lengths[i]);
        }
      }
  // limits are delivered as the device database has them, a few out of order
  std::uint32_t limitsOutOfOrder = 0;
  for (const SetLists* s : {&fw, &tg})
    for (const auto& r : s->config) {
      // A record counts as having limits when any of default, minimum or maximum is nonzero. An
      // all-zero record is never counted as out of order.
      const bool set = r.defaultValue() != 0 || r.minimumValue() != 0 || r.maximumValue() != 0;
      limitsOutOfOrder += set && !(r.minimumValue() <= r.defaultValue() && r.defaultValue() <= r.maximumValue());
    }
  rep.equal("Config lists", "records whose limits do not enclose the default", limitsOutOfOrder, 14u);
  // defaults and limits are set in about half of each Config list
  for (const SetLists* s : {&fw, &tg}) {
    std::size_t withLimits = 0;
    for (const auto& r : s->config) withLimits += r.defaultValue() != 0 || r.minimumValue() != 0 || r.maximumValue() != 0;
    // Integer form of 40% to 60%: a list of 1000 records needs between 400 and 600 records with
    // limits.
    rep.require(s->name() + " Config", withLimits * 10 >= s->config.size() * 4 && withLimits * 10 <= s->config.size() * 6,
                "limits set in " + std::to_string(withLimits) + " of " + std::to_string(s->config.size()) + " records, not about half");
  }
  // A std::set iterates in ascending order, so the expected vector matches only if it is ascending
  // and has no duplicates.
  rep.require("all record lists", std::vector<std::uint32_t>(auxValues.begin(), auxValues.end()) == kindTotals().auxiliaryValues,
              "the AuxiliaryFlags values that occur differ from the expected set");
  rep.require("Config lists", std::vector<std::int32_t>(slaveSteps.begin(), slaveSteps.end()) == kindTotals().slaveSecondRegisterSteps,
              "the steps from first to second slave register differ from -1, +1, +2, +7");
  for (int k = 0; k < 5; ++k) rep.equal("all record lists", "records of data kind " + std::to_string(k), kinds[k], kindTotals().kinds[k]);
  const std::array<std::size_t, 5> wantLongest{69, 18, 28, 22, 48}, wantConfig{69, 18, 20, 18, 46};
  const char* fields[] = {"TagID", "Manager", "Class", "Map", "Register"};
  for (int i = 0; i < 5; ++i) {
    rep.equal("all record lists", std::string("longest ") + fields[i], longest[i], wantLongest[i]);
    rep.equal("Config lists", std::string("longest ") + fields[i], longestConfig[i], wantConfig[i]);
  }
}

}  // namespace tavrox::check
