#pragma once
// Builders of the Event and EventFlag lists of a set, read from
// the hand-kept description <descriptionDir>/events/events.txt. The EventFlag
// list is the concatenation of every event's flag run in Event-list order, so
// both lists come from one reading of the description. A description that
// breaks a rule the entries depend on (a code outside its group, a flag number
// used twice in one event, a text too long for its field, events out of code
// order) makes them throw.
#include <filesystem>
#include <string>

#include "tools/catalogue_generator/table_bytes.h"

namespace tavrox::gen {

TableBytes buildEventList(const std::string& set, const std::filesystem::path& descriptionDir);
TableBytes buildEventFlagList(const std::string& set, const std::filesystem::path& descriptionDir);

}  // namespace tavrox::gen
