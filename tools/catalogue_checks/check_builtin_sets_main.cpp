// Build-time self-check of the register lists of the built-in sets: reads
// every table file back on its own terms and fails on any broken rule or count.
//
//   tavrox_check_builtin_sets <sets folder>
#include "tools/catalogue_checks/tables/record_rules.h"

int main(int argc, char** argv) {
  return tavrox::check::runCheckTool(argc, argv, "catalogue self-check", tavrox::check::checkBuiltinSets);
}
