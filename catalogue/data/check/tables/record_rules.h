#pragma once
// Rules of the register records, checked on the tables read back.
#include <string>
#include <vector>

#include "catalogue/data/check/tables/expectations.h"
#include "catalogue/data/check/tables/report.h"
#include "common/catalog_record.h"

namespace tavrox::check {

struct SetLists {
  const SetExpectation* expect = nullptr;
  std::vector<CatalogRecord> config, ref, calibr, collection, addition;
};

// Field rules every record list keeps (texts, ids, attributes, flags).
void checkRecordFields(const std::string& where, ListKind kind, const std::vector<CatalogRecord>& list, Report& r);
// Hierarchy, order, numbering and naming of the Config and Ref lists.
void checkHierarchyList(const std::string& where, bool configList, const std::vector<CatalogRecord>& list, Report& r);
// Every class, category and instance of the hierarchy, with its texts and
// its registers per instance, exactly as expected; nothing else.
void checkHierarchyVocabulary(const SetLists& s, Report& rep);
void checkConfig(const SetLists& s, Report& r);
void checkRef(const SetLists& s, Report& r);
void checkPartition(const SetLists& s, Report& r);
void checkDerivedLists(const SetLists& s, Report& r);
// firmware: the set whose GroupIDs the texts keep, or null for the firmware set itself.
void checkCollectionList(const SetLists& s, const SetLists* firmware, Report& r);
void checkSetDifferences(const SetLists& fw, const SetLists& tg, Report& r);
void checkRows(const SetLists& fw, const SetLists& tg, Report& r);
void checkKindTotals(const SetLists& fw, const SetLists& tg, Report& r);

}  // namespace tavrox::check
