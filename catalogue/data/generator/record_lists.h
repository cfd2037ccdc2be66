#pragma once
// List builders of the five CatalogRecord kinds, views of the register model.
#include <filesystem>
#include <string>

#include "catalogue/data/generator/table_bytes.h"
#include "catalogue/list_kind.h"

namespace tavrox::gen {

TableBytes buildConfigList(BuiltinSet set, const std::filesystem::path& descriptionDir);
TableBytes buildRefList(BuiltinSet set, const std::filesystem::path& descriptionDir);
TableBytes buildCalibrList(BuiltinSet set, const std::filesystem::path& descriptionDir);
TableBytes buildCollectionList(BuiltinSet set, const std::filesystem::path& descriptionDir);
TableBytes buildTolvaneAdditionList(BuiltinSet set, const std::filesystem::path& descriptionDir);

// The same for any set of the description by name (a firmware module's own
// set, for instance). `kind` is one of the five CatalogRecord kinds.
TableBytes buildRecordList(const std::string& setName, ListKind kind, const std::filesystem::path& descriptionDir);

}  // namespace tavrox::gen
