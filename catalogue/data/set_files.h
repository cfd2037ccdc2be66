#pragma once
// Where the tables of the catalogue's sets lie in the build tree.
//
// The data generator writes every list of every set it builds to
//   <build>/catalogue/data/sets/<set>/<Kind>.bin
// (for instance sets/fr3106/Config.bin), each file exactly as a list getter
// hands the table out: the counted entries, the end entry where the kind has
// one, zero padding to the next four-byte boundary and the u32 count. Beside
// them it writes sets/<set>/layout.txt, the facts of the set that its default
// image and block layouts need (catalogue/data/README.md). A set has only the
// kinds its description lists; the built-in library and the firmware register
// modules embed these files verbatim.
//
// The tag indexer then writes sets/<set>/<Kind>.tags, the tag index
// (common/tag_index.h) of each list that the program looks tags up in.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/list_kind.h"

namespace tavrox::data {

// The file name of a kind without ".bin": "Config", "NotLegalRelevantCollection".
constexpr std::string_view kindFileName(ListKind kind) {
  constexpr std::array<std::string_view, kListKindCount> names{
      "Command", "SlaveStructure", "Override", "Config", "Calibr", "Collection",
      "Ref", "TolvaneAddition", "Event", "EventFlag", "NotLegalRelevantCollection"};
  return names[static_cast<std::size_t>(kind)];
}

inline std::optional<ListKind> kindByFileName(std::string_view name) {
  for (const ListKindInfo& info : kListKinds)
    if (kindFileName(info.kind) == name) return info.kind;
  return std::nullopt;
}

inline std::filesystem::path setTableFile(const std::filesystem::path& setsDir, std::string_view set, ListKind kind) {
  return setsDir / std::string(set) / (std::string(kindFileName(kind)) + ".bin");
}

// The lists whose tags the program looks up, in the order it searches them.
inline constexpr std::array<ListKind, 4> kTagIndexedKinds{ListKind::Config, ListKind::Collection, ListKind::Ref,
                                                           ListKind::TolvaneAddition};

inline std::filesystem::path setTagIndexFile(const std::filesystem::path& setsDir, std::string_view set,
                                             ListKind kind) {
  return setsDir / std::string(set) / (std::string(kindFileName(kind)) + ".tags");
}

inline std::filesystem::path setLayoutFile(const std::filesystem::path& setsDir, std::string_view set) {
  return setsDir / std::string(set) / "layout.txt";
}

}  // namespace tavrox::data
