// The build-check header: its exact lines, and what a C preprocessor makes
// of it with matching and with mismatching definitions.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/outputs/manual_html.h"
#include "app/outputs/manual_writer.h"
#include "app/outputs/validation_header.h"
#include "small_design.h"
#include "tests/support/temp_folder.h"

namespace tolvane::manual {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Returns only the lines that AppendValidationOpening adds to an empty vector.
Lines Opening(const ValidationJob& job) {
  Lines header;
  AppendValidationOpening(header, job);
  return header;
}

TEST(ValidationHeader, OpeningLinesOfAJob) {
  const Lines header = Opening(testing::SmallJob());
  const Lines expected = {
      "// =-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-",
      "// Plant Register Tag Validation",
      "",
      "",
      "// +-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-",
      "// Build Validation",
      "",
      "// Firmware Version",
      "\t#if (FirmwareVersion_Int != 3541)",
      "\t#error \"Installed PMAP is constructed with the incorrect firmware version.\"",
      "\t#endif",
      "",
      "// Manual Inclusion",
      "\t// Manual is included.",
      "",
      "// Custom Name Inclusion",
      "\t// Custom names are not included.",
      "",
      "// Asset XML Code",
      "\t#if (AssetXmlCode != 0x00001234)",
      "\t#error \"Installed PMAP is constructed with the incorrect Asset XML.\"",
      "\t#endif",
      "",
      "",
      "// +-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-",
      "// Register Validation",
      "",
  };
  EXPECT_EQ(header, expected);
  // The rule lines are pinned to 79 characters.
  EXPECT_EQ(header[0].size(), 79u);
}

TEST(ValidationHeader, JobWithoutManualAndWithDefaultAssetCode) {
  ValidationJob job;
  job.outputFile = "/out/a.b.pmap";
  job.firmware = "3.5.38";
  job.includeManual = false;
  const Lines header = Opening(job);
  // Only the final extension is dropped from the file name, so a.b stays whole.
  EXPECT_EQ(header[1], "// a.b Register Tag Validation");
  // Every dot is removed from the firmware text, so 3.5.38 gives 3538.
  EXPECT_EQ(header[8], "\t#if (FirmwareVersion_Int != 3538)");
  // Without the manual, the inclusion check becomes an #error line.
  EXPECT_EQ(header[13], "\t#error \"Internal map does not include manual.\"");
  // An asset code that is never set is checked against 0xFFFFFFFF.
  EXPECT_EQ(header[19], "\t#if (AssetXmlCode != 0xFFFFFFFF)");
}

TEST(ValidationHeader, TagsArePaddedToSeventyCharactersOrWrittenWhole) {
  RegisterRow row;
  row.registerText = "0x21101105";
  row.tagId = std::string(70, 't');
  // Each line is nine spaces, "(", the tag padded to 70 characters, " != ", the register text,
  // then ") || " and a backslash that carries the condition on to the next line.
  EXPECT_EQ(ValidationRegisterLine(row), "         (" + std::string(70, 't') + " != 0x21101105) || \\");
  row.tagId = std::string(80, 'u');
  EXPECT_EQ(ValidationRegisterLine(row), "         (" + std::string(80, 'u') + " != 0x21101105) || \\");
  row.tagId = "m32_A";
  // m32_A has 5 characters, so 65 spaces bring it to 70.
  EXPECT_EQ(ValidationRegisterLine(row), "         (m32_A" + std::string(65, ' ') + " != 0x21101105) || \\");
}

TEST(ValidationHeader, GroupOfPseudoAndInvalidRowsHasAnEmptyCondition) {
  Design design;
  design.groups.push_back(Group{"Commands", 100, 1,
                                {testing::OfKind(RowKind::Pseudo, "PMIh_CMD", "Cmd"),
                                 testing::OfKind(RowKind::Invalid, "m32_Gone", "Gone"),
                                 testing::OfKind(RowKind::Archive, "PMIh_SA01", "Archive")}});
  const ValidationJob job = testing::SmallJob();
  // Pseudo, invalid and archive rows give no register line, so the condition closes with 0 right
  // after its opening.
  const ManualTexts texts = BuildManual(design, Options{}, &job);
  const Lines header = SplitLines(texts.header);
  // The group's block is the last 7 lines of the header.
  const Lines tail(header.end() - 7, header.end());
  EXPECT_EQ(tail, (Lines{"", "// Register Group: Commands", "    #if ( \\", "        0)",
                         "    #error \"Register DLL error detected.\"", "    #endif", ""}));
}

TEST(ValidationHeader, CommentOfAGroupNameNeverEndsInABackslash) {
  struct Case {
    std::string name;
    std::string comment;
  };
  const Case cases[] = {
      {"Tanks\\", "// Register Group: 'Tanks\\'"},
      // Blanks after a backslash still splice the next line.
      {"Tanks\\ \t", "// Register Group: 'Tanks\\ \t'"},
      {"two\r\nlines", "// Register Group: two  lines"},
      {"A\\B", "// Register Group: A\\B"},
  };
  // A trailing backslash, even with blanks after it, gets the name wrapped in single quotes. CR
  // and LF each become a space, and a backslash anywhere else is kept as it is.
  for (const Case& c : cases) {
    Lines header;
    AppendValidationGroupOpening(header, Group{c.name, 1, 0, {}});
    // header[0] is the blank line that opens the group block, as the tail checked in the test
    // above shows.
    EXPECT_EQ(header[1], c.comment) << c.name;
  }
}

// Writes the header of the small design (plus groups whose names end in a
// backslash, one with a blank after it) and a source file that defines the
// checked names and includes it, then runs the C preprocessor on that file.
class ValidationHeaderPreprocessed : public ::testing::Test {
 protected:
  // With the job's output file in dir_, the header is written there as Plant_Validation.h, next to
  // the check.c file that Preprocess creates.
  void SetUp() override {
    job_ = testing::SmallJob();
    job_.outputFile = (dir_ / "Plant.pmap").string();
    Design design = testing::SmallDesign();
    // Names ending in a backslash, one of them followed by a blank. If a group comment spliced the
    // next line, the matching test below would fail.
    design.groups.push_back(Group{"Tanks\\", 7500, 1,
                                  {testing::Ordinary("m32_TK_TK1_Holding_Level", "0x31201101", "Level", "Float", "m",
                                                     "LEN", "RO")}});
    design.groups.push_back(Group{"Pumps\\ ", 7600, 1,
                                  {testing::Ordinary("m32_TK_TK1_Holding_Pump", "0x31201102", "Pump", "INT32", "",
                                                     "NONE", "RO")}});
    const ManualTexts texts = BuildManual(design, testing::SmallOptions(Style::New), &job_);
    SaveManual(texts, dir_ / "Plant_Manual.html", Style::New, &job_);
  }

