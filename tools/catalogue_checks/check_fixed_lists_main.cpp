// Build-time self-check of the small lists of both built-in sets: Command,
// SlaveStructure, Override, NotLegalRelevantCollection, Event and EventFlag.
//
//   tavrox_check_fixed_lists <sets folder>
#include <cstdio>

#include "tools/catalogue_checks/list_check_support.h"

int main(int argc, char** argv) {
  using namespace tavrox::check;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <sets folder>\n", argv[0]);
    return 2;
  }
  Findings f;
  checkFixedLists(argv[1], f);
  checkEventLists(argv[1], f);
  if (f.failures() != 0) {
    std::fprintf(stderr, "check_fixed_lists: %d rule(s) broken\n", f.failures());
    return 1;
  }
  return 0;
}
