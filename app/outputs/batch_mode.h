#pragma once
// Batch mode: runs a job file named on the command line without the window
// and reports on the console.
#include <filesystem>
#include <string>

#include "app/model/console.h"
#include "app/model/design_state.h"

namespace tolvane {

struct BatchEnvironment {
  ConsoleSink* console = nullptr;       // where the job's lines go
  DesignState* state = nullptr;         // the program's design state after start-up
  std::filesystem::path settingsFile;   // the program's settings file
  std::filesystem::path programFile;    // the running program
};

// Runs the job; returns the process exit code: 0 after "Status: Success",
// 1 after "Status: Failed".
int runBatchJob(const std::string& jobFile, const BatchEnvironment& environment);

}  // namespace tolvane
