#pragma once
// Builders of the four small fixed lists of the built-in sets: Command,
// SlaveStructure, Override and NotLegalRelevantCollection. Each reads its
// hand-kept description under <descriptionDir>/fixed/ and returns the counted
// entries packed in their entry format. A description that breaks a rule the
// entries depend on (a text too long for its field, a duplicate GroupID, a
// firmware change that does not match the target list) makes it throw.
#include <filesystem>

#include "catalogue/data/generator/table_bytes.h"
#include "catalogue/list_kind.h"

namespace tavrox::gen {

TableBytes buildCommandList(BuiltinSet set, const std::filesystem::path& descriptionDir);
TableBytes buildSlaveStructureList(BuiltinSet set, const std::filesystem::path& descriptionDir);
TableBytes buildOverrideList(BuiltinSet set, const std::filesystem::path& descriptionDir);
TableBytes buildNotLegalRelevantCollection(BuiltinSet set, const std::filesystem::path& descriptionDir);

}  // namespace tavrox::gen
