// Entry of the program Tolvane. A job file as the first argument runs the
// batch mode, which must work on a build server without a display: it is
// decided here, before any Qt application object exists.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "app/model/design/design_failure.h"
#include "app/model/design/design_file_door.h"
#include "app/model/settings/command_line.h"
#include "app/model/settings/paths.h"
#include "app/model/settings/settings_file.h"
#include "app/model/support/console.h"
#include "app/model/support/standard_streams.h"
#include "app/outputs/batch_mode.h"
#include "app/ui/window_module.h"
#include "platform/module_loader.h"

namespace {

// The window lives in a module beside the program (see window_module.cpp).
int runWindow(int argc, char** argv) {
  const std::filesystem::path module = tolvane::programFilePath().parent_path() / tolvane::kWindowModuleFile;
  const tolvane::platform::ModuleHandle handle = tolvane::platform::loadModule(module.c_str());
  const auto run = reinterpret_cast<tolvane::WindowModuleEntry>(
      handle != nullptr ? tolvane::platform::findExport(handle, tolvane::kWindowModuleEntry) : nullptr);
  if (run == nullptr) {
    std::fprintf(stderr, "Tolvane: the window module %s cannot be loaded\n", module.c_str());
    return 1;
  }
  return run(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything opens a file: a stream the parent closed would
  // otherwise be the design's descriptor, or a job file's.
  tolvane::keepStandardStreamsOpen();
  const std::string firstArgument = argc > 1 ? argv[1] : "";
  // The window holds a door of its own, registered at the module's entry.
  if (!tolvane::isBatchJobArgument(firstArgument)) return runWindow(argc, argv);

  tolvane::StdoutConsole console;
  try {
    // While the program has one thread: registering rewrites SQLite's
    // table of system calls, which nothing guards.
    tolvane::registerDesignFileDoor();
    // The job runs in a design session of its own, started as the window's
    // is: the catalogue library's current firmware for the generation-1
    // target.
    tolvane::BatchEnvironment environment;
    environment.console = &console;
    environment.settingsFile = tolvane::settingsFilePath(tolvane::programFilePath());
    return tolvane::runBatchJob(firstArgument, environment);
  } catch (const std::exception& error) {
    // The job reports its own failures; what fails here comes before its
    // first line (no place for the settings), so it is written as a job's.
    console.write("\nError: " + tolvane::failureLine(error) + "\n");
  } catch (...) {
    console.write("Error: unexpected failure\n");
  }
  console.write("Status: Failed\n");
  return 1;
}
