/*
 * Builds the target caption, decides whether the newer-firmware note shows, and splits the
 * library's comma lists into target and firmware choices. The library is asked for its supported
 * targets and, for each target, that target's firmware versions. Null texts from the library count
 * as empty. Both lists go through one splitter that trims blanks and drops empty pieces.
 */
#include "app/model/rules/target_rules.h"

#include "app/model/catalogue/catalogue_library.h"
#include "app/model/registers/constants.h"
#include "app/model/registers/firmware_version.h"

namespace tolvane {

namespace {

std::string_view trimBlanks(std::string_view text) {
  // Only spaces and tabs count as blanks. A text of blanks alone gives an empty view.
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// The trimmed pieces of a comma list, empty pieces left out.
std::vector<std::string> splitCommaList(std::string_view list) {
  std::vector<std::string> pieces;
  while (true) {
    const auto comma = list.find(',');
    const std::string_view piece = trimBlanks(list.substr(0, comma));
    if (!piece.empty()) pieces.emplace_back(piece);
    // The piece after the last comma has already been kept before this break. " a ,, b," gives "a"
    // and "b".
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return pieces;
}

// A null text from the library counts as empty.
std::string_view orEmpty(const char* text) { return text != nullptr ? std::string_view(text) : std::string_view(); }

}  // namespace

std::string targetCaption(std::string_view deviceModelName, std::string_view firmwareVersion) {
  return "Target: " + modelDisplayName(deviceModelName) + " (Firmware " + std::string(firmwareVersion) + ")";
}

bool newerFirmwareNoteVisible(std::string_view deviceModelName, std::string_view firmwareVersion,
                              const CatalogueLibrary& library) {
  const std::string_view current = deviceModelName == DefaultTargetText
                                       ? orEmpty(library.currentFirmwareVersion())
                                       : orEmpty(library.currentTargetFirmwareVersion());
  // An empty current version makes the note show for any non-empty firmware text.
  return firmwareVersion != current;
}

TargetList targetList(const CatalogueLibrary& library, std::string_view deviceModelName) {
  TargetList list;
  for (const std::string& target : splitCommaList(orEmpty(library.supportedTargets()))) {
    // The index is taken before the push, so it names this entry. If a name repeats, the last
    // match wins; if nothing matches, selected stays at 0.
    if (target == deviceModelName) list.selected = list.choices.size();
    list.choices.push_back(
        {modelDisplayName(target), std::string(orEmpty(library.supportedTargetFirmwareVersions(target.c_str())))});
  }
  return list;
}

std::vector<std::string> firmwareChoices(std::string_view firmwareVersions) {
  return splitCommaList(firmwareVersions);
}

}  // namespace tolvane
