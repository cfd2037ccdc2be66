// How the writer walks a design: running addresses, which rows and groups
// are documented, the units table, and what reaches the files.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/model/design/design_rows.h"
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

// An ordinary INT32 row whose display name is "Name " plus the tag, so a test can look for that
// name or for its absence.
RegisterRow Valid(std::string tag) {
  return testing::Ordinary(tag, "0x21101105", "Name " + tag, "INT32", "", "NONE", "R/W");
}

// The decimal address cells of the body, in order.
std::vector<std::string> DocumentedAddresses(const Lines& body) {
  std::vector<std::string> addresses;
  // A cell counts only when it opens the decimal address cell directly after a row opens; the next
  // line holds the address text. The loop bound and the i > 0 check keep i + 1 and i - 1 inside
  // the body.
  for (std::size_t i = 0; i + 1 < body.size(); ++i) {
    if (body[i] == "<td class='cbtm55'><p class='pctr'>" && i > 0 && body[i - 1] == "<tr class='cellrow'>") {
      addresses.push_back(body[i + 1]);
    }
  }
  return addresses;
}

// Default options with a fixed created date; the style stays at the Options default.
Options NewStyle() {
  Options options;
  options.createdDate = "March 5, 2024";
  return options;
}

// Binary mode keeps each CR LF pair as written, so byte checks see it.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ManualWalk, InvalidRegistersTakeNoAddress) {
  Design design;
  design.groups.push_back(Group{"G", 7000, 0, {Valid("a"), testing::OfKind(RowKind::Invalid, "b", "B"), Valid("c")}});
  design.groups.push_back(Group{"H", 7100, 1, {Valid("d"), testing::OfKind(RowKind::Invalid, "e", "E"), Valid("f")}});
  const ManualTexts texts = BuildManual(design, NewStyle(), nullptr);
  // Group G has data type 0 and steps by 2: a at 7000, invalid b skipped, c at 7002. Group H has
  // data type 1 and steps by 1: d at 7100, invalid e skipped, f at 7101.
  EXPECT_EQ(DocumentedAddresses(SplitLines(texts.body)), (std::vector<std::string>{"7000", "7002", "7100", "7101"}));
  // The invalid row's name is not printed at all.
  EXPECT_THAT(SplitLines(texts.body), Not(Contains("Name b")));
}

TEST(ManualWalk, ArchiveRegisterAddsARequestRowWithoutAdvancingFurther) {
  Design design;
  design.groups.push_back(Group{"G", 699, 0,
                                {Valid("a"), testing::OfKind(RowKind::Archive, "PMIh_FA01_Pointers", "Pointers"),
                                 Valid("c")}});
  const ManualTexts texts = BuildManual(design, NewStyle(), nullptr);
  // a is at 699 and the archive register two later at 701. Its request row is at 702 and c at 703,
  // so the request row takes one address and the next row continues after it.
  EXPECT_EQ(DocumentedAddresses(SplitLines(texts.body)), (std::vector<std::string>{"699", "701", "702", "703"}));
  EXPECT_THAT(SplitLines(texts.body), Contains("-    Interval Request (of the above)"));
}

