// The job-file checks: exact console output, exit code, and nothing opened
// or written when a check fails.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/model/catalogue/catalogue_library.h"
#include "app/model/session/design_session.h"
#include "app/outputs/batch_mode.h"
#include "batch_fixture.h"

namespace tolvane::batch_testing {
namespace {

// Every failure in this file prints the same frame: an empty line, the error, then the Status
// line. It also returns exit code 1.
TEST_F(BatchJobTest, MissingJobFile) {
  EXPECT_EQ(Run(Path("absent.ini")), 1);
  EXPECT_EQ(console_.text(), "\nError: IniFile not found\nStatus: Failed\n");
}

// What is there under the job file's name but is no ordinary file is said
// so, and never read: a pipe nobody writes into would hold the job for good.
TEST_F(BatchJobTest, AJobFileThatIsNoOrdinaryFileIsSaidSoAndNotRead) {
  namespace fs = std::filesystem;
  // Between them, the four entries cover each kind the check must tell apart: a pipe, a link to a
  // device, a folder, and a link whose target does not exist.
  ASSERT_EQ(::mkfifo(Path("pipe.ini").c_str(), 0600), 0);
  // Reached through a link, the device is still refused, so the check judges what the link ends
  // on.
  fs::create_symlink("/dev/zero", Path("zero.ini"));
  fs::create_directory(Path("folder.ini"));
  // gone.ini is never created, so this link dangles.
  fs::create_symlink(Path("gone.ini"), Path("dangling.ini"));
  const struct {
    fs::path job;
    std::string error;
  } cases[] = {
      {Path("pipe.ini"), "Error: IniFile '" + Path("pipe.ini").string() + "' is not an ordinary file"},
      {Path("zero.ini"), "Error: IniFile '" + Path("zero.ini").string() + "' is not an ordinary file"},
      {"/dev/null", "Error: IniFile '/dev/null' is not an ordinary file"},
      // A folder or a link to nothing names no file: the system's own words
      // stay.
      {Path("folder.ini"), "Error: IniFile not found"},
      {Path("dangling.ini"), "Error: IniFile not found"},
  };
  // Run clears the console first, so console_ holds only the current case's text.
  for (const auto& c : cases) {
    // The trace names the path of the case that failed.
    SCOPED_TRACE(c.job.string());
    EXPECT_EQ(Run(c.job), 1);
    EXPECT_EQ(console_.text(), "\n" + c.error + "\nStatus: Failed\n");
  }
}

// A design that is no ordinary file is said so, as a job file is: a pipe
// is never opened (nobody may ever write into it).
TEST_F(BatchJobTest, AnInputDatabaseThatIsNoOrdinaryFileIsSaidSo) {
  namespace fs = std::filesystem;
  ASSERT_EQ(::mkfifo(Path("pipe.tvd").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", Path("zero.tvd"));
  fs::create_directory(Path("folder.tvd"));
  fs::create_symlink(Path("gone.tvd"), Path("dangling.tvd"));
  const struct {
    std::string design;
    std::string error;
  } cases[] = {
      {Path("pipe.tvd").string(), "Error: Input Database file '" + Path("pipe.tvd").string() + "' is not an ordinary file"},
      {Path("zero.tvd").string(), "Error: Input Database file '" + Path("zero.tvd").string() + "' is not an ordinary file"},
      {"/dev/null", "Error: Input Database file '/dev/null' is not an ordinary file"},
      {Path("folder.tvd").string(), "Error: Input Database file '" + Path("folder.tvd").string() + "' not found"},
      {Path("dangling.tvd").string(), "Error: Input Database file '" + Path("dangling.tvd").string() + "' not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.design);
    // A complete job makes the input check the one that fails, whatever the other keys hold.
    EXPECT_EQ(Run(WriteJob({"InputFile=" + c.design, "Firmware=3.538", "OutputFile=" + Path("plant.pmap").string()})),
              1);
    EXPECT_EQ(console_.text(), "\n" + c.error + "\nStatus: Failed\n");
  }
  // Checked after all cases: none of them, however late its refusal, created the map.
  EXPECT_FALSE(fs::exists(Path("plant.pmap")));
}

// One refused job file. Its keys become the job's lines once "@" is expanded, and its folders
// exist before the job is written.
struct CheckCase {
  // Without PrintTo, gtest would print the parameter as raw bytes; with it, a failure shows the
  // label.
  friend void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.label; }
  const char* label;
  std::vector<std::string> keys;  // "@" stands for the scratch folder
  std::string expectedError;      // "@" likewise
  std::vector<std::string> folders = {};  // made in the scratch folder first
};

// Adds one CheckCase per instance to the scratch-folder fixture.
class BatchCheckCases : public BatchJobTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(BatchCheckCases, FailsWithTheCheckText) {
  // design.tvd exists so the cases naming it pass the existence check and fail on a later one. Its
  // text is no design, so a check that opened it would report something else.
  std::ofstream(Path("design.tvd")) << "not opened before the checks pass";
  // This is the name the job derives from plant.pmap for its validation header, so
  // DerivedOutputIsInput can name it as the input.
  std::ofstream(Path("plant_Validation.h")) << "an existing file";
  for (const std::string& folder : GetParam().folders) std::filesystem::create_directories(Path(folder));
  std::vector<std::string> keys;
  for (const std::string& key : GetParam().keys) keys.push_back(Expand(key));
  const auto job = WriteJob(keys);
  // Taken after setup and after the job file is written, so the comparison below sees only what
  // Run adds.
  const std::vector<std::string> before = FileNames();

  EXPECT_EQ(Run(job), 1);
  EXPECT_EQ(console_.text(), "\n" + Expand(GetParam().expectedError) + "\nStatus: Failed\n");
  EXPECT_EQ(FileNames(), before) << "a failed check must not write anything";
}

// The last argument names each instance after its label, so a failure reads, for example,
// Checks/BatchCheckCases.FailsWithTheCheckText/NoFirmware.
INSTANTIATE_TEST_SUITE_P(
    Checks, BatchCheckCases,
    ::testing::Values(
        CheckCase{"EmptyJob", {}, "Error: Input Database file not provided"},
        // The input is checked before the firmware.
        CheckCase{"NoInputNoFirmware", {"OutputFile=@/plant.pmap"}, "Error: Input Database file not provided"},
        CheckCase{"NoFirmware", {"InputFile=@/design.tvd", "OutputFile=@/plant.pmap"},
                  "Error: Firmware Version not provided"},
        CheckCase{"NoOutput", {"InputFile=@/design.tvd", "Firmware=3.538"}, "Error: Output PMAP file not provided"},
        CheckCase{"MissingDesign", {"InputFile=@/missing.tvd", "Firmware=3.538", "OutputFile=@/plant.pmap"},
                  "Error: Input Database file '@/missing.tvd' not found"},
        CheckCase{"FirmwareNotANumber", {"InputFile=@/design.tvd", "Firmware=abc", "OutputFile=@/plant.pmap"},
                  "Error: abc is not a valid Firmware Version"},
        CheckCase{"UnknownModel",
                  {"InputFile=@/design.tvd", "Firmware=3.538", "OutputFile=@/plant.pmap", "DeviceModelName=Foo-X1"},
                  "Error: Foo-X1 is not a supported Device Model"},
        CheckCase{"OutputNamesAFolder", {"InputFile=@/design.tvd", "Firmware=3.538", "OutputFile=@"},
                  "Error: Output PMAP file '@' names a folder"},
        CheckCase{"OutputHasNoFileName", {"InputFile=@/design.tvd", "Firmware=3.538", "OutputFile=@/maps/"},
                  "Error: Output PMAP file '@/maps/' names a folder", {"maps"}},
        CheckCase{"OutputFolderMissing", {"InputFile=@/design.tvd", "Firmware=3.538", "OutputFile=@/maps/plant.pmap"},
                  "Error: Output folder '@/maps' not found"},
        CheckCase{"ManualNamesAFolder", {"InputFile=@/design.tvd", "Firmware=3.538", "OutputFile=@/plant.pmap"},
                  "Error: Output file '@/plant_Manual.html' names a folder", {"plant_Manual.html"}},
        CheckCase{"OutputIsInput", {"InputFile=@/design.tvd", "Firmware=3.538", "OutputFile=@/design.tvd"},
                  "Error: Output file '@/design.tvd' would overwrite the Input Database file"},
        CheckCase{"DerivedOutputIsInput",
                  {"InputFile=@/plant_Validation.h", "Firmware=3.538", "OutputFile=@/plant.pmap"},
                  "Error: Output file '@/plant_Validation.h' would overwrite the Input Database file"}),
    [](const auto& info) { return std::string(info.param.label); });

// kb is signed so that a negative request can be tested.
struct CapCase {
  std::int32_t kb;
  std::uint32_t modelId;
  std::uint32_t expectedBytes;
  friend void PrintTo(const CapCase& c, std::ostream* os) { *os << c.kb << " KB, model id " << c.modelId; }
};

// No scratch folder is needed, since jobMaxFileSize works on numbers alone.
class JobMaxFileSizeCases : public ::testing::TestWithParam<CapCase> {};

TEST_P(JobMaxFileSizeCases, CapsAt256AndDefaultsAZeroCap) {
  EXPECT_EQ(jobMaxFileSize(GetParam().kb, GetParam().modelId), GetParam().expectedBytes);
}

// Expected bytes are kb × 1024, with values above 256 KB and -1 clamped to 256 × 1024 = 262144. So
// 64 gives 65536 and 1 gives 1024. A 0 takes the model's default: 65536 for 0x31000001 and 196608
// for 0x33000002.
INSTANTIATE_TEST_SUITE_P(Caps, JobMaxFileSizeCases,
                         ::testing::Values(CapCase{300, 0x31000001u, 262144u}, CapCase{-1, 0x31000001u, 262144u},
                                           CapCase{64, 0x33000002u, 65536u}, CapCase{1, 0x33000002u, 1024u},
                                           CapCase{0, 0x31000001u, 65536u}, CapCase{0, 0x33000002u, 196608u}));

// The cap the job sets from its file: MaxFileSize when given, else the
// default of the job's DeviceModelID (read first), else of the model id in
// force at start-up. The job stops at its first check, after reading them.
struct JobCapCase {
  const char* label;
  std::vector<std::string> keys;
  // The session's device model id as it stands once the job has stopped.
  std::uint32_t expectedDeviceModelId;
  std::uint32_t expectedBytes;
  friend void PrintTo(const JobCapCase& c, std::ostream* os) { *os << c.label; }
};

class JobCapCases : public BatchJobTest, public ::testing::WithParamInterface<JobCapCase> {};

TEST_P(JobCapCases, JobFileSetsTheModelIdAndTheCap) {
  // The job gets a session of its own so the test can read back what it set. None of the cases
  // names an input, so each job stops at its first check with 1, after the keys under test were
  // read.
  DesignSession session(tavroxRegistersLibrary(), settings_, SessionUse::Batch);
  BatchEnvironment environment;
  environment.console = &console_;
  environment.session = &session;
  EXPECT_EQ(runBatchJob(WriteJob(GetParam().keys).string(), environment), 1);
  EXPECT_EQ(session.state().deviceModelId, GetParam().expectedDeviceModelId);
  EXPECT_EQ(session.state().maxFileSize, GetParam().expectedBytes);
}

// Traced cases: Given yields 100 × 1024 = 102400. TooLarge has no model id, so the start-up id
// 0x31000001 remains and 300 clamps to 262144. Zero falls back to the default of the given id,
// 196608.
INSTANTIATE_TEST_SUITE_P(
    Jobs, JobCapCases,
    ::testing::Values(JobCapCase{"StartupModel", {}, 0x31000001u, 65536u},
                      JobCapCase{"GenerationTwoModelId", {"DeviceModelID=0x33000002"}, 0x33000002u, 196608u},
                      JobCapCase{"GenerationOneModelId", {"DeviceModelID=0x31000001"}, 0x31000001u, 65536u},
                      JobCapCase{"Given", {"DeviceModelID=0x31000001", "MaxFileSize=100"}, 0x31000001u, 102400u},
                      JobCapCase{"TooLarge", {"MaxFileSize=300"}, 0x31000001u, 262144u},
                      JobCapCase{"Zero", {"DeviceModelID=0x32000002", "MaxFileSize=0"}, 0x32000002u, 196608u}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tolvane::batch_testing
