// Reading the five record lists of a set back from the sets folder.
#include <cstdio>

#include "catalogue/data/set_files.h"
#include "tools/catalogue_checks/tables/record_rules.h"
#include "tools/table_file/table_file.h"

namespace tavrox::check {
using tables::catalogRecords;
using tables::readTableFile;
using tables::TableFile;

// targetFamily is true only for the expectation named "target".
SetShape builtinShape(const SetExpectation& e) {
  SetShape shape;
  shape.name = std::string(e.name);
  shape.targetFamily = e.name == "target";
  shape.inputBlocks = e.inputBlocks;
  return shape;
}

// Copies element by element into ListCounts. readRecordLists treats each value as an expected
// record count and skips a list whose value is negative.
ListCounts listCounts(const std::array<std::uint32_t, kListKindCount>& counts) {
  ListCounts out{};
  for (std::size_t i = 0; i < counts.size(); ++i) out[i] = counts[i];
  return out;
}

// Reads each list kind with a non-negative expected count from its table file. It compares the
// file's count, converts the entries to records and checks their fields. A skipped kind leaves its
// vector empty.
SetLists readRecordLists(const std::filesystem::path& setsDir, SetShape shape, const ListCounts& counts, Report& rep) {
  SetLists s;
  s.shape = std::move(shape);
  for (ListKind kind : {ListKind::Config, ListKind::Calibr, ListKind::Collection, ListKind::Ref, ListKind::TolvaneAddition}) {
    if (counts[static_cast<std::size_t>(kind)] < 0) continue;
    const ListKindInfo& info = listKindInfo(kind);
    const auto file = data::setTableFile(setsDir, s.name(), kind);
    const std::string where = s.name() + "/" + file.filename().string();
    const TableFile t = readTableFile(file, info.entryBytes, info.hasEndEntry, rep);
    rep.equal(where, "count", std::int64_t{t.count}, counts[static_cast<std::size_t>(kind)]);
    std::vector<CatalogRecord>& target = kind == ListKind::Config       ? s.config
                                         : kind == ListKind::Ref        ? s.ref
                                         : kind == ListKind::Calibr     ? s.calibr
                                         : kind == ListKind::Collection ? s.collection
                                                                        : s.addition;
    target = catalogRecords(t);
    // Only the Config list gets the shape's shared GroupIDs; other lists pass an empty set.
    checkRecordFields(where, kind, target, rep, kind == ListKind::Config ? s.shape.sharedConfigGroupIds : std::set<std::uint32_t>{});
  }
  return s;
}

}  // namespace tavrox::check

namespace tavrox::check {

void checkBuiltinSets(const std::filesystem::path& setsDir, Report& rep) {
  // The first two expectations are the firmware and the target set.
  const SetExpectation& fwExpect = setExpectations()[0];
  const SetExpectation& tgExpect = setExpectations()[1];
  SetLists fw = readRecordLists(setsDir, builtinShape(fwExpect), listCounts(fwExpect.counts), rep);
  SetLists tg = readRecordLists(setsDir, builtinShape(tgExpect), listCounts(tgExpect.counts), rep);
  // Set before the loop because checkConfig and checkRef read their expectations through this
  // pointer.
  fw.expect = &fwExpect;
  tg.expect = &tgExpect;
  // Checks each set alone first; the calls after the loop compare the two sets, and the target's
  // Collection check receives the firmware set.
  for (const SetLists* s : {&fw, &tg}) {
    checkHierarchyList(s->name() + " Config", true, s->config, rep);
    checkHierarchyList(s->name() + " Ref", false, s->ref, rep);
    checkHierarchyVocabulary(*s, rep);
    checkConfig(*s, rep);
    checkRef(*s, rep);
    checkPartition(*s, rep);
    checkDerivedLists(*s, rep);
  }
  checkCollectionList(fw, nullptr, rep);
  checkCollectionList(tg, &fw, rep);
  checkSetDifferences(fw, tg, rep);
  checkRows(fw, tg, rep);
  checkKindTotals(fw, tg, rep);
}

}  // namespace tavrox::check

namespace tavrox::check {

// Exits with 2 on a wrong argument count, 1 when any check failed and 0 when all passed.
int runCheckTool(int argc, char** argv, const char* what, void (*check)(const std::filesystem::path&, Report&)) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <sets folder>\n", argv[0]);
    return 2;
  }
  Report rep;
  check(argv[1], rep);
  if (rep.failures() != 0) {
    std::fprintf(stderr, "%s: %d of %d checks failed\n", what, rep.failures(), rep.checks());
    return 1;
  }
  std::printf("%s: %d checks passed\n", what, rep.checks());
  return 0;
}

}  // namespace tavrox::check
