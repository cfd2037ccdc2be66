#pragma once
// Rules of the register records, checked on the tables read back.
#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/catalog_record.h"
#include "tools/catalogue_checks/tables/expectations.h"
#include "tools/table_file/report.h"

namespace tavrox::check {

// What the rules every set keeps need to know of a set beyond its tables.
struct SetShape {
  std::string name;
  bool targetFamily = false;     // the target set's GroupID rules, ModbusFlags and Calibr units
  bool archiveImage = true;      // the Archive Manager's values have a record image of their own
  std::string labelWord;         // word ending the tags of its label texts, if any
  std::uint32_t inputBlocks = 11;
  std::uint32_t controlBlocks = 12;
  std::uint32_t lastTriggeredBlock = 144;  // of the triggered archive selections
  bool additions = true;                   // the set has a TolvaneAddition list
  std::set<std::uint32_t> sharedConfigGroupIds;  // GroupIDs two Config records carry
};

struct SetLists {
  const SetExpectation* expect = nullptr;  // the built-in sets' expected numbers
  SetShape shape;
  std::vector<CatalogRecord> config, ref, calibr, collection, addition;

  [[nodiscard]] const std::string& name() const { return shape.name; }
};

// The set's record list of a kind (Config, Ref, Calibr, Collection or TolvaneAddition).
const std::vector<CatalogRecord>& listOf(const SetLists& s, ListKind kind);

// Every rule and number of the two built-in sets' record lists.
void checkBuiltinSets(const std::filesystem::path& setsDir, Report& rep);

// main() of a check tool: runs `check` on the sets folder named by the one
// argument; exit code 0 when nothing was found, 1 otherwise, 2 on bad usage.
int runCheckTool(int argc, char** argv, const char* what, void (*check)(const std::filesystem::path&, Report&));

// The shape of a built-in set.
SetShape builtinShape(const SetExpectation& e);

// Expected counts of a set's lists in ListKind order; negative: the set has
// no list of that kind.
using ListCounts = std::array<std::int64_t, kListKindCount>;
ListCounts listCounts(const std::array<std::uint32_t, kListKindCount>& counts);

// Reads the record lists a set has from the sets folder, with their framing
// and field rules and the expected counts.
SetLists readRecordLists(const std::filesystem::path& setsDir, SetShape shape, const ListCounts& counts, Report& rep);

// Field rules every record list keeps (texts, ids, attributes, flags).
// GroupIDs in `shared` may stand on two records; every other one is unique.
void checkRecordFields(const std::string& where, ListKind kind, const std::vector<CatalogRecord>& list, Report& r,
                       const std::set<std::uint32_t>& shared = {});
// Hierarchy, order, numbering and naming of the Config and Ref lists.
void checkHierarchyList(const std::string& where, bool configList, const std::vector<CatalogRecord>& list, Report& r);
// Every class, category and instance of the hierarchy, with its texts and
// its registers per instance, exactly as expected; nothing else.
void checkHierarchyVocabulary(const SetLists& s, Report& rep);

// A record image as the Config list lays it out.
struct ImageLayout {
  std::uint32_t registers = 0, groups = 0, last = 0;
};
// Rules of every Config list: record image layout, GroupID rules, "Index",
// AuxiliaryFlags. Returns the images by name ("system", "network", "archive").
std::map<std::string, ImageLayout> checkConfigRules(const SetLists& s, Report& r);
// Rules of every Ref list: fields, GroupIDs, ModbusFlags by category.
void checkRefRules(const SetLists& s, Report& r);
// The built-in sets' numbers on top of the rules.
void checkConfig(const SetLists& s, Report& r);
void checkRef(const SetLists& s, Report& r);

struct PartitionCounts {
  std::size_t configCategories = 67, refCategories = 110, configMaps = 35, refMaps = 57;
  std::size_t configClasses = 38, refClasses = 54, refOnlyClasses = 18;
};
void checkPartition(const SetLists& s, Report& r, const PartitionCounts& counts = {});
void checkDerivedLists(const SetLists& s, Report& r);
// base: the set whose GroupIDs the texts keep, or null for a set without a base.
// Returns the end of the texts and the records whose GroupID is their RegisterID.
struct CollectionLayout {
  std::uint32_t firstOffset = 0, end = 0, groupIdEqual = 0;
};
CollectionLayout checkCollectionRules(const SetLists& s, const SetLists* base, Report& r);
void checkCollectionList(const SetLists& s, const SetLists* base, Report& r);
void checkSetDifferences(const SetLists& fw, const SetLists& tg, Report& r);
void checkRows(const SetLists& fw, const SetLists& tg, Report& r);
// One row of a set's list, field by field (row.sets is not consulted).
void checkRow(const SetLists& s, const RowExpectation& row, Report& r);
void checkKindTotals(const SetLists& fw, const SetLists& tg, Report& r);

}  // namespace tavrox::check
