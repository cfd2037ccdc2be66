#pragma once
// Names under which the generator writes the built-in tables and the build
// embeds them: "<set>_<Kind>.bin", e.g. "target_Config.bin".
#include <array>
#include <string>
#include <string_view>

#include "catalogue/list_kind.h"

namespace tavrox::gen {

constexpr std::string_view kindName(ListKind kind) {
  constexpr std::array<std::string_view, kListKindCount> names{
      "Command", "SlaveStructure", "Override", "Config", "Calibr", "Collection",
      "Ref", "TolvaneAddition", "Event", "EventFlag", "NotLegalRelevantCollection"};
  return names[static_cast<std::size_t>(kind)];
}

constexpr std::string_view setName(BuiltinSet set) {
  return set == BuiltinSet::Firmware ? "firmware" : "target";
}

inline std::string tableFileName(BuiltinSet set, ListKind kind) {
  return std::string(setName(set)) + "_" + std::string(kindName(kind)) + ".bin";
}

inline constexpr std::array<BuiltinSet, 2> kBuiltinSets{BuiltinSet::Firmware, BuiltinSet::Target};

}  // namespace tavrox::gen
