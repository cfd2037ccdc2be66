// Build-time self-check of the register lists of the built-in sets: reads
// every table file back on its own terms and fails on any broken rule or count.
//
//   tavrox_check_builtin_sets <sets folder>
#include <cstdio>

#include "catalogue/data/check/tables/record_rules.h"

int main(int argc, char** argv) {
  using namespace tavrox::check;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <sets folder>\n", argv[0]);
    return 2;
  }
  Report rep;
  checkBuiltinSets(argv[1], rep);
  if (rep.failures() != 0) {
    std::fprintf(stderr, "catalogue self-check: %d of %d checks failed\n", rep.failures(), rep.checks());
    return 1;
  }
  std::printf("catalogue self-check: %d checks passed\n", rep.checks());
  return 0;
}
