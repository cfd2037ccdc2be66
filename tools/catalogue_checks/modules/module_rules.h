#pragma once
// The self-check of the firmware register modules' sets: every rule the
// built-in sets keep, the counts of the modules' lists, how each set differs
// from the set it derives from, telling rows, the small lists, and the
// default block layouts of the converter modules.
#include <filesystem>

#include "tools/table_file/report.h"

namespace tavrox::check {

// Reads the module sets (and the sets they derive from) from the sets folder.
void checkModuleSets(const std::filesystem::path& setsDir, Report& rep);

}  // namespace tavrox::check
