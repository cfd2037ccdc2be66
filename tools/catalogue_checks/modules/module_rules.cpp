/*
 * Checks every module register set against its expectations, each in the order
 * moduleSetExpectations lists them. A SetCache reads each named set once, with its record lists
 * and the table of every list kind its counts admit. checkModuleSet then runs the built-in set
 * rules on it. It compares its record and small lists with those of its base set, checks the
 * Command, Override and NotLegalRelevantCollection tables, the telling rows and the default
 * layout, and, where one is named, a sibling set that may differ only in Config values. Base and
 * sibling sets load on first use and stay cached for later sets, and every finding goes to the
 * shared Report rather than stopping the run.
 */
#include "tools/catalogue_checks/modules/module_rules.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

#include "catalogue/data/set_files.h"
#include "common/catalogue_entries.h"
#include "common/register_id.h"
#include "tools/catalogue_checks/modules/layout_rules.h"
#include "tools/catalogue_checks/modules/module_expectations.h"
#include "tools/table_file/table_file.h"

namespace tavrox::check {
using tables::catalogRecords;
using tables::readTableFile;
using tables::TableFile;

namespace {

std::string str(std::string_view v) { return std::string(v); }

// A set as the check reads it: its record lists and the tables of every kind it has.
struct LoadedSet {
  SetLists lists;
  // Holds one table per kind whose expected count is not negative; the other kinds get no entry.
  std::map<ListKind, TableFile> tables;
};

// Keeps every loaded set for the life of the cache, so a set that serves as base to several module
// sets is read and checked for counts only once.
class SetCache {
 public:
  SetCache(const std::filesystem::path& dir, Report& rep) : dir_(dir), rep_(rep) {}

  // operator[] creates an empty slot on the first request and load fills it. A set that failed to
  // load is cached as an empty LoadedSet, so its failure is reported once.
  const LoadedSet& get(std::string_view name) {
    auto& slot = sets_[str(name)];
    if (!slot) slot = std::make_unique<LoadedSet>(load(name));
    return *slot;
  }

 private:
  // Takes shape and counts first from the built-in expectations, then from the module
  // expectations. A module entry with the same name wins because it is read second. An unknown
  // name is reported, and the empty set is returned.
  LoadedSet load(std::string_view name) {
    SetShape shape;
    ListCounts counts{};
    bool known = false;
    for (const SetExpectation& e : setExpectations())
      if (e.name == name) {
        shape = builtinShape(e);
        counts = listCounts(e.counts);
        known = true;
      }
    for (const ModuleSetExpectation& e : moduleSetExpectations())
      if (e.set == name) {
        shape = e.shape;
        counts = e.counts;
        known = true;
      }
    LoadedSet set;
    if (!known) {
      rep_.fail(str(name), "no expectations for this set");
      return set;
    }
    set.lists = readRecordLists(dir_, shape, counts, rep_);
    for (const ListKindInfo& info : kListKinds) {
      // A negative count marks a list kind the set does not have, so no table file is read for it.
      const std::int64_t count = counts[static_cast<std::size_t>(info.kind)];
      if (count < 0) continue;
      const auto file = data::setTableFile(dir_, name, info.kind);
      TableFile t = readTableFile(file, info.entryBytes, info.hasEndEntry, rep_);
      // Compares counts here only for tables whose entries are not CatalogRecord-sized; the record
      // lists pass their counts to readRecordLists instead.
      if (info.entryBytes != sizeof(CatalogRecord))
        rep_.equal(str(name) + "/" + file.filename().string(), "count", std::int64_t{t.count}, count);
      set.tables[info.kind] = std::move(t);
    }
    return set;
  }