  // Returns the preprocessor's exit status; its messages go to `log`.
  int Preprocess(const std::string& temperatureId, std::string& log) {
    // Defines the firmware and asset code that SmallJob checks, plus the tag of every ordinary
    // row. Rows of the other kinds need no definition, as the passing test shows. Only the
    // temperature id changes from test to test.
    std::ofstream(dir_ / "check.c") << "#define FirmwareVersion_Int 3541\n"
                                       "#define AssetXmlCode 0x00001234\n"
                                       "#define m32_FR_FR1_Holding_Temperature "
                                    << temperatureId
                                    << "\n"
                                       "#define m32_FR_FR1_Config_VolumeUnits 0x21101201\n"
                                       "#define m32_MM_MC_Info_FirmwareVersion 0x10000101\n"
                                       "#define m32_TK_TK1_Holding_Level 0x31201101\n"
                                       "#define m32_TK_TK1_Holding_Pump 0x31201102\n"
                                       "#define m32_FR_FR1_Accum_Volume 0x21104101\n"
                                       "#define m32_FR_FR1_Accum_Energy 0x21104102\n"
                                       "#include \"Plant_Validation.h\"\n"
                                       "int checked;\n";
    // -E stops after preprocessing, the output is discarded, and the preprocessor's messages go to
    // log.txt. The paths are single-quoted for the shell, and the quoted include in check.c finds
    // the header in the same folder.
    const std::string command = std::string(TOLVANE_C_COMPILER) + " -E -o /dev/null '" + (dir_ / "check.c").string() +
                                "' 2>'" + (dir_ / "log.txt").string() + "'";
    const int status = std::system(command.c_str());
    std::ifstream in(dir_ / "log.txt");
    log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return status;
  }

  const tolvane::testing::TempFolder folder_{"validation-header"};
  const fs::path& dir_ = folder_.path();
  ValidationJob job_;
};

TEST_F(ValidationHeaderPreprocessed, MatchingDefinitionsPass) {
  std::string log;
  EXPECT_EQ(Preprocess("0x21101105", log), 0) << log;
  EXPECT_THAT(log, ::testing::Not(::testing::HasSubstr("error")));
}

TEST_F(ValidationHeaderPreprocessed, OneMismatchingTagStopsTheBuild) {
  std::string log;
  // One changed id fails the build through its group's #error, while the firmware check still
  // passes.
  EXPECT_NE(Preprocess("0x21101106", log), 0);
  EXPECT_THAT(log, ::testing::HasSubstr("Register DLL error detected."));
  EXPECT_THAT(log, ::testing::Not(::testing::HasSubstr("incorrect firmware version")));
}

}  // namespace
}  // namespace tolvane::manual
