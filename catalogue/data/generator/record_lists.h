#pragma once
// List builders of the five CatalogRecord kinds, views of the register model.
#include <filesystem>

#include "catalogue/data/generator/table_bytes.h"
#include "catalogue/list_kind.h"

namespace tavrox::gen {

TableBytes buildConfigList(BuiltinSet set, const std::filesystem::path& descriptionDir);
TableBytes buildRefList(BuiltinSet set, const std::filesystem::path& descriptionDir);
TableBytes buildCalibrList(BuiltinSet set, const std::filesystem::path& descriptionDir);
TableBytes buildCollectionList(BuiltinSet set, const std::filesystem::path& descriptionDir);
TableBytes buildTolvaneAdditionList(BuiltinSet set, const std::filesystem::path& descriptionDir);

}  // namespace tavrox::gen