  std::filesystem::path dir_;
  Report& rep_;
  std::map<std::string, std::unique_ptr<LoadedSet>> sets_;
};


// A record's identity across sets: its tag, a label text's without the
// register word some builds end it with.
std::string recordKey(const CatalogRecord& r, ListKind kind, const SetShape& shape) {
  // Only Collection tags lose the word, and each side uses its own set's shape. For example, with
  // labelWord "X" the tag "m32_AM_FClabels_Device_X" keys as "m32_AM_FClabels_Device", which
  // matches the same text in a set whose labelWord is empty.
  std::string tag = str(r.tagId());
  const std::string word = "_" + shape.labelWord;
  if (kind == ListKind::Collection && !shape.labelWord.empty() && tag.ends_with(word)) tag.resize(tag.size() - word.size());
  return tag;
}

// Two records of one register alike in everything but their ValueOffset (and
// a label text's tag word, which recordKey already set aside).
bool alikeBeyondOffset(const CatalogRecord& a, const CatalogRecord& b, ListKind kind) {
  // Compares the raw bytes of the whole record, padding included. It skips the four ValueOffset
  // bytes and, for Collection records, the whole TagID field.
  const auto* x = reinterpret_cast<const unsigned char*>(&a);
  const auto* y = reinterpret_cast<const unsigned char*>(&b);
  for (std::size_t i = 0; i < sizeof(CatalogRecord); ++i) {
    const bool offset = i >= offsetof(CatalogRecord, ValueOffset) && i < offsetof(CatalogRecord, ValueOffset) + 4;
    const bool tag = kind == ListKind::Collection && i >= offsetof(CatalogRecord, TagID) &&
                     i < offsetof(CatalogRecord, TagID) + sizeof(CatalogRecord::TagID);
    if (!offset && !tag && x[i] != y[i]) return false;
  }
  return true;
}

void checkListDifference(const SetLists& s, const SetLists& base, const ListDifference& d, Report& rep) {
  const std::string where = s.name() + " " + str(listKindInfo(d.kind).listText) + " against " + base.name();
  // Keys the base records by recordKey. A duplicate key keeps the last record, so duplicates in
  // the base count once toward the removed figure.
  std::unordered_map<std::string, const CatalogRecord*> old;
  for (const CatalogRecord& r : listOf(base, d.kind)) old[recordKey(r, d.kind, base.shape)] = &r;
  std::uint32_t added = 0, changed = 0, groupIdChanged = 0, kept = 0;
  for (const CatalogRecord& r : listOf(s, d.kind)) {
    const auto it = old.find(recordKey(r, d.kind, s.shape));
    if (it == old.end()) {
      ++added;
      continue;
    }
    // removed is derived as base keys minus matches. For example, 10 base keys with 8 of them
    // matched give 2 removed.
    ++kept;
    changed += !alikeBeyondOffset(r, *it->second, d.kind);
    // Counted on its own, although a GroupID change also makes the record unalike and so adds to
    // changed.
    groupIdChanged += r.groupId() != it->second->groupId();
  }
  rep.equal(where, "records added", added, d.added);
  rep.equal(where, "records removed", static_cast<std::uint32_t>(old.size() - kept), d.removed);
  rep.equal(where, "records changed", changed, d.changed);
  rep.equal(where, "records with another GroupID", groupIdChanged, d.groupIdChanged);
}

// --- the small lists ------------------------------------------------------------

template <typename Entry>
const Entry& entryAt(const TableFile& t, std::size_t i) {
  // Performs no bounds check. Every caller keeps i below t.count and skips a table whose bytes are
  // empty.
  return *reinterpret_cast<const Entry*>(t.entry(i));
}

// Maps each entry's key to its name, ordered by key. emplace keeps the first of any duplicate key.
// NotLegalRelevantCollection ids get empty names, so they can be added or removed but never
// renamed.
std::map<std::uint32_t, std::string> keyedNames(const TableFile& t, ListKind kind) {
  std::map<std::uint32_t, std::string> out;
  for (std::size_t i = 0; i < t.count && !t.bytes.empty(); ++i) {
    if (kind == ListKind::Command) out.emplace(entryAt<CommandEntry>(t, i).code(), str(entryAt<CommandEntry>(t, i).name()));
    else if (kind == ListKind::Override) out.emplace(entryAt<OverrideEntry>(t, i).groupId(), str(entryAt<OverrideEntry>(t, i).name()));
    else out.emplace(notLegalRelevantIdAt(t.bytes.data(), i), std::string());
  }
  return out;
}

void checkSmallDifference(const std::string& set, const LoadedSet& s, const LoadedSet& base, const SmallListDifference& d,
                          Report& rep) {
  const std::string where = set + " " + str(listKindInfo(d.kind).listText) + " against " + base.lists.name();
  const auto now = keyedNames(s.tables.at(d.kind), d.kind);
  const auto before = keyedNames(base.tables.at(d.kind), d.kind);
  std::uint32_t added = 0, removed = 0, renamed = 0;
  // A key missing from the base counts as added; a key present in both counts as renamed when its
  // name differs.
  for (const auto& [key, name] : now) {
    const auto it = before.find(key);
    if (it == before.end()) ++added;
    else renamed += it->second != name;
  }
  for (const auto& [key, name] : before) removed += !now.count(key);
  rep.equal(where, "entries added", added, d.added);
  rep.equal(where, "entries removed", removed, d.removed);
  rep.equal(where, "entries renamed", renamed, d.renamed);
}

void checkCommands(const std::string& set, const TableFile& t, Report& rep) {
  const std::string where = set + " Command list";
  // Returns early because the checks below read the first, second and last entries by index.
  if (t.count < 3 || t.bytes.empty()) {
    rep.fail(where, "fewer than three entries");
    return;
  }
  const auto& first = entryAt<CommandEntry>(t, 0);
  const auto& second = entryAt<CommandEntry>(t, 1);
  const auto& last = entryAt<CommandEntry>(t, t.count - 1);
  rep.require(where, first.code() == 0 && first.name() == "All Commands", "first entry is not 0x0000 \"All Commands\"");
  rep.require(where, second.code() == 0 && second.name() == "NOP", "second entry is not 0x0000 \"NOP\"");
  rep.require(where, last.code() == 0xFFFF && last.name() == "Dummy", "last entry is not 0xFFFF \"Dummy\"");
  // Starts at entry 2 because entries 0 and 1 both carry code 0. It stops at the first fall, so a
  // disordered list is reported once.
  for (std::size_t i = 2; i < t.count; ++i)
    if (entryAt<CommandEntry>(t, i).code() <= entryAt<CommandEntry>(t, i - 1).code()) {
      rep.fail(where, "codes do not rise at entry " + std::to_string(i));
      break;
    }
}

std::size_t withGroupId(const std::vector<CatalogRecord>& list, std::uint32_t groupId) {
  return static_cast<std::size_t>(std::count_if(list.begin(), list.end(), [&](const CatalogRecord& r) { return r.groupId() == groupId; }));
}

// Each entry names exactly one Ref record and no Config record by GroupID;
// the calibration factor entries also one Calibr record.
void checkOverrides(const LoadedSet& s, Report& rep) {
  // The GroupIDs must rise strictly. Each entry's GroupID must name exactly one Ref record and no
  // Config record.
  const std::string where = s.lists.name() + " Override list";
  const TableFile& t = s.tables.at(ListKind::Override);
  for (std::size_t i = 0; i < t.count && !t.bytes.empty(); ++i) {
    const auto& e = entryAt<OverrideEntry>(t, i);
    if (i > 0 && entryAt<OverrideEntry>(t, i - 1).groupId() >= e.groupId()) rep.fail(where, "GroupIDs do not rise at entry " + std::to_string(i));
    rep.require(where, withGroupId(s.lists.ref, e.groupId()) == 1, hex(e.groupId()) + " does not name exactly one Ref record");
    rep.require(where, withGroupId(s.lists.config, e.groupId()) == 0, hex(e.groupId()) + " names a Config record");
    // Only the entry with this name is matched against the Calibr list.
    if (e.name() == "Linear Meter Factor Out Fact 1")
      rep.require(where, withGroupId(s.lists.calibr, e.groupId()) == 1, hex(e.groupId()) + " does not name exactly one Calibr record");
  }
}

// Each id names a class or one category of it that the Config or Ref list holds.
void checkNotLegalRelevant(const LoadedSet& s, Report& rep) {
  const std::string where = s.lists.name() + " NotLegalRelevantCollection";
  const TableFile& t = s.tables.at(ListKind::NotLegalRelevantCollection);
  for (std::size_t i = 0; i < t.count && !t.bytes.empty(); ++i) {
    const std::uint32_t id = notLegalRelevantIdAt(t.bytes.data(), i);
    if (i > 0 && notLegalRelevantIdAt(t.bytes.data(), i - 1) >= id) rep.fail(where, "ids do not rise at entry " + std::to_string(i));
    // The id must have zero instance and register fields, so it can name only a class or a class
    // category.
    rep.require(where, instanceOf(id) == 0 && registerOf(id) == 0, hex(id) + " has instance or register bits");
    // With a category, both class and category bits are compared; without one, only class bits.
    // For example, a record with RegisterID 0x20403205 under 0xFFF00F00 gives 0x20400200, which
    // names category id 0x20400200.
    const std::uint32_t mask = categoryOf(id) != 0 ? 0xFFF00F00u : 0xFFF00000u;
    const auto names = [&](const std::vector<CatalogRecord>& list) {
      return std::any_of(list.begin(), list.end(), [&](const CatalogRecord& r) { return (r.registerId() & mask) == id; });
    };
    rep.require(where, names(s.lists.config) || names(s.lists.ref), hex(id) + " names no records");
  }
}

bool sameBytes(const TableFile& a, const TableFile& b) { return a.bytes == b.bytes; }

// Requires every non-Config table to match the other set's byte for byte. The Config records must
// pair up by index with the same RegisterID, GroupID, TagID and ValueOffset, yet the two Config
// lists must differ in at least one byte.
void checkSameButConfig(const LoadedSet& s, const LoadedSet& other, Report& rep) {
  const std::string where = s.lists.name() + " against " + other.lists.name();
  for (const auto& [kind, table] : s.tables) {
    if (kind == ListKind::Config) continue;
    const auto it = other.tables.find(kind);
    rep.require(where, it != other.tables.end() && sameBytes(table, it->second),
                str(listKindInfo(kind).listText) + " is not byte for byte the other's");
  }
  const auto& a = s.lists.config;
  const auto& b = other.lists.config;
  rep.equal(where, "Config records", a.size(), b.size());
  // Both flags start false when the sizes differ. A count mismatch then fails the register check
  // and the count check, but not the "are the same" requirement.
  bool sameRegisters = a.size() == b.size(), sameBytesAll = a.size() == b.size();
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    sameRegisters = sameRegisters && a[i].registerId() == b[i].registerId() && a[i].groupId() == b[i].groupId() &&
                    a[i].tagId() == b[i].tagId() && a[i].valueOffset() == b[i].valueOffset();
    sameBytesAll = sameBytesAll && std::memcmp(&a[i], &b[i], sizeof(CatalogRecord)) == 0;
  }
  rep.require(where, sameRegisters, "the Config lists do not hold the same registers at the same offsets");
  rep.require(where, !sameBytesAll, "the Config lists are the same");
}

// Runs the built-in rules first and then the comparisons with the base set. Loading the sibling
// set only at the end means it is read only when sameButConfigAs names one.
void checkModuleSet(const ModuleSetExpectation& e, SetCache& sets, Report& rep) {
  const LoadedSet& loaded = sets.get(e.set);
  const LoadedSet& base = sets.get(e.base);
  const SetLists& s = loaded.lists;
  checkHierarchyList(s.name() + " Config", true, s.config, rep);
  checkHierarchyList(s.name() + " Ref", false, s.ref, rep);
  (void)checkConfigRules(s, rep);
  checkRefRules(s, rep);
  checkPartition(s, rep, e.partition);
  checkDerivedLists(s, rep);
  (void)checkCollectionRules(s, &base.lists, rep);

  for (const ListDifference& d : e.differences) checkListDifference(s, base.lists, d, rep);
  // A small table either has a listed SmallListDifference or must equal the base table byte for
  // byte. A base set that lacks the kind fails the byte-for-byte check.
  for (const auto& [kind, table] : loaded.tables) {
    if (listKindInfo(kind).entryBytes == sizeof(CatalogRecord)) continue;
    const auto d = std::find_if(e.smallDifferences.begin(), e.smallDifferences.end(),
                                [kind = kind](const SmallListDifference& x) { return x.kind == kind; });
    if (d != e.smallDifferences.end()) {
      checkSmallDifference(s.name(), loaded, base, *d, rep);
    } else {
      const auto it = base.tables.find(kind);
      rep.require(s.name(), it != base.tables.end() && sameBytes(table, it->second),
                  str(listKindInfo(kind).listText) + " is not byte for byte the one of " + base.lists.name());
    }
  }
  checkCommands(s.name(), loaded.tables.at(ListKind::Command), rep);
  checkOverrides(loaded, rep);
  // Checked only when the set has this table, since its kind may carry a negative count.
  if (loaded.tables.count(ListKind::NotLegalRelevantCollection)) checkNotLegalRelevant(loaded, rep);

  for (const RowExpectation& row : e.rows) checkRow(s, row, rep);
  if (e.layout) checkDefaultLayout(s, *e.layout, rep);
  if (!e.sameButConfigAs.empty()) checkSameButConfig(loaded, sets.get(e.sameButConfigAs), rep);
}

}  // namespace

// Uses one cache per call, so the sets are re-read on every run.
void checkModuleSets(const std::filesystem::path& setsDir, Report& rep) {
  SetCache sets(setsDir, rep);
  for (const ModuleSetExpectation& e : moduleSetExpectations()) checkModuleSet(e, sets, rep);
}

}  // namespace tavrox::check
