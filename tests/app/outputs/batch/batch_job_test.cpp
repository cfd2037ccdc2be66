// Whole jobs on the example design: the console stream, the files a job
// leaves, what it stores, and the failures after the checks.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "app/model/catalogue/catalogue_library.h"
#include "app/model/design/design_database.h"
#include "app/model/session/design_session.h"
#include "app/model/settings/settings_file.h"
#include "app/model/support/text_encoding.h"
#include "app/outputs/batch_mode.h"
#include "app/outputs/map_extraction.h"
#include "app/outputs/map_format.h"
#include "app/outputs/map_gzip.h"
#include "batch_fixture.h"
#include "common/file_replacement.h"
#include "examples/example_design.h"
#include "tests/support/as_another_user.h"
#include "tests/support/utf16_text.h"

namespace tolvane::batch_testing {
namespace {

using ::testing::Contains;
using ::testing::EndsWith;
using ::testing::HasSubstr;

class BatchJob : public ExampleJobTest {
 protected:
  std::string SuccessText() const {
    return "\nInfo: Open Database File: " + design_ + "\nInfo: Upgrade Target to: TavroCG2 (3.538)\n" +
           "Info: Create PMAP File: " + map_ + "\nStatus: Success\n";
  }
};

TEST_F(BatchJob, SuccessfulJobPrintsItsStepsAndWritesEveryFile) {
  EXPECT_EQ(Run(Job({"IncludeDatabaseZip=1"})), 0);
  EXPECT_EQ(console_.text(), SuccessText());
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"NorthField.pmap", "NorthField.tvd", "NorthField_20240315_1430_3.538.sbck",
                                                   "NorthField_Exceptions.log", "NorthField_Manual.csv",
                                                   "NorthField_Manual.html", "NorthField_Validation.h",
                                                   "Tolvane.INI", "job.ini"}));
  EXPECT_THAT(ReadBytes(Path("NorthField_Exceptions.log")), EndsWith("\r\nOutput file successfully created\r\n"));
  EXPECT_THAT(ReadBytes(Path("NorthField_Validation.h")), HasSubstr("\t#if (AssetXmlCode != 0x0000A51C)\r\n"));
}

TEST_F(BatchJob, JobStoresItsValuesInTheDesignAndTheMapsFolderInTheSettings) {
  ASSERT_EQ(Run(Job()), 0);
  DesignDatabase database;
  database.open(design_);
  EXPECT_EQ(database.setting("AssetXmlCode"), "0x0000A51C");
  EXPECT_EQ(database.setting("Firmware"), "3.538");
  EXPECT_EQ(database.setting("Model"), "TavroCG2");
  database.close();
  EXPECT_EQ(SettingsFile(settings_).readString("Common", "MapsDirectory", ""), dir_.string() + "/");
}

TEST_F(BatchJob, ProgramSettingsSavedAsUnicodeTextAreReadAndKeepTheirEncodingAndLineEnds) {
  testing::writeBytes(settings_, testing::utf16Bytes(u"[Generate]\r\nSaveManualCSV=1\r\n"));
  ASSERT_EQ(Run(Job()), 0) << console_.text();
  EXPECT_THAT(FileNames(), Contains("NorthField_Manual.csv"));
  EXPECT_EQ(ReadBytes(settings_),
            testing::utf16Bytes(u"[Generate]\r\nSaveManualCSV=1\r\n\r\n[Common]\r\nMapsDirectory=" +
                                std::u16string(dir_.u16string()) + u"/\r\n"));
}

// The current folder for one scope, as a job is started from a shell.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::filesystem::path& folder) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~CurrentFolder() { std::filesystem::current_path(previous_); }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  std::filesystem::path previous_;
};

