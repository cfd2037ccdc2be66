#include "app/outputs/batch_mode.h"

#include <fcntl.h>
#include <unistd.h>

#include <exception>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/model/catalogue/catalogue_library.h"
#include "app/model/catalogue/catalogue_table.h"
#include "app/model/catalogue/retarget.h"
#include "app/model/design/backup.h"
#include "app/model/design/design_database.h"
#include "app/model/design/design_failure.h"
#include "app/model/design/design_state.h"
#include "app/model/design/file_checks.h"
#include "app/model/registers/constants.h"
#include "app/model/registers/firmware_version.h"
#include "app/model/session/design_session.h"
#include "app/model/settings/paths.h"
#include "app/model/settings/settings_file.h"
#include "app/model/settings/settings_keys.h"
#include "app/model/support/local_clock.h"
#include "app/outputs/manual_source.h"
#include "app/outputs/manual_writer.h"
#include "app/outputs/map_format.h"
#include "app/outputs/map_generation.h"
#include "app/outputs/page_string.h"
#include "app/outputs/reporter.h"
#include "catalogue/tavrox_registers.h"
#include "common/file_replacement.h"
#include "common/guarded_open.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kLargestCapKb = 256;

// The job file's values, read in the order the job reads them.
struct Job {
  std::string firmware;
  std::string inputFile;
  std::string outputFile;
  std::string deviceModelName;
  std::uint32_t deviceModelId = 0;
  std::string assetXmlCode;
  std::uint32_t maxFileSize = 0;  // bytes
};

// How a job ended: failed with a text to print (may be empty when the
// failing step printed its own line), or succeeded.
struct JobEnd {
  bool failed = false;
  std::string error;
  static JobEnd success() { return {}; }
  static JobEnd failure(std::string text) { return {true, std::move(text)}; }
};

// The files a job writes beside its map, the map first.
std::vector<fs::path> jobOutputFiles(const std::string& outputFile) {
  const fs::path map(outputFile);
  const fs::path manual = manual::ReplaceExtension(map, "_Manual.html");
  return {map, manual, manual::ReplaceExtension(manual, ".csv"), manual::ReplaceExtension(map, "_Validation.h"),
          manual::ReplaceExtension(map, "_Exceptions.log")};
}

// A path whose last part names no file: empty, ".", ".." or ending in "/".
bool namesNoFile(const fs::path& path) {
  const std::string text = path.string();
  if (text.empty() || text.back() == '/') return true;
  const std::string name = path.filename().string();
  return name == "." || name == "..";
}

bool isFolder(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

// Where the job's files go must take them: checked before the design is
// opened, so that a job that cannot write its outputs changes nothing.
JobEnd checkOutputs(const std::string& outputFile) {
  const fs::path map(outputFile);
  if (namesNoFile(map) || isFolder(map)) {
    return JobEnd::failure("Error: Output PMAP file '" + outputFile + "' names a folder");
  }
  const fs::path folder = map.has_parent_path() ? map.parent_path() : fs::path(".");
  if (!isFolder(folder)) return JobEnd::failure("Error: Output folder '" + folder.string() + "' not found");
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    return JobEnd::failure("Error: Output folder '" + folder.string() + "' is not writable");
  }
  for (const fs::path& output : jobOutputFiles(outputFile)) {
    if (isFolder(output)) return JobEnd::failure("Error: Output file '" + output.string() + "' names a folder");
  }
  return JobEnd::success();
}

// The job file is looked at before it is opened: a pipe or a device is
// never read (a pipe would hold the job until someone writes into it), and
// is told apart from a missing file; a folder names no file at all.
JobEnd checkJobFile(const std::string& jobFile) {
  // Looked at through the door the job file is read by: another user's
  // link or file in a folder everyone may write to, or one with another
  // name where a group may write too, is said so, and a FIFO is never
  // waited on.
  const tavrox::GuardedOpen opened = tavrox::OpenGuarded(jobFile, O_RDONLY);
  if (opened.ok()) return JobEnd::success();
  switch (opened.refusal) {
    case tavrox::GuardRefusal::NotARegularFile:
      // A folder names no file: the system's own words stay.
      if (opened.error == EISDIR) break;
      return JobEnd::failure("Error: IniFile '" + jobFile + "' is not an ordinary file");
    case tavrox::GuardRefusal::ForeignLink:
    case tavrox::GuardRefusal::ForeignFile:
    case tavrox::GuardRefusal::LinkWithOtherName:
    case tavrox::GuardRefusal::FileWithOtherName:
    case tavrox::GuardRefusal::TooManyLinks:
      return JobEnd::failure("Error: IniFile '" + jobFile + "' cannot be read: " + tavrox::GuardRefusalWords(opened));
    default: break;
  }
  return JobEnd::failure("Error: IniFile not found");
}

