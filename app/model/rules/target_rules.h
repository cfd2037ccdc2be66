#pragma once
// The target caption above the groups pane with its newer-firmware note,
// and the target and firmware lists of the New Database and Change Target
// dialogs.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

class CatalogueLibrary;

// "Target: TavroA-G1 (Firmware 3.041)".
[[nodiscard]] std::string targetCaption(std::string_view deviceModelName, std::string_view firmwareVersion);

// The note shows when the firmware text differs from the current version
// of its family: the library's current firmware for the generation-1
// target, its current target firmware for every other target. Texts are
// compared as they stand, so an older version shows the note too.
[[nodiscard]] bool newerFirmwareNoteVisible(std::string_view deviceModelName, std::string_view firmwareVersion,
                                            const CatalogueLibrary& library);

// One entry of a target list: the target's display text and, as its value,
// the comma-separated firmware versions of that target.
struct TargetChoice {
  std::string displayName;
  std::string firmwareVersions;
  bool operator==(const TargetChoice&) const = default;
};

struct TargetList {
  std::vector<TargetChoice> choices;  // in the library's order
  std::size_t selected = 0;           // the design's target, else the first
};

// The library's supported targets (split at commas, trimmed), each with
// its firmware versions; the entry of deviceModelName is selected.
[[nodiscard]] TargetList targetList(const CatalogueLibrary& library, std::string_view deviceModelName);

// The firmware versions of a target choice's value, in their order; blanks
// around a version are dropped, and so are empty pieces. The first is
// selected when a target is chosen; a dialog whose list is empty offers
// nothing to accept.
[[nodiscard]] std::vector<std::string> firmwareChoices(std::string_view firmwareVersions);

}  // namespace tolvane