TEST_F(BatchJob, RelativePathsLeadFromTheCurrentFolderAndTheMapsFolderIsStoredFromTheRoot) {
  // The job file lies in a folder of its own: its paths do not lead from there.
  std::filesystem::create_directories(Path("jobs"));
  std::filesystem::create_directories(Path("maps"));
  const std::string root = std::filesystem::canonical(dir_).string();
  struct Case {
    std::string outputFile;
    std::string mapsFolder;
  };
  const Case cases[] = {{"M.pmap", root + "/"}, {"maps/M.pmap", root + "/maps/"}, {"./maps/../M.pmap", root + "/"}};
  const CurrentFolder current(dir_);
  for (const Case& c : cases) {
    const auto job = WriteJob({"Firmware=3.538", "InputFile=NorthField.tvd", "OutputFile=" + c.outputFile,
                               "DeviceModelName=TavroC-G2"},
                              "jobs/job.ini");
    ASSERT_EQ(Run(job), 0) << console_.text();
    EXPECT_TRUE(std::filesystem::exists(Path(c.outputFile))) << c.outputFile;
    EXPECT_EQ(SettingsFile(settings_).readString("Common", "MapsDirectory", ""), c.mapsFolder) << c.outputFile;
  }
}

TEST_F(BatchJob, ASettingsFileThatCannotBeWrittenHoldsBackNoOutput) {
  // The settings file's folder is a file: the settings read as empty, and
  // the maps folder cannot be stored.
  testing::writeBytes(Path("not-a-folder"), "");
  settings_ = Path("not-a-folder") / "Tolvane.INI";
  EXPECT_EQ(Run(Job()), 0);
  EXPECT_EQ(console_.text(), "\nInfo: Open Database File: " + design_ + "\nInfo: Upgrade Target to: TavroCG2 (3.538)\n" +
                                 "Info: Create PMAP File: " + map_ +
                                 "\nWarning: The maps folder was not stored in the settings: cannot write " +
                                 settings_.string() + ": the folder " + Path("not-a-folder").string() +
                                 " could not be made: Not a directory\nStatus: Success\n");
  EXPECT_THAT(FileNames(), ::testing::IsSupersetOf({"NorthField.pmap", "NorthField_20240315_1430_3.538.sbck",
                                                    "NorthField_Exceptions.log", "NorthField_Manual.html",
                                                    "NorthField_Validation.h"}));
  EXPECT_EQ(ReadBytes(Path("not-a-folder")), "");
}

// The manual, the map, the log and the backup's name tell one time: the job
// reads the clock once. A clock that moves on a day and a minute with every
// read shows any second read.
TEST_F(BatchJob, AJobReadsTheClockOnce) {
  int reads = 0;
  BatchEnvironment environment;
  environment.console = &console_;
  environment.settingsFile = settings_;
  environment.clock = [&reads] {
    std::tm time = FixedTime();
    time.tm_mday += reads;
    time.tm_min += reads;
    ++reads;
    return time;
  };
  ASSERT_EQ(runBatchJob(Job().string(), environment), 0) << console_.text();
  EXPECT_EQ(reads, 1);
  EXPECT_THAT(FileNames(), Contains("NorthField_20240315_1430_3.538.sbck"));
  EXPECT_THAT(ReadBytes(Path("NorthField_Exceptions.log")), HasSubstr("2024-03-15 14:30:00"));
}

TEST_F(BatchJob, ModelNameDecidesTheMapFormatAndTheModelIdOnlyTheCap) {
  ASSERT_EQ(Run(Job({"DeviceModelID=0x31000001"})), 0);
  const std::string map = ReadBytes(map_);
  EXPECT_EQ(ReadU16(map, map::header::kFormatVersion), 4);
  EXPECT_EQ(ReadU32(map, map::header::kModelId), 0x33000002u);
  EXPECT_EQ(ReadU32(map, map::header::kDataStart), map::dataStartFor(map::kSlots));
  // Without IncludeDatabaseZip the map carries no database member.
  EXPECT_EQ(ReadU32(map, map::header::kDatabaseOffset), 0xFFFFFFFFu);
}

