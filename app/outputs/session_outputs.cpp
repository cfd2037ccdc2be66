/*
 * Runs the window's generation commands on an open design session. Both commands throw
 * std::logic_error when no database is open, store the chosen folder and write the manual through
 * the manual writer. Create Map & Manual then reads the generation options and sets the model's
 * size cap. It then passes the manual's page string and one captured time to WriteMapFile, so the
 * manual and the map carry the same date.
 */
#include "app/outputs/session_outputs.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "app/model/session/design_session.h"
#include "app/model/settings/settings_file.h"
#include "app/model/settings/settings_keys.h"
#include "app/model/support/local_clock.h"
#include "app/outputs/manual_source.h"
#include "app/outputs/manual_writer.h"
#include "app/outputs/map_format.h"

namespace tolvane {

namespace fs = std::filesystem;

namespace {

// An empty clock falls back to the system's local time.
std::tm timeOf(const LocalClock& clock) { return clock ? clock() : localNow(); }

// The manual's page string when it was asked for, else empty.
std::string writeManual(DesignSession& session, const fs::path& manualPath, bool keepPageString, const std::tm& now) {
  // The manual writer keeps the page string only when keepPageString is set.
  const manual::ManualRequest request{manualPath, keepPageString, nullptr};
  return manual::WriteManual(request, session.state(), session.design(), session.settings(),
                      session.catalogue().firmwareNumber(), now, &session.progress()).pageContent;
}

}  // namespace

GenerationOptions readGenerationOptions(const SettingsFile& settings) {
  GenerationOptions options;
  options.includeManual = settings.readBool(kGenerateSection, kIncludeManualKey, kIncludeManualDefault);
  options.includeDatabase = settings.readBool(kGenerateSection, kIncludeDatabaseZipKey, kIncludeDatabaseZipDefault);
  return options;
}

fs::path manualPathForMap(const fs::path& mapPath) { return manual::ReplaceExtension(mapPath, "_Manual.html"); }

CreateMapOutcome createMapAndManual(DesignSession& session, const fs::path& mapPath, Reporter& reporter,
                                    const LocalClock& clock) {
  if (!session.state().databaseOpen) throw std::logic_error("no design is open");
  session.rememberMapsFolder(mapPath);
  const GenerationOptions options = readGenerationOptions(session.settings());
  // Sets the session's cap to the default for the design's model on every run, before the map is
  // written.
  session.setMapSizeCap(map::defaultSizeCap(session.state().deviceModelId));
  const DesignState& state = session.state();

  CreateMapOutcome outcome;
  outcome.manualPath = manualPathForMap(mapPath);
  // Read once: the manual gets this time, and the context's clock returns the same value to the
  // map writer.
  const std::tm now = timeOf(clock);
  // The manual is written before the map, so an exception here leaves the map unwritten.
  std::string manualPage = writeManual(session, outcome.manualPath, options.includeManual, now);

  MapGenerationContext context(state, session.design(), session.settings(), reporter);
  context.progress = &session.progress();
  context.clock = [now] { return now; };
  outcome.map = WriteMapFile(
      MapGenerationRequest{mapPath, options.includeManual, options.includeDatabase, std::move(manualPage)}, context);
  return outcome;
}

void createManualOnly(DesignSession& session, const fs::path& manualPath, const LocalClock& clock) {
  if (!session.state().databaseOpen) throw std::logic_error("no design is open");
  session.rememberMapsFolder(manualPath);
  (void)writeManual(session, manualPath, false, timeOf(clock));
}

}  // namespace tolvane