Job readJob(const SettingsFile& file, std::uint32_t startupModelId) {
  Job job;
  job.firmware = file.readString(kJobSection, "Firmware", "");
  job.inputFile = file.readString(kJobSection, "InputFile", "");
  job.outputFile = file.readString(kJobSection, "OutputFile", "");
  job.deviceModelName = file.readString(kJobSection, "DeviceModelName", DefaultTargetText);
  job.deviceModelId = static_cast<std::uint32_t>(
      file.readInteger(kJobSection, "DeviceModelID", static_cast<std::int32_t>(startupModelId)));
  job.assetXmlCode = file.readString(kJobSection, "AssetXmlCode", "0xFFFFFFFF");
  const std::uint32_t defaultKb = map::defaultSizeCap(job.deviceModelId) / 1024u;
  job.maxFileSize =
      jobMaxFileSize(file.readInteger(kJobSection, "MaxFileSize", static_cast<std::int32_t>(defaultKb)),
                     job.deviceModelId);
  return job;
}

// The files a job reads and must never write: each output is compared
// with them by the file it names (device and inode where both exist), so
// that another spelling of the name, or a link to the file, is caught too.
struct JobInputs {
  fs::path jobFile;
  fs::path settingsFile;
};

// Every file the job writes: those beside the map and the backup the map
// writer leaves there, under the job's time. A backup that would be the
// design itself (a design without an extension in the map's folder) is not
// made, so it is no output.
std::vector<fs::path> allJobOutputs(const Job& job, const std::tm& jobTime) {
  std::vector<fs::path> outputs = jobOutputFiles(job.outputFile);
  const fs::path map(job.outputFile);
  const fs::path design(job.inputFile);
  if (std::optional<fs::path> backup =
          backupTarget(design, map.parent_path() / design.filename(), job.firmware, true, jobTime)) {
    outputs.push_back(std::move(*backup));
  }
  return outputs;
}

// The files SQLite keeps beside a design are the design's: an output written
// under one of their names would be taken into the design, or deleted, the
// next time it is opened.
struct DesignCompanion {
  std::string_view suffix;
  std::string_view what;
};
constexpr DesignCompanion kDesignCompanions[] = {
    {"-journal", "the journal of the Input Database file"},
    {"-wal", "the write-ahead log of the Input Database file"},
    {"-shm", "the shared-memory index of the Input Database file"},
};

// The design's companion files, beside the name the job gives and beside
// the file a link leads to, where SQLite keeps them.
std::vector<std::pair<FileIdentity, std::string_view>> designCompanionFiles(const fs::path& design) {
  std::vector<fs::path> names{design};
  std::error_code error;
  const fs::path real = fs::canonical(design, error);
  if (!error && real != design) names.push_back(real);
  std::vector<std::pair<FileIdentity, std::string_view>> files;
  for (const fs::path& name : names) {
    for (const DesignCompanion& companion : kDesignCompanions) {
      files.emplace_back(identifyFile(name.string() + std::string(companion.suffix)), companion.what);
    }
  }
  return files;
}

// Each file is looked up once, however many it is compared with.
JobEnd checkOutputsAgainstInputs(const std::vector<fs::path>& outputs, const Job& job, const JobInputs& inputs) {
  const FileIdentity design = identifyFile(job.inputFile);
  const FileIdentity jobFile = identifyFile(inputs.jobFile);
  const FileIdentity settingsFile = identifyFile(inputs.settingsFile);
  const auto companions = designCompanionFiles(job.inputFile);
  for (const fs::path& output : outputs) {
    const FileIdentity written = identifyFile(output);
    // Writing any output over the design would destroy the job's input.
    if (isSameFile(written, design)) {
      return JobEnd::failure("Error: Output file '" + output.string() + "' would overwrite the Input Database file");
    }
    for (const auto& [companion, what] : companions) {
      if (isSameFile(written, companion)) {
        return JobEnd::failure("Error: Output file '" + output.string() + "' would overwrite " + std::string(what));
      }
    }
    if (isSameFile(written, jobFile)) {
      return JobEnd::failure("Error: Output file '" + output.string() + "' would overwrite the job file '" +
                             inputs.jobFile.string() + "'");
    }
    if (isSameFile(written, settingsFile)) {
      return JobEnd::failure("Error: Output file '" + output.string() + "' would overwrite the settings file '" +
                             inputs.settingsFile.string() + "'");
    }
  }
  return JobEnd::success();
}

