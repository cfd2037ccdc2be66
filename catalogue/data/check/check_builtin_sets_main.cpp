// Build-time self-check of the register lists of the built-in sets: reads
// every table file back on its own terms and fails on any broken rule or count.
//
//   tavrox_check_builtin_sets <sets folder>
#include <cstdio>
#include <string>

#include "catalogue/data/check/tables/record_rules.h"
#include "catalogue/data/check/tables/table_file.h"
#include "catalogue/data/set_files.h"

namespace {

using namespace tavrox;
using namespace tavrox::check;

SetLists readSet(const std::filesystem::path& dir, const SetExpectation& e, Report& rep) {
  SetLists s;
  s.expect = &e;
  for (const ListKindInfo& info : kListKinds) {
    const auto file = data::setTableFile(dir, e.name, info.kind);
    const TableFile t = readTableFile(file, info.entryBytes, info.hasEndEntry, rep);
    rep.equal(std::string(e.name) + "/" + file.filename().string(), "count", t.count, e.counts[static_cast<std::size_t>(info.kind)]);
    std::vector<CatalogRecord>* target = nullptr;
    switch (info.kind) {
      case ListKind::Config: target = &s.config; break;
      case ListKind::Ref: target = &s.ref; break;
      case ListKind::Calibr: target = &s.calibr; break;
      case ListKind::Collection: target = &s.collection; break;
      case ListKind::TolvaneAddition: target = &s.addition; break;
      default: break;
    }
    if (target) {
      *target = catalogRecords(t);
      checkRecordFields(std::string(e.name) + "/" + file.filename().string(), info.kind, *target, rep);
    }
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <sets folder>\n", argv[0]);
    return 2;
  }
  Report rep;
  const SetLists fw = readSet(argv[1], setExpectations()[0], rep);
  const SetLists tg = readSet(argv[1], setExpectations()[1], rep);
  for (const SetLists* s : {&fw, &tg}) {
    checkHierarchyList(std::string(s->expect->name) + " Config", true, s->config, rep);
    checkHierarchyList(std::string(s->expect->name) + " Ref", false, s->ref, rep);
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
  if (rep.failures() != 0) {
    std::fprintf(stderr, "catalogue self-check: %d of %d checks failed\n", rep.failures(), rep.checks());
    return 1;
  }
  std::printf("catalogue self-check: %d checks passed\n", rep.checks());
  return 0;
}
