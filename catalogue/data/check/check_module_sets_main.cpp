// Build-time self-check of the sets of the firmware register modules.
//
//   tavrox_check_module_sets <sets folder>
#include <cstdio>

#include "catalogue/data/check/modules/module_rules.h"

int main(int argc, char** argv) {
  using namespace tavrox::check;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <sets folder>\n", argv[0]);
    return 2;
  }
  Report rep;
  checkModuleSets(argv[1], rep);
  if (rep.failures() != 0) {
    std::fprintf(stderr, "module sets self-check: %d of %d checks failed\n", rep.failures(), rep.checks());
    return 1;
  }
  std::printf("module sets self-check: %d checks passed\n", rep.checks());
  return 0;
}