// The job-file checks, in order; the first failure ends the job.
JobEnd checkJob(const Job& job, const JobInputs& inputs, const std::tm& jobTime) {
  if (job.inputFile.empty()) return JobEnd::failure("Error: Input Database file not provided");
  if (job.firmware.empty()) return JobEnd::failure("Error: Firmware Version not provided");
  if (job.outputFile.empty()) return JobEnd::failure("Error: Output PMAP file not provided");
  if (!isExistingFile(job.inputFile)) {
    // A pipe or a device is no design, and is told apart from a missing
    // file as for the job file.
    std::error_code error;
    const fs::file_status status = fs::status(job.inputFile, error);
    if (fs::exists(status) && !fs::is_directory(status)) {
      return JobEnd::failure("Error: Input Database file '" + job.inputFile + "' is not an ordinary file");
    }
    return JobEnd::failure("Error: Input Database file '" + job.inputFile + "' not found");
  }
  try {
    (void)firmwareToFloat(job.firmware);
  } catch (const std::exception&) {
    return JobEnd::failure("Error: " + job.firmware + " is not a valid Firmware Version");
  }
  // A target the catalogue library does not know would give a map for no
  // device at all.
  const std::string model = modelCodeFromDisplayName(job.deviceModelName);
  if (GetModelID(model.c_str()) == 0) {
    return JobEnd::failure("Error: " + job.deviceModelName + " is not a supported Device Model");
  }
  if (JobEnd refused = checkOutputs(job.outputFile); refused.failed) return refused;
  const std::vector<fs::path> outputs = allJobOutputs(job, jobTime);
  if (JobEnd refused = checkOutputsAgainstInputs(outputs, job, inputs); refused.failed) return refused;
  // Each output's place is tried as its writer will take it (another user's
  // link or file in a shared folder, something that is no file), so that a
  // job refused there has not yet changed the design or written the others.
  // Trying writes nothing.
  for (const fs::path& output : outputs) {
    const tavrox::FileReplacement place = tavrox::FileReplacement::Check(output);
    if (!place.ok()) return JobEnd::failure("Error: " + place.message());
  }
  return JobEnd::success();
}

