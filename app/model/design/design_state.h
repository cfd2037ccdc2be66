#pragma once
// The design state of the program, held by its design session in the window
// and in a batch job alike: which design is open, for which firmware and
// target, and the limits and flags that the model, the writers and the
// window read.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/registers/constants.h"
#include "app/model/settings/recent_files.h"

namespace tolvane {

// Target text of the generation-1 model, selected at start-up.
inline constexpr std::string_view kStartupModelName = DefaultTargetText;
inline constexpr std::uint32_t kStartupModelId = 0x31000001u;
inline constexpr std::uint32_t kStartupMaxFileSize = 0x10000u;  // bytes
// ASCII case-insensitive ordering, for lists that compare entries
// "without regard to case".
struct CaseInsensitiveLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept;
};

// Starting addresses in use, as decimal texts; only membership matters.
using UsedStartingAddresses = std::set<std::string, CaseInsensitiveLess>;

struct DesignState {
  std::string databasePath;              // path of the last open (also a failed one)
  bool databaseOpen = false;             // the design's tables are open
  std::string firmwareVersion;           // firmware of the design / catalogue in use
  std::string currentFirmwareVersion;    // the catalogue library's current firmware
  std::string deviceModelName{kStartupModelName};  // target text, e.g. "TavroAG1"
  std::uint32_t deviceModelId = kStartupModelId;
  std::uint32_t maxFileSize = kStartupMaxFileSize;  // size cap of the map, bytes
  std::uint32_t recordsUsed = 0;         // register rows of the open design
  std::uint32_t overrideListSize = 0;    // entries of the Override list in use
  UsedStartingAddresses usedStartingAddresses;
  bool commandLineMode = false;          // batch mode: console instead of boxes
  std::string mapName;                   // title of the design (Settings row MapName)
  std::vector<std::string> recentFiles;  // newest first, at most kMaxRecentFiles

  // deviceModelId := GetModelID(deviceModelName).
  void updateModelId();

  // A model id whose low nibble is 1 marks a generation-1 target.
  [[nodiscard]] bool isGenerationOne() const noexcept { return (deviceModelId & 0xFu) == 1u; }
};

}  // namespace tolvane
