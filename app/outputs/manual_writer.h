#pragma once
// The register manual writer: one walk over the design gives the HTML body,
// the CSV twin, the lines of the build-check header and the page string for
// the map; the savers then write them as 8-bit text with CR LF line ends.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/outputs/manual_design.h"

namespace tolvane::manual {

// Texts made of lines that each end with CR LF (a line feed inside a line
// stays as it is), kept as the files hold them: Windows-1252.
struct ManualTexts {
  bool hasGroups = false;   // false: nothing is written at all
  std::string body;         // from "<div class='WordSection1'>" to "    </div>"
  std::string csv;          // header line and rows, when asked for
  std::string header;       // _Validation.h lines, when a job asked for them
  // The body as a script string (UTF-8), when the options ask for it; empty
  // without groups.
  std::string pageContent;
};

// The manual is old style for the generation-1 target with a catalogue
// firmware number below 3006, new style otherwise.
[[nodiscard]] Style ChooseStyle(std::string_view deviceModelName, int firmwareNumber);

// Builds every text of a run. `job` asks for the build-check header.
[[nodiscard]] ManualTexts BuildManual(const Design& design, const Options& options, const ValidationJob* job);

// The path with the extension of its file name (from its last ".")
// replaced by `ending`; a name without "." gets `ending` appended.
[[nodiscard]] std::filesystem::path ReplaceExtension(const std::filesystem::path& path, std::string_view ending);

// Writes an output text, replacing the file (not flushed to the disk).
// Throws std::runtime_error when the file cannot be written.
void SaveText(const std::filesystem::path& file, std::string_view cp1252Text);

// Writes the files of a run: the page at `manualPath`, the CSV twin beside
// it (".csv") when it was built, and the build-check header beside the
// job's map ("_Validation.h") when it was built. Without groups nothing is
// written and older files stay as they are.
void SaveManual(const ManualTexts& texts, const std::filesystem::path& manualPath, Style style,
                const ValidationJob* job);

}  // namespace tolvane::manual
