#pragma once
// The register manual of the open design: reads the design and the
// settings into the writer's snapshot, builds the texts and saves the files.
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "app/model/design/design_reader.h"
#include "app/outputs/manual_design.h"
#include "app/outputs/manual_writer.h"

namespace tolvane {
class SettingsFile;
class ProgressSink;
struct DesignState;
struct RegisterRow;
}  // namespace tolvane

namespace tolvane::manual {

// The groups in table order with their register rows and display texts,
// the map name, and the 39 rows of the units table (units chosen per
// category in [TavroK UNITS], default the category's SI default). The
// register rows are read from the design unless `registers` holds them
// already (all of them, as DesignDatabase::allRegisters gives them).
[[nodiscard]] Design ReadDesign(DesignReader database, const SettingsFile& programSettings,
                                ProgressSink* progress = nullptr,
                                const std::vector<tolvane::RegisterRow>* registers = nullptr);

// [Generate] IncludeDescriptionTagID and SaveManualCSV, and the date.
[[nodiscard]] Options ReadOptions(const SettingsFile& programSettings, Style style, const std::tm& localTime);

struct ManualRequest {
  std::filesystem::path manualPath;
  bool keepPageString = false;          // make the page string for the map (ManualTexts::pageContent)
  const ValidationJob* job = nullptr;   // batch runs: also write the build-check header
  // The design's register rows when the caller has read them already.
  const std::vector<tolvane::RegisterRow>* registers = nullptr;
};

// A run's texts and the style they were made in, before the files are
// written.
struct PreparedManual {
  Style style = Style::New;
  ManualTexts texts;
};

// The first half of WriteManual: reads the design and builds the texts,
// the page string among them when it is asked for (no page string is made
// otherwise). A caller that needs the texts while the files
// are written goes on with SaveManual.
PreparedManual PrepareManual(const ManualRequest& request, const DesignState& state, DesignReader database,
                             const SettingsFile& programSettings, int catalogueFirmwareNumber,
                             const std::tm& localTime, ProgressSink* progress = nullptr);

// Writes the manual of the open design (and its CSV twin and build-check
// header when asked for). The style follows the target in state and the
// firmware number of the catalogue in use. The returned texts hold the page
// string when it was asked for.
// File errors propagate as std::runtime_error.
ManualTexts WriteManual(const ManualRequest& request, const DesignState& state, DesignReader database,
                        const SettingsFile& programSettings, int catalogueFirmwareNumber, const std::tm& localTime,
                        ProgressSink* progress = nullptr);

}  // namespace tolvane::manual