TEST_F(BatchJob, OlderGenerationOneJobWritesAnOldStyleManualAndNoDatabaseMember) {
  example::createExampleDesign(design_, "3.005", "TavroAG1");
  const auto job = WriteJob({"Firmware=3.005", "InputFile=" + design_, "OutputFile=" + map_,
                             "DeviceModelName=TavroA-G1", "IncludeDatabaseZip=1"});
  ASSERT_EQ(Run(job), 0) << console_.text();
  EXPECT_THAT(ReadBytes(Path("NorthField_Manual.html")),
              HasSubstr("<td nowrap valign='bottom' class='c_bottom_55'><p class='paracenter'><span class='cellblack'>"));
  const std::string map = ReadBytes(map_);
  EXPECT_EQ(ReadU16(map, map::header::kFormatVersion), 3);
  EXPECT_EQ(ReadU32(map, map::header::kDatabaseOffset), 0xFFFFFFFFu);
}

TEST_F(BatchJob, ManualMemberOfTheMapIsTheManualBodyAsAScriptString) {
  ASSERT_EQ(Run(Job()), 0);
  const std::string map = ReadBytes(map_);
  const std::size_t start = ReadU32(map, map::header::kDataStart) + ReadU32(map, map::header::kManualOffset);
  const std::size_t length = ReadU32(map, map::header::kManualLength);
  ASSERT_LE(start + length, map.size());
  std::string page;
  const auto inflated = map::gunzip(
      std::span(reinterpret_cast<const std::uint8_t*>(map.data()) + start, length), 1u << 24,
      [&page](std::span<const std::uint8_t> bytes) {
        page.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return true;
      });
  ASSERT_TRUE(inflated.ok()) << inflated.error;

  const std::string html = cp1252ToUtf8(ReadBytes(Path("NorthField_Manual.html")));
  const std::string bodyTag = "<body lang='EN-US' class='c18'>\r\n";
  const auto begin = html.find(bodyTag) + bodyTag.size();
  std::string body = html.substr(begin, html.rfind("  </body>\r\n") - begin);
  std::erase(body, '\r');
  std::erase(body, '\n');
  EXPECT_EQ(page, "var pagecontent = \"" + body + "\";");
}

TEST_F(BatchJob, DesignWithoutGroupsGivesAMapButNoManualOrHeader) {
  std::filesystem::remove(design_);
  {
    DesignDatabase database;
    database.create(design_, NewDesignSettings{"3.538", "TavroCG2", "Empty"});
  }
  EXPECT_EQ(Run(Job()), 0) << console_.text();
  EXPECT_EQ(console_.text(), SuccessText());
  const std::vector<std::string> files = FileNames();
  EXPECT_THAT(files, Contains("NorthField.pmap"));
  EXPECT_THAT(files, Contains("NorthField_Exceptions.log"));
  EXPECT_THAT(files, ::testing::Not(Contains("NorthField_Manual.html")));
  EXPECT_THAT(files, ::testing::Not(Contains("NorthField_Manual.csv")));
  EXPECT_THAT(files, ::testing::Not(Contains("NorthField_Validation.h")));
}

TEST_F(BatchJob, RefusedMapFailsTheJob) {
  {
    DesignDatabase database;
    database.open(design_);
    const auto groups = database.groups();
    RegisterRow gone;
    gone.blockId = groups.front().blockId;
    gone.modbusId = 99;
    gone.registerId = 0x21101105;
    gone.registerStr = "0x21101105";
    gone.tagIdStr = "m32_Nowhere_Nothing_Config_Gone";
    gone.registerName = "Gone";
    database.insertRegister(gone);
  }
  EXPECT_EQ(Run(Job()), 1);
  EXPECT_EQ(console_.text(), "\nInfo: Open Database File: " + design_ + "\nInfo: Upgrade Target to: TavroCG2 (3.538)\n" +
                                 "Info: Create PMAP File: " + map_ +
                                 "\nUnable to create map output file because there are one or more invalid "
                                 "registers.\nPlease fix or remove any invalid registers.\nStatus: Failed\n");
  EXPECT_THAT(FileNames(), ::testing::Not(Contains("NorthField.pmap")));
  EXPECT_THAT(FileNames(), Contains("NorthField_20240315_1430_3.538.sbck"));
  EXPECT_THAT(ReadBytes(Path("NorthField_Exceptions.log")),
              HasSubstr("Error: Unable to create map output file because of invalid registers"));
}

