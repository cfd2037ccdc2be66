#pragma once
// List builders of the five CatalogRecord kinds, views of the register model.
#include <filesystem>
#include <string>

#include "common/list_kind.h"
#include "tools/catalogue_generator/table_bytes.h"

namespace tavrox::gen {

TableBytes buildConfigList(const std::string& set, const std::filesystem::path& descriptionDir);
TableBytes buildRefList(const std::string& set, const std::filesystem::path& descriptionDir);
TableBytes buildCalibrList(const std::string& set, const std::filesystem::path& descriptionDir);
TableBytes buildCollectionList(const std::string& set, const std::filesystem::path& descriptionDir);
TableBytes buildTolvaneAdditionList(const std::string& set, const std::filesystem::path& descriptionDir);

// `kind` is one of the five CatalogRecord kinds.
TableBytes buildRecordList(const std::string& set, ListKind kind, const std::filesystem::path& descriptionDir);

}  // namespace tavrox::gen
