#pragma once
// The default block layout a converter module's Config and Collection lists
// make (one block per Config category group; zero-filled blocks for the
// slave devices' own values; counted default entries and ranges of default
// names for the label texts), checked against the expected layout.
#include "tools/catalogue_checks/modules/module_expectations.h"

namespace tavrox::check {

void checkDefaultLayout(const SetLists& s, const LayoutExpectation& e, Report& rep);

}  // namespace tavrox::check