// Addresses a map cannot hold, as a crafted design's starting address gives
// them: shown as the window shows them, in both address cells and both CSV
// fields, never wrapped round into 0 to 65535.
TEST(ManualWalk, AddressesOutsideTheMapShowAsTheWindowShowsThemNeverWrapped) {
  // Starting addresses at both ends of the int64 range.
  constexpr std::int64_t kLowest = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kHighest = std::numeric_limits<std::int64_t>::max();
  // These are the HTML-encoded forms; the CSV uses the same texts unencoded.
  const std::string above = "&gt; 65535";
  const std::string below = "&lt; 0";
  struct Case {
    std::int64_t startingAddress;
    int dataType;
    bool archive;  // the second row is an archive register (a request row follows it)
    std::vector<std::string> html;  // the decimal cells, in order
    std::vector<std::string> csv;   // the address fields of the CSV lines
  };
  // Each case has the rows a, invalid x, second and c. With -2 and data type 0: a at -2 shows "<
  // 0", x takes nothing, b is at 0 and c at 2. With 65533 and an archive: a is at 65533 and the
  // archive at 65535, then its request row (65536) and c (65537) both show "> 65535".
  const Case cases[] = {
      {4294967296, 1, false, {above, above, above}, {"> 65535", "> 65535", "> 65535"}},
      {4294967295, 1, false, {above, above, above}, {"> 65535", "> 65535", "> 65535"}},
      {kLowest, 0, false, {below, below, below}, {"< 0", "< 0", "< 0"}},
      {-2147483648, 1, false, {below, below, below}, {"< 0", "< 0", "< 0"}},
      {-65536, 0, false, {below, below, below}, {"< 0", "< 0", "< 0"}},
      {-2, 0, false, {below, "0", "2"}, {"< 0", "0", "2"}},
      {65532, 0, false, {"65532", "65534", above}, {"65532", "65534", "> 65535"}},
      {65532, 0, true, {"65532", "65534", "65535", above}, {"65532", "65534", "65535", "> 65535"}},
      {65533, 0, true, {"65533", "65535", above, above}, {"65533", "65535", "> 65535", "> 65535"}},
      {kHighest - 1, 0, true, {above, above, above, above}, {"> 65535", "> 65535", "> 65535", "> 65535"}},
  };
  // Each case builds a fresh one-group design, so nothing carries over between cases.
  for (const Case& c : cases) {
    Design design;
    RegisterRow second = c.archive ? testing::OfKind(RowKind::Archive, "PMIh_FA01_Pointers", "Pointers") : Valid("b");
    design.groups.push_back(Group{"G", c.startingAddress, c.dataType,
                                  {Valid("a"), testing::OfKind(RowKind::Invalid, "x", "X"), second, Valid("c")}});
    Options options = NewStyle();
    options.saveCsv = true;
    const ManualTexts texts = BuildManual(design, options, nullptr);
    const Lines body = SplitLines(texts.body);
    EXPECT_EQ(DocumentedAddresses(body), c.html) << c.startingAddress;
    // The hexadecimal cell follows the decimal one and shows the same text
    // for an address outside the map.
    for (std::size_t i = 1; i + 4 < body.size(); ++i) {
      // The decimal text is at i + 1 and the hex text at i + 4; the loop bound keeps i + 4 in
      // range.
      if (body[i + 1] == above || body[i + 1] == below) {
        if (body[i] == "<td class='cbtm55'><p class='pctr'>" && body[i - 1] == "<tr class='cellrow'>") {
          EXPECT_EQ(body[i + 4], body[i + 1]) << c.startingAddress;
        }
      }
    }
    std::vector<std::string> csvAddresses;
    for (const std::string& line : SplitLines(texts.csv)) {
      // Only register lines start with the group name G and a comma.
      if (!line.starts_with("G,")) continue;
      // The address is the second comma-separated field and the hex text is the third.
      const std::size_t first = line.find(',') + 1;
      const std::size_t second = line.find(',', first);
      const std::string address = line.substr(first, second - first);
      csvAddresses.push_back(address);
      const std::string hex = line.substr(second + 1, line.find(',', second + 1) - second - 1);
      if (address.front() == '>' || address.front() == '<') {
        EXPECT_EQ(hex, address) << line;
      } else {
        // A numeric address gets a spreadsheet formula in the hex field, which starts with DEC2HEX
        // of the same number.
        EXPECT_EQ(hex, "\"=DEC2HEX(" + address) << line;
      }
    }
    EXPECT_EQ(csvAddresses, c.csv) << c.startingAddress;
    // The index shows the starting address as the design holds it.
    EXPECT_THAT(body, Contains(std::to_string(c.startingAddress))) << c.startingAddress;
  }
}

// A starting address stored as text is no address: the index shows what the
// design holds, as the window does, and no register is given a number.
TEST(ManualWalk, AGroupWhoseAddressIsNoNumberShowsWhatItHoldsAndNoRegisterANumber) {
  Design design;
  // kNotANumberAddress marks the group, and the text form of its address is held in
  // addressNotANumber.
  Group group{"G", kNotANumberAddress, 0, {Valid("a"), Valid("b")}};
  group.addressNotANumber = "<abc>";
  design.groups.push_back(group);
  Options options = NewStyle();
  options.saveCsv = true;
  const ManualTexts texts = BuildManual(design, options, nullptr);
  const Lines body = SplitLines(texts.body);
  // The stored text appears HTML-encoded in the index, and the marker value itself never appears.
  EXPECT_THAT(body, Contains("&lt;abc&gt;"));
  EXPECT_THAT(body, Not(Contains(std::to_string(kNotANumberAddress))));
  // With no numeric start, both registers show as above the map, both in the page and in the first
  // two fields of their CSV lines.
  EXPECT_EQ(DocumentedAddresses(body), (std::vector<std::string>{"&gt; 65535", "&gt; 65535"}));
  for (const std::string& line : SplitLines(texts.csv)) {
    if (line.starts_with("G,")) {
      EXPECT_TRUE(line.starts_with("G,> 65535,> 65535,")) << line;
    }
  }
}

