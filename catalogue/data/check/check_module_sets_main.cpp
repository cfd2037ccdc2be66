// Build-time self-check of the sets of the firmware register modules.
//
//   tavrox_check_module_sets <sets folder>
#include "catalogue/data/check/modules/module_rules.h"
#include "catalogue/data/check/tables/record_rules.h"

int main(int argc, char** argv) {
  return tavrox::check::runCheckTool(argc, argv, "module sets self-check", tavrox::check::checkModuleSets);
}
