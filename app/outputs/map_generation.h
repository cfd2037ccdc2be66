#pragma once
// Generation of the map file from the open design: gathers the design into
// the map builder's input, runs the checks, writes the file only when
// nothing refused it (temporary file, then rename), reports the outcome,
// keeps the exceptions log beside the map, and backs the design up into the
// map's folder after every attempt.
#include <ctime>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/design/design_reader.h"
#include "app/outputs/exceptions_log.h"
#include "app/outputs/map_gzip.h"
#include "app/outputs/map_writer.h"

namespace tolvane {

struct DesignState;
struct RegisterRow;
class SettingsFile;
class Reporter;
class ProgressSink;

// Messages of a refused map, in the order of their priority.
inline constexpr std::string_view kTooLargeMessage =
    "Unable to create map output file because data is too large.\nUse General Options dialog to exclude items from map.";
inline constexpr std::string_view kEmptyGroupMessage =
    "Unable to create map output file because one or more groups have no valid registers.\nPlease add registers "
    "to or remove any unused groups.";
inline constexpr std::string_view kInvalidRegistersMessage =
    "Unable to create map output file because there are one or more invalid registers.\nPlease fix or remove any "
    "invalid registers.";
inline constexpr std::string_view kOverlapMessagePrefix =
    "Unable to create map output file because addresses overlapping.\nPlease adjust the group with starting "
    "address of ";
inline constexpr std::string_view kAddressRangeMessagePrefix =
    "Unable to create map output file because addresses are outside 0 to 65535.\nPlease adjust the group with "
    "starting address of ";
// Followed by the group's name and kAddressNotANumberMessageEnd.
inline constexpr std::string_view kAddressNotANumberMessagePrefix =
    "Unable to create map output file because a starting address is not a number.\nPlease give the group '";
inline constexpr std::string_view kAddressNotANumberMessageEnd = "' a starting address.";
inline constexpr std::string_view kCompressionMessagePrefix =
    "Unable to create map output file because a part of it could not be compressed.\n";
inline constexpr std::string_view kWriteFailedMessagePrefix =
    "Unable to create map output file because it could not be written.\n";

// Summary lines of the log.
inline constexpr std::string_view kTooLargeSummary = "Error: Unable to create map output file because data is too large";
inline constexpr std::string_view kEmptyGroupSummary =
    "Error: Unable to create map output file because one or more groups are without registers";
inline constexpr std::string_view kOverlapSummary =
    "Error: Unable to create map output file because addresses overlapping";
inline constexpr std::string_view kInvalidRegistersSummary =
    "Error: Unable to create map output file because of invalid registers";
inline constexpr std::string_view kAddressRangeSummary =
    "Error: Unable to create map output file because addresses are outside 0 to 65535";
inline constexpr std::string_view kAddressNotANumberSummary =
    "Error: Unable to create map output file because a starting address is not a number";
inline constexpr std::string_view kCompressionSummary =
    "Error: Unable to create map output file because a part of it could not be compressed";
inline constexpr std::string_view kWriteFailedSummary =
    "Error: Unable to create map output file because it could not be written";
inline constexpr std::string_view kSuccessSummary = "Output file successfully created";
inline constexpr std::string_view kSkippedWarning = "Warning: Output file created but invalid registers were skipped";

struct MapGenerationRequest {
  std::filesystem::path mapPath;
  bool includeManual = true;    // embed manualPage as the manual member
  bool includeDatabase = false; // embed the design (never for a generation-1 model)
  // The manual as a script string (UTF-8), as the manual writer made it;
  // unused when the context holds the manual member made already.
  std::string manualPage;
};

// What a run works with. The design must be open in `database`; `state`
// supplies its path, firmware, model id, size cap and the batch-mode flag.
struct MapGenerationContext {
  MapGenerationContext(const DesignState& designState, DesignReader designDatabase, const SettingsFile& programSettings,
                       Reporter& messages)
      : state(designState), database(designDatabase), settings(programSettings), reporter(messages) {}

  const DesignState& state;
  DesignReader database;
  const SettingsFile& settings;  // [Debug] AllowInvalidRegister, [TavroK UNITS]
  Reporter& reporter;            // message boxes, or console lines in batch mode
  ProgressSink* progress = nullptr;
  std::function<std::tm()> clock;  // local time; empty: the system clock
  ProductInfo product = thisProduct();
  map::GzipCompressor compress;    // empty: zlib
  // The manual member when the caller started making it from the manual's
  // page already (map::startGzip at the manual level).
  std::shared_future<map::GzipResult> manualMember;
  // The design's register rows when the caller has read them already (all
  // of them, as DesignDatabase::allRegisters gives them).
  const std::vector<RegisterRow>* registers = nullptr;
};

struct MapGenerationResult {
  bool written = false;  // the map file now holds the new map
  map::MapFindings findings;
  bool writeFailed = false;
  std::string message;   // the refusal reported, empty when none
  std::vector<std::string> logLines;
  std::optional<std::filesystem::path> logPath;     // set when the log was saved
  std::optional<std::filesystem::path> backupPath;  // set when the backup was made
  std::vector<std::string> problems;  // log or backup that could not be written
};

// Writes the map of the open design to request.mapPath. The outcome is
// also reported through the context's reporter: in batch mode the log is
// always saved, in window mode only when something was found (a refusal,
// or groups left out). The embedded design is read through the open
// connection: what it holds committed. `written`
// false means the map was refused or could not be written (a failed batch
// job). Errors of the design database while the design is read (a closed or
// broken design) propagate as exceptions; nothing has been written then.
MapGenerationResult WriteMapFile(const MapGenerationRequest& request, MapGenerationContext& context);

// The message reported for a refusal, by priority: too large, empty group,
// invalid registers, overlap, address range, compression, write failure.
// Empty when nothing refused the map.
[[nodiscard]] std::string refusalMessage(const map::MapFindings& findings, bool allowInvalid, bool writeFailed,
                                         std::string_view writeError);

// The summary lines that follow the finding lines (after one empty line).
[[nodiscard]] std::vector<std::string> summaryLines(const map::MapFindings& findings, bool allowInvalid,
                                                    bool writeFailed);

}  // namespace tolvane
