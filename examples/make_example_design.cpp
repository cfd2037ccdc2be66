// make-example-design JOBFILE
//
// Creates the design that a job file names as its InputFile, for the target
// and firmware the job asks for, so that the job finds every register.
#include <cstdio>
#include <exception>

#include "app/model/design_services.h"
#include "app/model/settings_file.h"
#include "examples/example_design.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-example-design JOBFILE\n");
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
    const auto summary = tolvane::example::createExampleDesign(design, firmware, model);
    std::printf("Example design %s: %zu groups, %zu registers of %zu managers (%s %s)\n", design.c_str(),
                summary.groups, summary.registers, summary.managers, model.c_str(), firmware.c_str());
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make-example-design: %s\n", error.what());
    return 1;
  }
}
