/*
 * Builds the map file of the open design, writes it only when the builder did not refuse it, and
 * records the outcome. WriteMapFile reads the clock and the allow-invalid setting, then has
 * gatherInput turn the design's groups and register rows into the builder's input. It starts a
 * backup of the design on a second thread and runs the builder with a progress scope. After that
 * it writes the bytes atomically, reports the refusal message, and fills the exceptions log with
 * findings and summary lines. The backup's outcome is collected last, so the copy overlaps
 * building and writing.
 */
#include "app/outputs/map_generation.h"

#include <algorithm>
#include <future>
#include <span>
#include <stdexcept>
#include <system_error>

#include "app/model/design/backup.h"
#include "app/model/design/design_database.h"
#include "app/model/design/design_state.h"
#include "app/model/design/register_fields.h"
#include "app/model/registers/firmware_version.h"
#include "app/model/registers/units.h"
#include "app/model/settings/general_options.h"
#include "app/model/settings/settings_file.h"
#include "app/model/settings/settings_keys.h"
#include "app/model/support/local_clock.h"
#include "app/model/support/progress.h"
#include "app/model/support/text_encoding.h"
#include "app/outputs/reporter.h"
#include "common/atomic_write.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;

// The design as the connection sees it committed, not the bytes of its
// file: in WAL mode the newest pages are still in the log.
map::DatabaseImage readDatabaseImage(const DesignReader& database) {
  // A failed read becomes text in readError instead of an exception. The run goes on, and the
  // builder gets the error along with an empty image.
  map::DatabaseImage image;
  try {
    image.bytes = database.image();
  } catch (const std::exception& error) {
    image.readError = std::string("Unable to read the design database: ") + error.what();
  }
  return image;
}

// invalidSeen counts here whatever allowInvalid is. So a map written with invalid registers
// skipped still gets no success summary line, and its log is saved.
bool anyRefusal(const map::MapFindings& f, bool writeFailed) {
  return f.tooLarge || f.emptyGroup || f.overlap || f.invalidSeen || f.addressOutOfRange || f.addressNotANumber ||
         f.compressionFailed || writeFailed;
}

// Gathers the design into the builder's input; lines found on the way
// (a firmware text that is no number) go to the log.
map::MapInput gatherInput(const MapGenerationRequest& request, MapGenerationContext& context, const std::tm& now,
                          bool allowInvalid, ExceptionsLog& log, std::size_t& rowCount) {
  const DesignState& state = context.state;
  const DesignReader& database = context.database;
  map::MapInput input;
  input.modelId = state.deviceModelId;
  // Takes the model name and the firmware number from the state, not from the database's Firmware
  // setting read below.
  input.olderFirmware = isOlderFirmware(state.deviceModelName, firmwareNumber(state.firmwareVersion));
  // An absent Firmware setting leaves firmwareVersion untouched. Text that does not convert also
  // leaves it untouched and adds one warning line to the log.
  if (const auto firmware = database.setting("Firmware")) {
    try {
      input.firmwareVersion = static_cast<float>(firmwareToFloat(*firmware));
    } catch (const std::exception&) {
      log.add("Warning: Firmware version '" + *firmware + "' is not a number; the map records 0");
    }
  }
  input.mapName = database.setting("MapName").value_or("");
  input.created = now;
  input.maxFileSize = state.maxFileSize;
  input.allowInvalidRegister = allowInvalid;
  // Each entry of unitConfigs gets the default config for its own index, taken from the program
  // settings.
  for (std::size_t i = 0; i < input.unitConfigs.size(); ++i) {
    input.unitConfigs[i] = defaultUnitConfig(static_cast<std::uint32_t>(i), context.settings);
  }

  // Only the registers of the groups that fit the slots are read; the rest
  // are left out and go to the builder by name alone, for the log.
  const std::vector<GroupRow> groups = database.groups();
  // Groups beyond the model's slot count are not read. For example, 40 groups and 32 slots read
  // groups 0-31 and pass the last 8 as left out.
  const std::size_t visited = std::min<std::size_t>(groups.size(), map::slotCount(state.deviceModelId));
  // One pass over the register table instead of one query per group (none
  // when the caller read it already).
  std::vector<RegisterRow> read;
  if (context.registers == nullptr) read = database.allRegisters();
  // read stays empty when the caller supplied the rows, and rows refers to whichever source holds
  // them; both live until the function returns.
  const std::vector<RegisterRow>& rows = context.registers != nullptr ? *context.registers : read;
  // A group with no entry here gets an empty span and so no registers.
  const auto rowsOfGroup = registersByGroup(rows);
  // Counts only the registers of visited groups; WriteMapFile uses it as the progress total.
  rowCount = 0;
  // Reserved for all groups because the left-out ones are appended too.
  input.groups.reserve(groups.size());
  for (std::size_t g = 0; g < visited; ++g) {
    const GroupRow& group = groups[g];
    map::MapGroupInput groupInput;
    groupInput.name = group.blockName;
    groupInput.startingAddress = group.startingAddress;
    // Only whether the optional holds a value is passed on, not its contents.
    groupInput.addressNotANumber = group.addressNotANumber.has_value();
    groupInput.dataType = group.dataType;
    const auto run = rowsOfGroup.find(group.blockId);
    const std::span<const RegisterRow> groupRows =
        run != rowsOfGroup.end() ? run->second : std::span<const RegisterRow>();
    groupInput.registers.reserve(groupRows.size());
    for (const RegisterRow& row : groupRows) {
      map::MapRegisterInput reg;
      reg.registerId = row.registerId;
      reg.attributes = row.attributes;
      reg.unitConfig = static_cast<std::uint32_t>(row.unitConfig);
      reg.modbusFlags = row.modbusFlags;
      // The address written comes from the row's modbusId, the group's data type and the group's
      // starting address together.
      reg.address = trueModbusAddress(row.modbusId, group.dataType, group.startingAddress);
      // Names and tags are shown only for rows that are not written.
      if (reg.registerId == map::kInvalidRegisterId) {
        reg.name = realRegisterName(row);
        reg.tag = row.tagIdStr;
      }
      groupInput.registers.push_back(std::move(reg));
    }
    rowCount += groupInput.registers.size();
    input.groups.push_back(std::move(groupInput));
  }
  // Left-out groups carry name, starting address and data type but no registers and no
  // not-a-number flag.
  for (std::size_t g = visited; g < groups.size(); ++g) {
    map::MapGroupInput leftOut;
    leftOut.name = groups[g].blockName;
    leftOut.startingAddress = groups[g].startingAddress;
    leftOut.dataType = groups[g].dataType;
    input.groups.push_back(std::move(leftOut));
  }

  // Both the page and the caller's prepared member are passed only when the manual is requested.
  if (request.includeManual) {
    input.manualPage = request.manualPage;
    input.manualMember = context.manualMember;
  }
  // A generation-1 model never gets the design image, even when includeDatabase is set.
  if (request.includeDatabase && !map::isGeneration1(state.deviceModelId)) input.database = readDatabaseImage(database);
  input.compress = context.compress;
  // Text bound for the file is converted from UTF-8 to Windows-1252.
  input.toFileText = [](std::string_view text) { return utf8ToCp1252(text); };
  return input;
}

}  // namespace

