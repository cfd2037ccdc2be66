// make-example-design JOBFILE [GROUPS REGISTERS]
//
// Creates the design that a job file names as its InputFile, for the target
// and firmware the job asks for, so that the job finds every register: the
// example design, or with GROUPS and REGISTERS a generated design of that
// size.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>

#include "app/model/design_services.h"
#include "app/model/settings_file.h"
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
  const auto groups = argc == 4 ? count(argv[2]) : std::nullopt;
  const auto registers = argc == 4 ? count(argv[3]) : std::nullopt;
  if ((argc != 2 && argc != 4) || (argc == 4 && (!groups || !registers))) {
    std::fprintf(stderr, "usage: make-example-design JOBFILE [GROUPS REGISTERS]\n");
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
    const auto summary = groups ? tolvane::example::createGeneratedDesign(design, firmware, model, *groups, *registers)
                                : tolvane::example::createExampleDesign(design, firmware, model);
    std::printf("%s design %s: %zu groups, %zu registers of %zu managers (%s %s)\n", groups ? "Generated" : "Example",
                design.c_str(), summary.groups, summary.registers, summary.managers, model.c_str(), firmware.c_str());
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make-example-design: %s\n", error.what());
    return 1;
  }
}
