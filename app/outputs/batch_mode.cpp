#include "app/outputs/batch_mode.h"

#include "app/model/paths.h"

namespace tolvane {

namespace {

// The job's steps; an empty text means success, anything else is the
// error to report.
std::string runJob(const std::string& jobFile, ConsoleSink& console) {
  console.write("\n");
  if (!isExistingFile(jobFile)) return "Error: IniFile not found";
  return "Error: batch jobs are not supported yet";
}

}  // namespace

int runBatchJob(const std::string& jobFile, const BatchEnvironment& environment) {
  NullConsole silent;
  ConsoleSink& console = environment.console ? *environment.console : silent;
  const std::string error = runJob(jobFile, console);
  if (error.empty()) return 0;
  console.write(error + "\n");
  console.write("Status: Failed\n");
  return 1;
}

}  // namespace tolvane
