#pragma once
// Batch mode: runs a job file named on the command line without the window
// and reports on the console.
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "app/model/support/console.h"

namespace tolvane {

class CatalogueLibrary;
class DesignSession;

// The section of a job file that holds its keys.
inline constexpr std::string_view kJobSection = "Tolvane";

struct BatchEnvironment {
  ConsoleSink* console = nullptr;       // where the job's lines go
  // The design session the job runs in, as the program starts it; null: a
  // batch session of its own over the library and the settings file below.
  DesignSession* session = nullptr;
  std::filesystem::path settingsFile;   // the program's settings file
  // The catalogue library; null: the one bound to libTavroxRegisters.
  const CatalogueLibrary* library = nullptr;
  // Local time for the manual, the log and the backup name; empty: now.
  std::function<std::tm()> clock;
};

// Runs the job; returns the process exit code: 0 after "Status: Success",
// 1 after "Status: Failed".
int runBatchJob(const std::string& jobFile, const BatchEnvironment& environment);

// The size cap of a job's map in bytes: MaxFileSize in KB, at most 256 KB
// (compared as an unsigned number, so negative values give 256 KB); 0 takes
// the default of the model: 64 KB for a generation-1 model id, else 192 KB.
[[nodiscard]] std::uint32_t jobMaxFileSize(std::int32_t maxFileSizeKb, std::uint32_t deviceModelId);

}  // namespace tolvane
