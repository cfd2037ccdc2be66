#pragma once
// The generator's table of list builders: one per list kind, each called once
// per built-in set with the folder of the description.
#include <filesystem>

#include "catalogue/data/generator/table_bytes.h"
#include "catalogue/list_kind.h"

namespace tavrox::gen {

using ListBuilder = TableBytes (*)(BuiltinSet set, const std::filesystem::path& descriptionDir);

ListBuilder listBuilder(ListKind kind);

}  // namespace tavrox::gen
