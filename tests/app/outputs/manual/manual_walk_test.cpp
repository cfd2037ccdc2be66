// How the writer walks a design: running addresses, which rows and groups
// are documented, the units table, and what reaches the files.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/outputs/manual_html.h"
#include "app/outputs/manual_writer.h"
#include "small_design.h"
#include "tests/support/temp_folder.h"

namespace tolvane::manual {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using Lines = std::vector<std::string>;

RegisterRow Valid(std::string tag) {
  return testing::Ordinary(tag, "0x21101105", "Name " + tag, "INT32", "", "NONE", "R/W");
}

// The decimal address cells of the body, in order.
std::vector<std::string> DocumentedAddresses(const Lines& body) {
  std::vector<std::string> addresses;
  for (std::size_t i = 0; i + 1 < body.size(); ++i) {
    if (body[i] == "<td class='cbtm55'><p class='pctr'>" && i > 0 && body[i - 1] == "<tr class='cellrow'>") {
      addresses.push_back(body[i + 1]);
    }
  }
  return addresses;
}

Options NewStyle() {
  Options options;
  options.createdDate = "March 5, 2024";
  return options;
}

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ManualWalk, InvalidRegistersTakeNoAddress) {
  Design design;
  design.groups.push_back(Group{"G", 7000, 0, {Valid("a"), testing::OfKind(RowKind::Invalid, "b", "B"), Valid("c")}});
  design.groups.push_back(Group{"H", 7100, 1, {Valid("d"), testing::OfKind(RowKind::Invalid, "e", "E"), Valid("f")}});
  const ManualTexts texts = BuildManual(design, NewStyle(), nullptr);
  EXPECT_EQ(DocumentedAddresses(SplitLines(texts.body)), (std::vector<std::string>{"7000", "7002", "7100", "7101"}));
  EXPECT_THAT(SplitLines(texts.body), Not(Contains("Name b")));
}

TEST(ManualWalk, ArchiveRegisterAddsARequestRowWithoutAdvancingFurther) {
  Design design;
  design.groups.push_back(Group{"G", 699, 0,
                                {Valid("a"), testing::OfKind(RowKind::Archive, "PMIh_FA01_Pointers", "Pointers"),
                                 Valid("c")}});
  const ManualTexts texts = BuildManual(design, NewStyle(), nullptr);
  EXPECT_EQ(DocumentedAddresses(SplitLines(texts.body)), (std::vector<std::string>{"699", "701", "702", "703"}));
  EXPECT_THAT(SplitLines(texts.body), Contains("-    Interval Request (of the above)"));
}

TEST(ManualWalk, IndexLeavesOutGroupsWithoutRowsButKeepsTheirSectionNumbers) {
  Design design;
  design.groups.push_back(Group{"Empty", 10, 0, {}});
  design.groups.push_back(Group{"All invalid", 20, 0, {testing::OfKind(RowKind::Invalid, "x", "X")}});
  design.groups.push_back(Group{"Last empty", 30, 0, {}});
  const ManualTexts texts = BuildManual(design, NewStyle(), nullptr);

  EXPECT_THAT(SplitLines(texts.body), Not(Contains("<a href='#Section0'>")));
  EXPECT_THAT(SplitLines(texts.body), Contains("<a href='#Section1'>"));
  EXPECT_THAT(SplitLines(texts.body), Contains("<a id='Section1'>"));
  EXPECT_THAT(SplitLines(texts.body), Not(Contains("<a href='#Section2'>")));
  // The last group has no index row, so no row takes the last-row styles.
  EXPECT_THAT(SplitLines(texts.body), Not(Contains(HasSubstr("cbtmlft"))));
  EXPECT_THAT(SplitLines(texts.body), Not(Contains(HasSubstr("cbtmrgt"))));
  // The group of invalid rows has its table heading but no register row.
  EXPECT_TRUE(DocumentedAddresses(SplitLines(texts.body)).empty());
}

TEST(ManualWalk, UnitsTableOnlyWithArchiveRegisters) {
  Design design = testing::SmallDesign();
  EXPECT_THAT(SplitLines(BuildManual(design, NewStyle(), nullptr).body), Contains("Enron Archive Record Units"));
  design.groups.erase(design.groups.begin() + 2);  // the archive group
  EXPECT_THAT(SplitLines(BuildManual(design, NewStyle(), nullptr).body), Not(Contains("Enron Archive Record Units")));
}

TEST(ManualWalk, GroupNameIsEncodedInIndexHeadingAndCsv) {
  Design design;
  design.groups.push_back(Group{"A&B", 7000, 0, {Valid("a")}});
  Options options = NewStyle();
  options.saveCsv = true;
  const ManualTexts texts = BuildManual(design, options, nullptr);
  const Lines body = SplitLines(texts.body);
  EXPECT_EQ(std::count(body.begin(), body.end(), "A&amp;B"), 2);
  const Lines csv = SplitLines(texts.csv);
  ASSERT_EQ(csv.size(), 2u);
  EXPECT_THAT(csv[1], ::testing::StartsWith("A&amp;B,7000,"));
}

