#pragma once
// The generator's table of list builders: one per list kind, each called once
// per built-in set with the folder of the description.
#include <filesystem>

#include "catalogue/data/generator/table_bytes.h"
#include "catalogue/list_kind.h"

namespace tavrox::gen {

using ListBuilder = TableBytes (*)(BuiltinSet set, const std::filesystem::path& descriptionDir);

ListBuilder listBuilder(ListKind kind);

// Zero-filled entries in the number the built-in set must hold; stands in for
// a kind whose builder is not written yet.
TableBytes buildPlaceholderList(ListKind kind, BuiltinSet set);

}  // namespace tavrox::gen
