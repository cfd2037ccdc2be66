#pragma once
// Builders of the four small fixed lists of a set: Command, SlaveStructure,
// Override and NotLegalRelevantCollection. Each reads its hand-kept
// description under <descriptionDir>/fixed/ and returns the counted entries
// packed in their entry format. A line may begin with set selectors
// (set_tree.h) and then belongs to the sets they select only. The Command
// list of the first set is given in full (commands.txt); every other set's is
// its base set's list with the changes of command_changes_<set>.txt, where
// that file exists. A description that breaks a rule the entries depend on (a
// text too long for its field, a duplicate GroupID, a change that does not
// match the base set's list, an unknown set) makes the builders throw.
#include <filesystem>
#include <string>

#include "tools/catalogue_generator/table_bytes.h"

namespace tavrox::gen {

TableBytes buildCommandList(const std::string& set, const std::filesystem::path& descriptionDir);
TableBytes buildSlaveStructureList(const std::string& set, const std::filesystem::path& descriptionDir);
TableBytes buildOverrideList(const std::string& set, const std::filesystem::path& descriptionDir);
TableBytes buildNotLegalRelevantCollection(const std::string& set, const std::filesystem::path& descriptionDir);

}  // namespace tavrox::gen