JobEnd runJob(const std::string& jobFile, const BatchEnvironment& environment, ConsoleSink& console) {
  // The job writes several files into one folder: what killed writers left
  // there is looked for once.
  const tavrox::LeftoverSweepOnce sweepOnce;
  const CatalogueLibrary& library = environment.library != nullptr ? *environment.library : tavroxRegistersLibrary();
  std::optional<DesignSession> own;
  if (environment.session == nullptr) own.emplace(library, environment.settingsFile, SessionUse::Batch);
  DesignSession& session = environment.session != nullptr ? *environment.session : *own;
  session.setConsole(&console);
  console.write("\n");
  if (JobEnd refused = checkJobFile(jobFile); refused.failed) return refused;

  const SettingsFile jobSettings{fs::path(jobFile)};
  const Job job = readJob(jobSettings, session.state().deviceModelId);
  session.beginBatchJob(BatchJobRequest{job.inputFile, job.assetXmlCode, job.firmware,
                                        modelCodeFromDisplayName(job.deviceModelName), job.deviceModelId,
                                        job.maxFileSize});
  // One time for the whole job: the backup's name the checks compare is
  // the one the map writer gives it, and the manual and the log tell the
  // same time.
  const std::tm jobTime = environment.clock ? environment.clock() : localNow();
  const std::function<std::tm()> clock = [jobTime] { return jobTime; };
  const SettingsFile& programSettings = session.settings();
  if (JobEnd refused = checkJob(job, JobInputs{fs::path(jobFile), programSettings.path()}, jobTime); refused.failed) {
    return refused;
  }

  // The design as stored, then moved in full to the job's firmware and
  // target, even when they are the design's own.
  const std::optional<RetargetOutcome> opened = session.openJobDesign();
  if (!opened) return JobEnd::failure("");
  const RetargetOutcome& moved = *opened;
  const DesignState& state = session.state();
  const DesignReader database = session.design();
  const CatalogueTable& catalogue = session.catalogue();

  console.write("Info: Create PMAP File: " + job.outputFile + "\n");
  // The maps folder is only remembered for the window's next dialog: a
  // settings file that cannot take it (in a folder that is not writable on a
  // build server, or marked read-only) holds back none of the job's
  // outputs, and the job says so.
  constexpr std::string_view notStored = "Warning: The maps folder was not stored in the settings: ";
  try {
    session.rememberMapsFolder(job.outputFile);
  } catch (const std::runtime_error& error) {
    console.write(std::string(notStored) + error.what() + "\n");
  }
  if (const std::optional<std::string> notice = session.takeSettingsNotice()) {
    console.write(std::string(notStored) + *notice + "\n");
  }

  // The job names its two switches as [Generate] does; a job embeds the
  // design only when it asks for it.
  const bool includeManual = jobSettings.readBool(kJobSection, kIncludeManualKey, true);
  const bool includeDatabase = jobSettings.readBool(kJobSection, kIncludeDatabaseZipKey, false);

  // The move read every register row; the manual and the map read them
  // from there. The manual member, the longest piece of work of a job, is
  // made from the manual's body while the manual's files and the map are
  // written, a piece at a time: no whole page string is ever made.
  const manual::ValidationJob validation{job.outputFile, job.firmware, includeManual, job.assetXmlCode};
  manual::ManualRequest manualRequest;
  manualRequest.manualPath = manual::ReplaceExtension(job.outputFile, "_Manual.html");
  manualRequest.job = &validation;
  manualRequest.registers = &moved.rows;
  manual::PreparedManual prepared = manual::PrepareManual(manualRequest, state, database, programSettings,
                                                                catalogue.firmwareNumber(), clock());
  std::shared_future<map::GzipResult> manualMember;
  if (includeManual && prepared.texts.hasGroups) {
    manualMember = std::async(std::launch::async, [body = std::string_view(prepared.texts.body)] {
                     manual::PageContentPieces pieces(body);
                     return map::gzipCompressPieces([&pieces] { return pieces.next(); },
                                                    map::kManualCompressionLevel);
                   }).share();
  }
  manual::SaveManual(prepared.texts, manualRequest.manualPath, prepared.style, &validation);
  // Only the body is still read (by the member being made).
  prepared.texts.csv = {};
  prepared.texts.header = {};

  ConsoleReporter reporter(console);
  MapGenerationContext generation(state, database, programSettings, reporter);
  generation.clock = clock;
  generation.manualMember = manualMember;
  generation.registers = &moved.rows;
  const MapGenerationResult map =
      WriteMapFile(MapGenerationRequest{job.outputFile, includeManual, includeDatabase, {}}, generation);
  // A map the writer refused is a failed job, and so is a log or a backup
  // that could not be written; the writer has reported why.
  if (!map.written || !map.problems.empty()) return JobEnd::failure("");
  return JobEnd::success();
}

}  // namespace

std::uint32_t jobMaxFileSize(std::int32_t maxFileSizeKb, std::uint32_t deviceModelId) {
  std::uint32_t kb = static_cast<std::uint32_t>(maxFileSizeKb);
  if (kb > kLargestCapKb) kb = kLargestCapKb;
  std::uint32_t bytes = kb * 1024u;
  // A cap below the map's fixed parts would leave no budget at all.
  if (bytes <= map::kFixedOverhead) bytes = map::defaultSizeCap(deviceModelId);
  return bytes;
}

int runBatchJob(const std::string& jobFile, const BatchEnvironment& environment) {
  NullConsole silent;
  ConsoleSink& console = environment.console ? *environment.console : silent;
  JobEnd end;
  try {
    end = runJob(jobFile, environment, console);
  } catch (const std::exception& error) {
    // SQLite's failures in the program's words, as the window shows them.
    end = JobEnd::failure("Error: " + failureLine(error));
  }
  if (!end.failed) {
    console.write("Status: Success\n");
    return 0;
  }
  if (!end.error.empty()) console.write(end.error + "\n");
  console.write("Status: Failed\n");
  return 1;
}

}  // namespace tolvane