TEST(ManualWalk, IndexLeavesOutGroupsWithoutRowsButKeepsTheirSectionNumbers) {
  Design design;
  design.groups.push_back(Group{"Empty", 10, 0, {}});
  design.groups.push_back(Group{"All invalid", 20, 0, {testing::OfKind(RowKind::Invalid, "x", "X")}});
  design.groups.push_back(Group{"Last empty", 30, 0, {}});
  const ManualTexts texts = BuildManual(design, NewStyle(), nullptr);

  // Section numbers follow each group's position. Group 1 keeps number 1 even though group 0 is
  // left out of the index, and a group whose only row is invalid still gets an index row.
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
  // The design's units table is left in place, so the heading disappears only because no archive
  // rows remain.
  EXPECT_THAT(SplitLines(BuildManual(design, NewStyle(), nullptr).body), Not(Contains("Enron Archive Record Units")));
}

TEST(ManualWalk, GroupNameIsEncodedInIndexHeadingAndCsv) {
  Design design;
  design.groups.push_back(Group{"A&B", 7000, 0, {Valid("a")}});
  Options options = NewStyle();
  options.saveCsv = true;
  const ManualTexts texts = BuildManual(design, options, nullptr);
  const Lines body = SplitLines(texts.body);
  // The encoded name is expected exactly twice: once in the index and once as the group heading.
  EXPECT_EQ(std::count(body.begin(), body.end(), "A&amp;B"), 2);
  const Lines csv = SplitLines(texts.csv);
  // Two lines, with the register line second.
  ASSERT_EQ(csv.size(), 2u);
  // The CSV field carries the HTML-encoded name too, followed by the address 7000.
  EXPECT_THAT(csv[1], ::testing::StartsWith("A&amp;B,7000,"));
}

TEST(ManualWalk, MissingMapNameLeavesTheTitleLineEmpty) {
  Design design;
  design.groups.push_back(Group{"G", 1, 0, {Valid("a")}});
  const ManualTexts texts = BuildManual(design, NewStyle(), nullptr);
  const Lines body = SplitLines(texts.body);
  ASSERT_GT(body.size(), 5u);
  // The title line sits between the opening and the closing span lines; with no map name it is
  // empty.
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
  // The tag is a second line inside one cell. The element holds that line feed, so body lines are
  // not split at a bare line feed.
  EXPECT_THAT(SplitLines(texts.body), Contains("Name m32_X\n(m32_X)"));
  // The page string drops that line feed, which joins the name and the tag.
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

  // The page string must equal what lies between this opening line and the last closing body line.
  const std::string bodyTag = "<body lang='EN-US' class='c18'>\r\n";
  const auto begin = html.find(bodyTag);
  const auto end = html.rfind("  </body>\r\n");
  ASSERT_NE(begin, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  std::string body = html.substr(begin + bodyTag.size(), end - begin - bodyTag.size());
  // Every CR and every LF is removed, including the bare LF inside description cells.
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

  // Lines end in CR LF from the first line on.
  EXPECT_THAT(html, ::testing::StartsWith("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n<html>\r\n  <head>\r\n"));
  EXPECT_THAT(html, ::testing::EndsWith("  </body>\r\n</html>\r\n"));
  // The tag line of a description keeps its bare line feed.
  EXPECT_THAT(html, HasSubstr("FR1: Holding: Temperature\n(m32_FR_FR1_Holding_Temperature)\r\n"));
  // The CSV keeps the degree sign as the one byte of the 8-bit code page.
  EXPECT_THAT(csv, HasSubstr(",\"\xB0" "C\",\"TEMP\",RO\r\n"));
  // The literal above is split so that the hex escape cannot take C as another hex digit. 0xC2 is
  // the lead byte of the degree sign in UTF-8, so its absence shows the text was not left in
  // UTF-8.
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
  // An empty design, with a job and with CSV on.
  const ManualTexts texts = BuildManual(Design{}, options, &job);
  SaveManual(texts, dir / "Plant_Manual.html", Style::New, &job);

  EXPECT_FALSE(texts.hasGroups);
  EXPECT_TRUE(texts.pageContent.empty());
  // Nothing is written: the older page keeps its bytes, and neither the CSV nor the validation
  // header appears.
  EXPECT_EQ(ReadBytes(dir / "Plant_Manual.html"), "older");
  EXPECT_FALSE(fs::exists(dir / "Plant_Manual.csv"));
  EXPECT_FALSE(fs::exists(dir / "Plant_Validation.h"));
}

}  // namespace
}  // namespace tolvane::manual