TEST_F(BatchJob, GenerationOneCapFromTheModelIdRefusesALargeMap) {
  // The job's model id picks the 64 KB default, but the model name decides
  // the target; a cap of 1 KB is too small for the example's map.
  EXPECT_EQ(Run(Job({"DeviceModelID=0x31000001", "MaxFileSize=1"})), 1);
  EXPECT_THAT(console_.text(), HasSubstr("Unable to create map output file because data is too large."));
  EXPECT_THAT(console_.text(), EndsWith("Status: Failed\n"));
}

// Outputs the job cannot write are found before anything is touched: the
// design stays as it was, byte for byte, and no file is written.
struct OutputCase {
  const char* label;
  std::string outputFile;            // "@" stands for the scratch folder
  std::string expectedError;         // "@" likewise
  std::vector<std::string> folders;  // made in the scratch folder first
  friend void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.label; }
};

class BatchJobOutputs : public BatchJob, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(BatchJobOutputs, AreRefusedBeforeTheDesignIsTouched) {
  for (const std::string& folder : GetParam().folders) std::filesystem::create_directories(Path(folder));
  map_ = Expand(GetParam().outputFile);
  const auto job = Job();
  const std::string designBefore = ReadBytes(design_);
  const std::string settingsBefore = ReadBytes(settings_);
  const std::vector<std::string> filesBefore = FileNames();

