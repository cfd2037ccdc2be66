#pragma once
// The window's generation commands on the design session: Create Map &&
// Manual (the manual beside the map, then the map) and Create Manual Only.
// The batch mode writes the same files from a job's values; here the
// values come from the program's settings and the design in use.
#include <ctime>
#include <filesystem>
#include <functional>

#include "app/outputs/map_generation.h"

namespace tolvane {

class DesignSession;
class Reporter;
class SettingsFile;

// What the map carries besides its registers.
struct GenerationOptions {
  bool includeManual = true;    // the manual page, viewable on the device
  bool includeDatabase = true;  // the design itself, for extraction
};

// [Generate] IncludeManual (a flag, default on) and IncludeDatabaseZip (a
// number, default 1, any other than 0 meaning on).
[[nodiscard]] GenerationOptions readGenerationOptions(const SettingsFile& settings);

// The manual written beside a map: its extension replaced by "_Manual.html".
[[nodiscard]] std::filesystem::path manualPathForMap(const std::filesystem::path& mapPath);

// Local time for the files' dates; empty: the system clock.
using LocalClock = std::function<std::tm()>;

struct CreateMapOutcome {
  std::filesystem::path manualPath;  // written when the design has groups
  MapGenerationResult map;
};

// Create Map && Manual on the open design: stores the map's folder as
// MapsDirectory, sets the size cap for the design's model, writes the
// manual beside the map (keeping its page string for the map when the
// manual is embedded), then the map. The map's outcome is reported through
// reporter as the writer reports it. Errors of the manual or the design
// propagate (std::runtime_error, SQLite errors); the map is then not tried.
CreateMapOutcome createMapAndManual(DesignSession& session, const std::filesystem::path& mapPath,
                                    Reporter& reporter, const LocalClock& clock = {});

// Create Manual Only: stores the file's folder as MapsDirectory and writes
// the manual of the open design there (nothing when it has no groups).
// Errors propagate as above.
void createManualOnly(DesignSession& session, const std::filesystem::path& manualPath, const LocalClock& clock = {});

}  // namespace tolvane
