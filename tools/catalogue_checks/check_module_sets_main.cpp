// Build-time self-check of the sets of the firmware register modules.
//
//   tavrox_check_module_sets <sets folder>
#include "tools/catalogue_checks/modules/module_rules.h"
#include "tools/catalogue_checks/tables/record_rules.h"

int main(int argc, char** argv) {
  return tavrox::check::runCheckTool(argc, argv, "module sets self-check", tavrox::check::checkModuleSets);
}
