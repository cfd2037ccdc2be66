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
// stays as it is).
struct ManualTexts {
  bool hasGroups = false;   // false: nothing is written at all
  std::string body;         // from "<div class='WordSection1'>" to "    </div>", Windows-1252
  std::string csv;          // header line and rows, when asked for (UTF-8)
  std::string header;       // _Validation.h lines, when a job asked for them (UTF-8)
  std::string pageContent;  // the body as a script string (UTF-8); empty without groups
};

// The manual is old style for the generation-1 target with a catalogue
// firmware number below 3006, new style otherwise.
[[nodiscard]] Style ChooseStyle(std::string_view deviceModelName, int firmwareNumber);

// Builds every text of a run. `job` asks for the build-check header.
[[nodiscard]] ManualTexts BuildManual(const Design& design, const Options& options, const ValidationJob* job);

// The path with the extension of its file name (from its last ".")
// replaced by `ending`; a name without "." gets `ending` appended.
[[nodiscard]] std::filesystem::path ReplaceExtension(const std::filesystem::path& path, std::string_view ending);

// Writes a text as Windows-1252, replacing the file (an output: not
// flushed to the disk). Throws std::runtime_error when the file cannot be
// written.
void SaveText(const std::filesystem::path& file, std::string_view utf8Text);

// Writes the files of a run: the page at `manualPath`, the CSV twin beside
// it (".csv") when it was built, and the build-check header beside the
// job's map ("_Validation.h") when it was built. Without groups nothing is
// written and older files stay as they are.
void SaveManual(const ManualTexts& texts, const std::filesystem::path& manualPath, Style style,
                const ValidationJob* job);

}  // namespace tolvane::manual
