// Whole jobs on the example design: the console stream, the files a job
// leaves, what it stores, and the failures after the checks.
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "app/model/design_database.h"
#include "app/model/settings_file.h"
#include "app/model/text_encoding.h"
#include "app/outputs/map_format.h"
#include "app/outputs/map_gzip.h"
#include "batch_fixture.h"
#include "examples/example_design.h"

namespace tolvane::batch_testing {
namespace {

using ::testing::Contains;
using ::testing::EndsWith;
using ::testing::HasSubstr;

class BatchJob : public BatchJobTest {
 protected:
  void SetUp() override {
    BatchJobTest::SetUp();
    design_ = Path("NorthField.tvd").string();
    map_ = Path("NorthField.pmap").string();
    example::createExampleDesign(design_, "3.538", "TavroCG2");
    std::ofstream(settings_) << "[Generate]\nSaveManualCSV=1\n";
  }

  std::filesystem::path Job(std::vector<std::string> extra = {}) {
    std::vector<std::string> keys = {"Firmware=3.538", "InputFile=" + design_, "OutputFile=" + map_,
                                     "DeviceModelName=TavroC-G2", "AssetXmlCode=0x0000A51C"};
    keys.insert(keys.end(), extra.begin(), extra.end());
    return WriteJob(keys);
  }

  std::string SuccessText() const {
    return "\nInfo: Open Database File: " + design_ + "\nInfo: Upgrade Target to: TavroCG2 (3.538)\n" +
           "Info: Create PMAP File: " + map_ + "\nStatus: Success\n";
  }

  std::string design_;
  std::string map_;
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

TEST_F(BatchJob, OutputFolderThatDoesNotExistFailsTheJob) {
  map_ = Path("missing/NorthField.pmap").string();
  EXPECT_EQ(Run(Job()), 1);
  EXPECT_THAT(console_.text(), HasSubstr("Info: Create PMAP File: " + map_ + "\nError: "));
  EXPECT_THAT(console_.text(), EndsWith("\nStatus: Failed\n"));
  EXPECT_FALSE(std::filesystem::exists(Path("missing")));
}

TEST_F(BatchJob, DesignThatCannotBeOpenedFailsTheJob) {
  std::ofstream(design_, std::ios::trunc) << "this is not a design";
  EXPECT_EQ(Run(Job()), 1);
  EXPECT_EQ(console_.text(),
            "\nInfo: Open Database File: " + design_ + "\nNot a valid Configuration File\nStatus: Failed\n");
  EXPECT_THAT(FileNames(), ::testing::Not(Contains("NorthField_Manual.html")));
}


#ifdef TOLVANE_PROGRAM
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
#endif

}  // namespace
}  // namespace tolvane::batch_testing