  EXPECT_EQ(Run(job), 1);
  EXPECT_EQ(console_.text(), "\n" + Expand(GetParam().expectedError) + "\nStatus: Failed\n");
  EXPECT_EQ(ReadBytes(design_), designBefore) << "the design was edited";
  EXPECT_EQ(ReadBytes(settings_), settingsBefore);
  EXPECT_EQ(FileNames(), filesBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, BatchJobOutputs,
    ::testing::Values(OutputCase{"OutputFileIsAFolder", "@", "Error: Output PMAP file '@' names a folder", {}},
                      OutputCase{"OutputFileHasNoName", "@/maps/", "Error: Output PMAP file '@/maps/' names a folder",
                                 {"maps"}},
                      OutputCase{"OutputFolderMissing", "@/missing/NorthField.pmap",
                                 "Error: Output folder '@/missing' not found", {}},
                      OutputCase{"LogNameIsAFolder", "@/NorthField.pmap",
                                 "Error: Output file '@/NorthField_Exceptions.log' names a folder",
                                 {"NorthField_Exceptions.log"}}),
    [](const auto& info) { return std::string(info.param.label); });

// Runs SQL on the design through a connection of its own, as another
// program would have.
void OnTheDesign(const std::string& design, const std::string& sql) {
  SQLite::Database database(design, SQLite::OPEN_READWRITE);
  database.exec(sql);
}

// The design the map holds, taken out again and opened.
std::string ExtractedSetting(const std::string& mapFile, const std::filesystem::path& into, const std::string& field) {
  const map::ExtractionOutcome outcome = map::extractDatabase(mapFile, into);
  if (!outcome.ok()) return "extraction failed: " + outcome.message;
  DesignDatabase extracted;
  extracted.open(into);
  return extracted.setting(field).value_or("no such setting");
}

TEST_F(BatchJob, DesignHoldingATriggerIsRefusedAndLeftAsItWas) {
  // SQL that a design found somewhere might carry: every change of a
  // setting doubles the settings.
  OnTheDesign(design_, "CREATE TRIGGER grow AFTER UPDATE ON Settings BEGIN "
                       "INSERT INTO Settings SELECT Field, Value FROM Settings; END");
  OnTheDesign(design_, "INSERT INTO Settings (Field, Value) VALUES ('AssetXmlCode', '0x00000001')");
  const std::string before = ReadBytes(design_);
  EXPECT_EQ(Run(Job()), 1);
  EXPECT_EQ(console_.text(),
            "\nInfo: Open Database File: " + design_ + "\nNot a valid Configuration File\nStatus: Failed\n");
  EXPECT_EQ(ReadBytes(design_), before);
  EXPECT_THAT(FileNames(), ::testing::Not(Contains("NorthField.pmap")));
}

TEST_F(BatchJob, AGroupAtTheTopOf64BitsIsRefusedAsOutsideTheMap) {
  OnTheDesign(design_, "UPDATE Blocks SET StartingAddress = 9223372036854775807 WHERE BlockID = "
                       "(SELECT BlockID FROM Modbus GROUP BY BlockID HAVING COUNT(*) > 1 LIMIT 1)");
  EXPECT_EQ(Run(Job()), 1);
  EXPECT_THAT(console_.text(), HasSubstr("addresses are outside 0 to 65535"));
  EXPECT_THAT(FileNames(), ::testing::Not(Contains("NorthField.pmap")));
}

// A starting address stored as text was read as 0 and refused as an overlap;
// it is no address at all, and the job says so.
TEST_F(BatchJob, AGroupWhoseAddressIsNoNumberIsRefusedInWordsAndKeptAsStored) {
  OnTheDesign(design_, "UPDATE Blocks SET StartingAddress = 'abc' WHERE BlockID = "
                       "(SELECT BlockID FROM Modbus GROUP BY BlockID HAVING COUNT(*) > 1 LIMIT 1)");
  EXPECT_EQ(Run(Job()), 1);
  EXPECT_THAT(console_.text(),
              HasSubstr("Unable to create map output file because a starting address is not a number"));
  EXPECT_THAT(console_.text(), ::testing::Not(HasSubstr("overlapping")));
  EXPECT_THAT(ReadBytes(Path("NorthField_Exceptions.log")), HasSubstr("has a starting address that is not a number"));
  EXPECT_THAT(FileNames(), ::testing::Not(Contains("NorthField.pmap")));
  SQLite::Database design(design_, SQLite::OPEN_READONLY);
  EXPECT_EQ(design.execAndGet("SELECT COUNT(*) FROM Blocks WHERE StartingAddress = 'abc'").getInt(), 1);
}

TEST_F(BatchJob, MapOfADesignInWalModeHoldsWhatTheJobCommitted) {
  // In WAL mode what the job writes (the asset code) waits in the log, not
  // yet in the design's file, while the map is made.
  OnTheDesign(design_, "PRAGMA journal_mode=WAL");
  ASSERT_EQ(Run(Job({"IncludeDatabaseZip=1"})), 0) << console_.text();
  EXPECT_EQ(ExtractedSetting(map_, Path("extracted.tvd"), "AssetXmlCode"), "0x0000A51C");
}

TEST_F(BatchJob, DatabaseMemberOfAnyCapTheJobAllowsCanBeTakenOut) {
  // 200 KB that no compressor makes smaller: the member grows past 192 KB,
  // which a job's cap of 256 KB still takes.
  OnTheDesign(design_, "INSERT INTO Settings (Field, Value) VALUES ('Notes', randomblob(200000))");
  ASSERT_EQ(Run(Job({"MaxFileSize=256", "IncludeManual=0", "IncludeDatabaseZip=1"})), 0) << console_.text();
  const std::string map = ReadBytes(map_);
  EXPECT_GT(ReadU32(map, map::header::kDatabaseLength), 196608u);
  EXPECT_EQ(ExtractedSetting(map_, Path("extracted.tvd"), "Model"), "TavroCG2");
}

TEST_F(BatchJob, NamesAsLongAsAFolderTakesWorkAndLeftoversOfAKilledRunGo) {
  // The longest name the job derives (the log's) is 255 bytes.
  map_ = Path(std::string(240, 'm') + ".pmap").string();
  const std::filesystem::path log = Path(std::string(240, 'm') + "_Exceptions.log");
  ASSERT_EQ(log.filename().string().size(), 255u);
  const std::filesystem::path leftover = Path(tavrox::TemporaryReplacementName(0x5eedf00dcafe0004ull));
  std::ofstream(leftover) << "half a map from a run that was killed";

  ASSERT_EQ(Run(Job()), 0) << console_.text();
  EXPECT_TRUE(std::filesystem::is_regular_file(map_));
  EXPECT_TRUE(std::filesystem::is_regular_file(log));
  EXPECT_FALSE(std::filesystem::exists(leftover));
  for (const std::string& name : FileNames()) EXPECT_FALSE(name.starts_with(".")) << name;
}

TEST_F(BatchJob, DesignThatCannotBeOpenedFailsTheJob) {
  std::ofstream(design_, std::ios::trunc) << "this is not a design";
  EXPECT_EQ(Run(Job()), 1);
  EXPECT_EQ(console_.text(),
            "\nInfo: Open Database File: " + design_ + "\nNot a valid Configuration File\nStatus: Failed\n");
  EXPECT_THAT(FileNames(), ::testing::Not(Contains("NorthField_Manual.html")));
}

// Root writes any file: the job runs as an ordinary user, for whom root's
// design (mode 0644) is read-only, with its outputs going to a folder that
// user may write.
TEST_F(BatchJob, ADesignThatCannotBeWrittenFailsTheJobInWords) {
  namespace fs = std::filesystem;
  fs::create_directory(Path("maps"));
  fs::permissions(Path("maps"), fs::perms::all);
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  map_ = Path("maps/NorthField.pmap").string();
  const auto job = Job();
  const std::string before = ReadBytes(design_);

  const test_user::Verdict verdict = test_user::holdsAsAnotherUser([&] {
    const int exitCode = Run(job);
    testing::writeBytes(Path("maps/console.txt"), console_.text());
    return exitCode == 1;
  });
  if (verdict == test_user::Verdict::NoOtherUser) GTEST_SKIP() << "this root may not become another user";
  EXPECT_EQ(verdict, test_user::Verdict::Held);
  EXPECT_EQ(ReadBytes(Path("maps/console.txt")),
            "\nInfo: Open Database File: " + design_ +
                "\nError: The design file is read-only. The change was not made.\nStatus: Failed\n");
  EXPECT_TRUE(ReadBytes(design_) == before) << "the design's file changed";
  std::vector<std::string> outputs;
  for (const auto& entry : fs::directory_iterator(Path("maps"))) outputs.push_back(entry.path().filename().string());
  EXPECT_EQ(outputs, std::vector<std::string>{"console.txt"});
}

// A job runs in the design session it is given, as the window's commands do:
// afterwards the session holds the job's design, moved to the job's target.
TEST_F(BatchJob, JobRunsInTheSessionItIsGiven) {
  DesignSession session(tavroxRegistersLibrary(), settings_, SessionUse::Batch);
  BatchEnvironment environment;
  environment.console = &console_;
  environment.session = &session;
  environment.clock = &FixedTime;
  EXPECT_EQ(runBatchJob(Job().string(), environment), 0);
  EXPECT_EQ(console_.text(), SuccessText());
  EXPECT_TRUE(session.state().databaseOpen);
  EXPECT_EQ(session.state().databasePath, design_);
  EXPECT_EQ(session.state().firmwareVersion, "3.538");
  EXPECT_EQ(session.state().deviceModelName, "TavroCG2");
  EXPECT_EQ(session.recentFiles().front(), design_);
  EXPECT_TRUE(session.catalogue().describes("3.538", "TavroCG2", 0));
  EXPECT_EQ(session.design().setting("AssetXmlCode"), "0x0000A51C");
  EXPECT_THAT(FileNames(), Contains("NorthField.pmap"));
}

// The catalogue library, except that the process is killed when the lists
// of one target are asked for: a job killed in the middle of its move.
class KilledAtTarget final : public CatalogueLibrary {
 public:
  explicit KilledAtTarget(std::string target) : target_(std::move(target)) {}
  const char* currentFirmwareVersion() const override { return library().currentFirmwareVersion(); }
  const char* currentTargetFirmwareVersion() const override { return library().currentTargetFirmwareVersion(); }
  const char* supportedTargets() const override { return library().supportedTargets(); }
  const char* supportedTargetFirmwareVersions(const char* target) const override {
    return library().supportedTargetFirmwareVersions(target);
  }
  std::uint32_t modelId(const char* target) const override { return library().modelId(target); }
  const void* firmwareList(CatalogueListKind kind, const char* firmware) const override {
    return library().firmwareList(kind, firmware);
  }
  std::uint32_t firmwareOverrideListSize(const char* firmware) const override {
    return library().firmwareOverrideListSize(firmware);
  }
  const void* targetList(CatalogueListKind kind, const char* firmware, const char* target) const override {
    if (target_ == target) ::raise(SIGKILL);
    return library().targetList(kind, firmware, target);
  }
  std::uint32_t targetOverrideListSize(const char* firmware, const char* target) const override {
    return library().targetOverrideListSize(firmware, target);
  }
  std::optional<tavrox::TagIndex> tagIndexOf(const void* list) const override { return library().tagIndexOf(list); }

