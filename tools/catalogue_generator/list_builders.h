#pragma once
// The generator's table of list builders: one per list kind, each called with
// the name of a set of the description and the folder of the description.
#include <filesystem>
#include <string>
#include <vector>

#include "common/list_kind.h"
#include "tools/catalogue_generator/table_bytes.h"

namespace tavrox::gen {

using ListBuilder = TableBytes (*)(const std::string& set, const std::filesystem::path& descriptionDir);

ListBuilder listBuilder(ListKind kind);

// The list kinds the set has: those its lists= property names (as the set or
// its nearest base gives it), or all eleven. Throws on an unknown kind name.
std::vector<ListKind> setListKinds(const std::string& set, const std::filesystem::path& descriptionDir);

}  // namespace tavrox::gen