// The first matching check wins, so the order sets the priority. With both an overlap and
// disallowed invalid registers, the invalid-registers message is the one returned.
std::string refusalMessage(const map::MapFindings& f, bool allowInvalid, bool writeFailed,
                           std::string_view writeError) {
  if (f.tooLarge) return std::string(kTooLargeMessage);
  if (f.emptyGroup) return std::string(kEmptyGroupMessage);
  // Invalid registers refuse the map only when the debug setting does not allow them.
  if (f.invalidSeen && !allowInvalid) return std::string(kInvalidRegistersMessage);
  if (f.overlap) return std::string(kOverlapMessagePrefix) + std::to_string(f.overlapStartingAddress);
  if (f.addressOutOfRange) return std::string(kAddressRangeMessagePrefix) + std::to_string(f.outOfRangeStartingAddress);
  if (f.addressNotANumber) {
    return std::string(kAddressNotANumberMessagePrefix) + f.notANumberGroup + std::string(kAddressNotANumberMessageEnd);
  }
  if (f.compressionFailed) return std::string(kCompressionMessagePrefix) + f.compressionError;
  if (writeFailed) return std::string(kWriteFailedMessagePrefix) + std::string(writeError);
  return {};
}

// Unlike refusalMessage, every finding present adds its line, in a slightly different order. The
// leading empty string separates these lines from the finding lines already in the log.
std::vector<std::string> summaryLines(const map::MapFindings& f, bool allowInvalid, bool writeFailed) {
  std::vector<std::string> lines{""};
  if (f.tooLarge) lines.emplace_back(kTooLargeSummary);
  if (f.emptyGroup) lines.emplace_back(kEmptyGroupSummary);
  if (f.overlap) lines.emplace_back(kOverlapSummary);
  if (f.invalidSeen && !allowInvalid) lines.emplace_back(kInvalidRegistersSummary);
  if (f.addressOutOfRange) lines.emplace_back(kAddressRangeSummary);
  if (f.addressNotANumber) lines.emplace_back(kAddressNotANumberSummary);
  if (f.compressionFailed) lines.emplace_back(kCompressionSummary);
  if (writeFailed) lines.emplace_back(kWriteFailedSummary);
  // The empty line and the success line come only when nothing refused the map and the write did
  // not fail.
  if (!anyRefusal(f, writeFailed)) {
    lines.emplace_back("");
    lines.emplace_back(kSuccessSummary);
  }
  return lines;
}