 private:
  static const CatalogueLibrary& library() { return tavroxRegistersLibrary(); }
  std::string target_;
};

TEST_F(BatchJob, AJobKilledWhileItMovesTheDesignLeavesTheDesignAsItWas) {
  // The design's own target is TavroCG2: the job loads the lists of
  // TavroBG2 once it has begun to change the design, and is killed there.
  const auto job = WriteJob({"Firmware=3.538", "InputFile=" + design_, "OutputFile=" + map_,
                             "DeviceModelName=TavroB-G2", "AssetXmlCode=0x0000A51C"});
  const std::string before = ReadBytes(design_);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const KilledAtTarget library("TavroBG2");
    BatchEnvironment environment;
    environment.console = &console_;
    environment.settingsFile = settings_;
    environment.library = &library;
    ::_exit(runBatchJob(job.string(), environment) == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the job was not killed where it should be";

  // The next program to open the design finds it as it was.
  DesignDatabase database;
  database.open(design_);
  EXPECT_EQ(database.setting("AssetXmlCode"), std::nullopt);
  EXPECT_EQ(database.setting("Model"), "TavroCG2");
  database.close();
  EXPECT_TRUE(ReadBytes(design_) == before) << "the design's file changed";
}

// The program started with a job file, as a build server starts it: no
// display, the settings file named by TOLVANE_SETTINGS, the console lines
// on standard output and the outcome in the exit code.
TEST_F(BatchJob, ProgramRunsAJobWithoutADisplay) {
  const auto job = Job();
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM TOLVANE_SETTINGS='" +
                              settings_.string() + "' '" TOLVANE_PROGRAM "' '" + job.string() + "' >'" +
                              Path("stdout.txt").string() + "' 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadBytes(Path("stdout.txt")), SuccessText());
  EXPECT_THAT(FileNames(), Contains("NorthField.pmap"));
}

TEST_F(BatchJob, ProgramReportsAFailedJobInItsExitCode) {
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM TOLVANE_SETTINGS='" +
                              settings_.string() + "' '" TOLVANE_PROGRAM "' '" + Path("absent.ini").string() +
                              "' >'" + Path("stdout.txt").string() + "' 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(ReadBytes(Path("stdout.txt")), "\nError: IniFile not found\nStatus: Failed\n");
}

}  // namespace
}  // namespace tolvane::batch_testing
