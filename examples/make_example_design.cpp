// make-example-design JOBFILE [GROUPS REGISTERS]
// make-example-design JOBFILE --moved GROUPS REGISTERS-PER-GROUP
//
// Creates the design that a job file names as its InputFile, for the target
// and firmware the job asks for, so that the job finds every register: the
// example design, or with GROUPS and REGISTERS a generated design of that
// size. With --moved the design is made for the generation-1 target at the
// library's current firmware instead, and the job moves it: every group
// holds command and Enron archive registers and three registers whose tags
// the job's catalogue lacks.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>

#include "app/model/catalogue/catalogue_library.h"
#include "app/model/registers/constants.h"
#include "app/model/registers/firmware_version.h"
#include "app/model/settings/settings_file.h"
#include "examples/example_design.h"

namespace {

std::optional<std::size_t> count(const char* text) {
  std::size_t value = 0;
  const char* end = text + std::strlen(text);
  const auto [at, error] = std::from_chars(text, end, value);
  if (error != std::errc() || at != end) return std::nullopt;
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  const bool moved = argc == 5 && std::strcmp(argv[2], "--moved") == 0;
  const int sized = moved ? 5 : 4;  // argument count with the two sizes
  std::size_t groups = 0;
  std::size_t registers = 0;
  bool sizesGiven = false;
  if (argc == sized) {
    const auto g = count(argv[sized - 2]);
    const auto r = count(argv[sized - 1]);
    if (!g || !r) argc = 0;  // reported as a usage error below
    groups = g.value_or(0);
    registers = r.value_or(0);
    sizesGiven = true;
  }
  if (argc != 2 && argc != sized) {
    std::fprintf(stderr,
                 "usage: make-example-design JOBFILE [GROUPS REGISTERS]\n"
                 "       make-example-design JOBFILE --moved GROUPS REGISTERS-PER-GROUP\n");
    return 2;
  }
  try {
    const tolvane::SettingsFile job{std::filesystem::path(argv[1])};
    const std::string design = job.readString("Tolvane", "InputFile", "");
    const std::string firmware = job.readString("Tolvane", "Firmware", "");
    const std::string model = tolvane::modelCodeFromDisplayName(job.readString("Tolvane", "DeviceModelName", "TavroAG1"));
    if (design.empty() || firmware.empty()) {
      std::fprintf(stderr, "make-example-design: the job names no InputFile or no Firmware\n");
      return 1;
    }
    tolvane::example::ExampleSummary summary;
    if (moved) {
      summary = tolvane::example::createMovedDesign(design, tolvane::tavroxRegistersLibrary().currentFirmwareVersion(),
                                                    std::string(tolvane::DefaultTargetText), firmware, model,
                                                    groups, registers);
    } else if (sizesGiven) {
      summary = tolvane::example::createGeneratedDesign(design, firmware, model, groups, registers);
    } else {
      summary = tolvane::example::createExampleDesign(design, firmware, model);
    }
    std::printf("%s design %s: %zu groups, %zu registers of %zu managers (%s %s)\n",
                moved ? "Moved" : sizesGiven ? "Generated" : "Example",
                design.c_str(), summary.groups, summary.registers, summary.managers, model.c_str(), firmware.c_str());
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make-example-design: %s\n", error.what());
    return 1;
  }
}