MapGenerationResult WriteMapFile(const MapGenerationRequest& request, MapGenerationContext& context) {
  MapGenerationResult result;
  // The same moment stamps the input, the log and the backup.
  const std::tm now = context.clock ? context.clock() : localNow();
  const bool batch = context.state.commandLineMode;
  const bool allowInvalid =
      context.settings.readBool(kDebugSection, kAllowInvalidRegisterKey, kAllowInvalidRegisterDefault);
  ExceptionsLog log(context.product, now);

  NullProgress noProgress;
  // noProgress stands in when the caller gave no sink, so the progress scope always has one; it
  // lives until the function returns.
  ProgressSink& progress = context.progress != nullptr ? *context.progress : noProgress;
  std::future<std::optional<fs::path>> backup;
  map::MapBuildResult build;
  {
    std::size_t rowCount = 0;
    // Database errors thrown here leave the function before the backup starts and before anything
    // is written.
    map::MapInput input = gatherInput(request, context, now, allowInvalid, log, rowCount);
    // Every attempt leaves a copy of the design it came from beside the map.
    // Once the design has been read, the copy is made through a connection
    // of its own while the map is built and written; nothing here changes
    // the design.
    const std::string& design = context.state.databasePath;
    if (!design.empty()) {
      const fs::path destination = request.mapPath.parent_path() / fs::path(design).filename();
      // design is captured by reference into context.state. The future from std::async waits in
      // its destructor, so the copy ends before this frame does, even if buildMapFile throws.
      backup = std::async(std::launch::async, [&design, destination, firmware = context.state.firmwareVersion, now] {
        return backupDatabase(design, destination, firmware, true, now, WriteMode::Replace);
      });
    }
    // The progress total is the number of registers gathered, and the builder advances it through
    // stepProgress.
    ProgressScope scope(progress, rowCount);
    // scope is captured by reference; input, and this callback with it, ends with the block before
    // scope's sink could dangle.
    input.stepProgress = [&scope] { scope.step(); };
    build = map::buildMapFile(input);
  }
  result.findings = std::move(build.findings);
  // The builder's finding lines enter the log before any write error or summary line.
  for (const std::string& line : result.findings.lines) log.add(line);

  std::string writeError;
  // A refused build leaves any existing file at mapPath as it was.
  if (!build.refused) {
    try {
      // On failure the exception text becomes both the log line and the tail of the refusal
      // message.
      writeFileAtomically(request.mapPath,
                          std::string_view(reinterpret_cast<const char*>(build.bytes.data()), build.bytes.size()),
                          WriteMode::Replace);
      result.written = true;
    } catch (const std::exception& e) {
      result.writeFailed = true;
      writeError = e.what();
      log.add("Error: " + writeError);
    }
  }

  result.message = refusalMessage(result.findings, allowInvalid, result.writeFailed, writeError);
  // Only a refusal or a failed write reaches the reporter here.
  if (!result.message.empty()) context.reporter.error(result.message);

  for (std::string& line : summaryLines(result.findings, allowInvalid, result.writeFailed)) log.add(std::move(line));
  // The skipped warning needs a written map, invalid registers seen and the setting allowing them.
  // In batch mode it goes to the log only.
  if (result.written && result.findings.invalidSeen && allowInvalid) {
    log.add(std::string(kSkippedWarning));
    if (!batch) context.reporter.warning(kSkippedWarning);
  }

  // A log left by an earlier run under the same name is replaced, so that
  // no log beside the map contradicts it.
  const fs::path logPath = exceptionsLogPath(request.mapPath);
  std::error_code noLog;
  // With the error_code overload a failed lookup gives a not-found status instead of throwing, so
  // earlierLog is then false. A symlink counts as an earlier log, a directory does not.
  const fs::file_status logStatus = fs::symlink_status(logPath, noLog);
  const bool earlierLog = fs::exists(logStatus) && !fs::is_directory(logStatus);
  // Window mode with nothing found and no earlier log leaves no log file; the lines are still
  // returned in logLines.
  if (batch || earlierLog || anyRefusal(result.findings, result.writeFailed) || result.findings.groupsLeftOut > 0) {
    try {
      log.save(logPath);
      result.logPath = logPath;
    } catch (const std::exception& e) {
      result.problems.push_back(std::string("Unable to write the exceptions log: ") + e.what());
    }
  }
  // Taken after the save attempt, so it holds every log line but none of the problems.
  result.logLines = log.lines();

  // The future is valid only when the design had a path; get rethrows whatever backupDatabase
  // threw.
  if (backup.valid()) {
    try {
      result.backupPath = backup.get();
    } catch (const std::exception& e) {
      result.problems.push_back(std::string("Unable to back up the design: ") + e.what());
    }
  }
  // Log and backup problems are reported after the refusal message, one error each.
  for (const std::string& problem : result.problems) context.reporter.error(problem);
  return result;
}

}  // namespace tolvane