TEST(ManualWalk, MissingMapNameLeavesTheTitleLineEmpty) {
  Design design;
  design.groups.push_back(Group{"G", 1, 0, {Valid("a")}});
  const ManualTexts texts = BuildManual(design, NewStyle(), nullptr);
  const Lines body = SplitLines(texts.body);
  ASSERT_GT(body.size(), 5u);
  EXPECT_EQ(body[2], "<p class='pctr'><b><u> <span style='font-size:20.0pt;line-height:100%;'>");
  EXPECT_EQ(body[3], "");
  EXPECT_EQ(body[4], "</span></u></b></p>");
}

TEST(ManualWalk, TagInDescriptionIsASecondLineOfTheCellAndJoinedInThePageString) {
  Design design;
  design.groups.push_back(Group{"G", 1, 0, {Valid("m32_X")}});
  Options options = NewStyle();
  options.includeDescriptionTagId = true;
  const ManualTexts texts = BuildManual(design, options, nullptr);
  EXPECT_THAT(SplitLines(texts.body), Contains("Name m32_X\n(m32_X)"));
  EXPECT_THAT(texts.pageContent, HasSubstr("Name m32_X(m32_X)"));
}

TEST(ManualWalk, PageStringIsTheBodyOfTheHtmlFileWithoutLineBreaks) {
  const tolvane::testing::TempFolder folder("manual-walk");
  const fs::path& dir = folder.path();
  Options options = NewStyle();
  options.includeDescriptionTagId = true;
  const ManualTexts texts = BuildManual(testing::SmallDesign(), options, nullptr);
  SaveManual(texts, dir / "P_Manual.html", Style::New, nullptr);
  const std::string html = ReadBytes(dir / "P_Manual.html");

  const std::string bodyTag = "<body lang='EN-US' class='c18'>\r\n";
  const auto begin = html.find(bodyTag);
  const auto end = html.rfind("  </body>\r\n");
  ASSERT_NE(begin, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  std::string body = html.substr(begin + bodyTag.size(), end - begin - bodyTag.size());
  std::erase(body, '\r');
  std::erase(body, '\n');
  EXPECT_EQ(texts.pageContent, "var pagecontent = \"" + body + "\";");
  EXPECT_THAT(texts.pageContent, ::testing::StartsWith("var pagecontent = \"<div class='WordSection1'>"));
  EXPECT_THAT(texts.pageContent, ::testing::EndsWith("    </div>\";"));
}

TEST(ManualFiles, EightBitTextWithCrLfAndNoByteOrderMark) {
  const tolvane::testing::TempFolder folder("manual-files");
  const fs::path& dir = folder.path();
  Options options = NewStyle();
  options.includeDescriptionTagId = true;
  options.saveCsv = true;
  const ManualTexts texts = BuildManual(testing::SmallDesign(), options, nullptr);
  SaveManual(texts, dir / "Plant_Manual.html", Style::New, nullptr);
  const std::string html = ReadBytes(dir / "Plant_Manual.html");
  const std::string csv = ReadBytes(dir / "Plant_Manual.csv");

  EXPECT_THAT(html, ::testing::StartsWith("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n<html>\r\n  <head>\r\n"));
  EXPECT_THAT(html, ::testing::EndsWith("  </body>\r\n</html>\r\n"));
  // The tag line of a description keeps its bare line feed.
  EXPECT_THAT(html, HasSubstr("FR1: Holding: Temperature\n(m32_FR_FR1_Holding_Temperature)\r\n"));
  // The CSV keeps the degree sign as the one byte of the 8-bit code page.
  EXPECT_THAT(csv, HasSubstr(",\"\xB0" "C\",\"TEMP\",RO\r\n"));
  EXPECT_EQ(csv.find("\xC2"), std::string::npos);
}

TEST(ManualFiles, DesignWithoutGroupsWritesNothingAndKeepsOlderFiles) {
  const tolvane::testing::TempFolder folder("manual-empty");
  const fs::path& dir = folder.path();
  std::ofstream(dir / "Plant_Manual.html") << "older";
  ValidationJob job = testing::SmallJob();
  job.outputFile = (dir / "Plant.pmap").string();
  Options options = NewStyle();
  options.saveCsv = true;
  const ManualTexts texts = BuildManual(Design{}, options, &job);
  SaveManual(texts, dir / "Plant_Manual.html", Style::New, &job);

  EXPECT_FALSE(texts.hasGroups);
  EXPECT_TRUE(texts.pageContent.empty());
  EXPECT_EQ(ReadBytes(dir / "Plant_Manual.html"), "older");
  EXPECT_FALSE(fs::exists(dir / "Plant_Manual.csv"));
  EXPECT_FALSE(fs::exists(dir / "Plant_Validation.h"));
}

}  // namespace
}  // namespace tolvane::manual
