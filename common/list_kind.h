#pragma once
// The eleven catalogue list kinds, their kind texts and entry layouts, and
// the two built-in sets: shared by the library's getters, the firmware
// register modules, and the generator and checks of the built-in sets.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tavrox {

enum class ListKind : std::uint8_t {
  Command,
  SlaveStructure,
  Override,
  Config,
  Calibr,
  Collection,
  Ref,
  TolvaneAddition,
  Event,
  EventFlag,
  NotLegalRelevantCollection,
};

inline constexpr std::size_t kListKindCount = 11;

// The two built-in sets: the firmware family's (TavroAG1 3.041) and the
// target family's (TavroCG2 3.538).
enum class BuiltinSet : std::uint8_t { Firmware, Target };

struct ListKindInfo {
  ListKind kind;
  std::string_view listText;  // tail of the list getter's export name
  std::string_view sizeText;  // tail of the size getter's export name
  std::size_t entryBytes;
  bool hasEndEntry;           // one uncounted entry whose first u32 is 0xFFFFFFFF
};

inline constexpr std::array<ListKindInfo, kListKindCount> kListKinds{{
    {ListKind::Command, "CommandList", "CommandListSize", 122, false},
    {ListKind::SlaveStructure, "SlaveStructureList", "SlaveStructureListSize", 122, false},
    {ListKind::Override, "OverrideList", "OverrideListSize", 64, false},
    {ListKind::Config, "ConfigList", "ConfigListSize", 354, true},
    {ListKind::Calibr, "CalibrList", "CalibrListSize", 354, true},
    {ListKind::Collection, "CollectionList", "CollectionListSize", 354, true},
    {ListKind::Ref, "RefList", "RefListSize", 354, true},
    {ListKind::TolvaneAddition, "TolvaneAdditionList", "TolvaneAdditionListSize", 354, true},
    {ListKind::Event, "EventList", "EventListSize", 408, true},
    {ListKind::EventFlag, "EventFlagList", "EventFlagListSize", 136, true},
    {ListKind::NotLegalRelevantCollection, "NotLegalRelevantCollection",
     "NotLegalRelevantCollectionSize", 4, false},
}};

constexpr const ListKindInfo& listKindInfo(ListKind kind) {
  return kListKinds[static_cast<std::size_t>(kind)];
}

// listKindInfo() indexes the table by kind, so its rows follow the enum.
static_assert([] {
  for (std::size_t i = 0; i < kListKinds.size(); ++i) {
    if (static_cast<std::size_t>(kListKinds[i].kind) != i) return false;
  }
  return true;
}());

}  // namespace tavrox
