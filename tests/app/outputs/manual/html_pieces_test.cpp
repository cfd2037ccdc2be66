// The small pieces every manual line is made of: encoding, quoting, cells,
// addresses, the page string and the file names.
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/model/support/text_encoding.h"
#include "app/outputs/manual_csv.h"
#include "app/outputs/manual_html.h"
#include "app/outputs/manual_writer.h"
#include "app/outputs/page_string.h"

namespace tolvane::manual {
namespace {

// PrintTo makes gtest name a failing case by its input in quotes instead of dumping both strings'
// bytes.
struct TextCase {
  std::string input;
  std::string expected;
  friend void PrintTo(const TextCase& c, std::ostream* os) { *os << '"' << c.input << '"'; }
};

class HtmlEncodeCases : public ::testing::TestWithParam<TextCase> {};

TEST_P(HtmlEncodeCases, EncodesMarkupAndTheFourSigns) {
  EXPECT_EQ(HtmlEncode(GetParam().input), GetParam().expected);
}

// Ampersand, angle brackets and double quotes become entities. So do the degree, superscript and
// middle-dot signs. The apostrophe stays as it is.
INSTANTIATE_TEST_SUITE_P(
    Texts, HtmlEncodeCases,
    ::testing::Values(TextCase{"A&B <1> 5\u00B0C m\u00B3", "A&amp;B &lt;1&gt; 5&deg;C m&sup3;"},
                      TextCase{"say \"hi\" it's", "say &quot;hi&quot; it's"},
                      TextCase{"cm\u00B2 kg\u00B7mol", "cm&sup2; kg&middot;mol"},
                      // Entities already in the text are encoded again: the text is data.
                      TextCase{"&amp;", "&amp;amp;"},
                      // Other non-ASCII characters pass unchanged.
                      TextCase{"\u00B5s caf\u00E9", "\u00B5s caf\u00E9"},
                      TextCase{"", ""}));

class CsvQuoteCases : public ::testing::TestWithParam<TextCase> {};

// CsvQuote always wraps its input and doubles each inner quote. The empty text becomes two quotes,
// and a"b" becomes "a""b""".
TEST_P(CsvQuoteCases, QuotesLikeRfc4180) { EXPECT_EQ(CsvQuote(GetParam().input), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Texts, CsvQuoteCases,
                         ::testing::Values(TextCase{"", "\"\""}, TextCase{"TEMP", "\"TEMP\""},
                                           TextCase{"a\"b\"", "\"a\"\"b\"\"\""}));

class CsvFieldCases : public ::testing::TestWithParam<TextCase> {};

TEST_P(CsvFieldCases, QuotesOnlyWhatWouldBreakTheColumns) {
  EXPECT_EQ(CsvField(GetParam().input), GetParam().expected);
}

// A field is wrapped only if it holds a comma, a double quote, LF or CR. Colons and entity text
// such as &amp; stay bare.
INSTANTIATE_TEST_SUITE_P(Texts, CsvFieldCases,
                         ::testing::Values(TextCase{"FR1: Holding: Temperature", "FR1: Holding: Temperature"},
                                           TextCase{"A&amp;B", "A&amp;B"}, TextCase{"", ""},
                                           TextCase{"Run 1, Run 2", "\"Run 1, Run 2\""},
                                           TextCase{"5\" pipe", "\"5\"\" pipe\""},
                                           TextCase{"two\nlines", "\"two\nlines\""},
                                           TextCase{"cr\rhere", "\"cr\rhere\""}));

// The group name is HTML-encoded even in CSV, so "A&B" is written as A&amp;B. The hex column is a
// spreadsheet formula over the decimal address. Units and category are always quoted and access is
// bare. Passing true adds the tag in parentheses after the name.
TEST(CsvLines, RowsOfAnOrdinaryAndAnArchiveRegister) {
  const Group group{"A&B", 7000, 0, {}};
  RegisterRow temp;
  temp.name = "Temp";
  temp.tagId = "m32_T";
  temp.dataType = "Float";
  temp.units = "\u00B0C";
  temp.category = "TEMP";
  temp.access = "R/W";
  EXPECT_EQ(CsvRegisterLine(group, 7000, temp, false), "A&amp;B,7000,\"=DEC2HEX(7000,4)\",Temp,Float,\"\u00B0C\",\"TEMP\",R/W");
  EXPECT_EQ(CsvRegisterLine(group, 7000, temp, true),
            "A&amp;B,7000,\"=DEC2HEX(7000,4)\",Temp (m32_T),Float,\"\u00B0C\",\"TEMP\",R/W");

  RegisterRow archive = temp;
  archive.kind = RowKind::Archive;
  // Passed 701, the request line shows 702 in both address columns. Its name column is fixed text
  // chosen by the row kind, and the row's own name and tag are dropped.
  EXPECT_EQ(CsvRequestLine(group, 701, archive),
            "A&amp;B,702,\"=DEC2HEX(702,4)\",\" -    Interval Request (of the above)\",Float,\"\u00B0C\",\"TEMP\",R/W");
  archive.kind = RowKind::ArchiveReserved;
  EXPECT_EQ(CsvRequestLine(group, 701, archive),
            "A&amp;B,702,\"=DEC2HEX(702,4)\",\" -    Reserved\",Float,\"\u00B0C\",\"TEMP\",R/W");
}

// Addresses are padded to four upper-case digits but never cut, so 70000 (0x11170) takes five.
TEST(Addresses, HexHasAtLeastFourUpperCaseDigits) {
  EXPECT_EQ(HexAddress(7001), "1B59");
  EXPECT_EQ(HexAddress(10), "000A");
  EXPECT_EQ(HexAddress(0), "0000");
  EXPECT_EQ(HexAddress(70000), "11170");
}

// The month is written in full and the day has no leading zero: March 5, not March 05.
TEST(CreatedDate, FullMonthNameDayWithoutLeadingZero) {
  EXPECT_EQ(FormatCreatedDate(2024, 3, 5), "March 5, 2024");
  EXPECT_EQ(FormatCreatedDate(2026, 12, 14), "December 14, 2026");
  EXPECT_EQ(FormatCreatedDate(2025, 1, 31), "January 31, 2025");
}

// A new-style cell has one class on td and one on p, with no span. The attribute texts are passed
// empty and each part ends with CRLF.
TEST(Cells, NewStyleCellHasNeitherAttributesNorSpan) {
  std::string body;
  BodyWriter(body, Style::New).Cell("7001", "", "", StyleRow::Address, StyleRow::ParaCenter, StyleRow::SpanBlack);
  EXPECT_EQ(body, "<td class='cbtm55'><p class='pctr'>\r\n7001\r\n</p></td>\r\n");
}

// An old-style cell wraps the td in the given prefix and suffix. It adds nowrap and valign, and
// puts a span inside the p. SplitLines compares lines, so the line-ending bytes are not checked
// here.
TEST(Cells, OldStyleCellCarriesAttributesAndSpan) {
  std::string body;
  BodyWriter(body, Style::Old).Cell("7001", "<tr class='cellrow'>", "</tr>", StyleRow::Address, StyleRow::ParaCenter,
                                    StyleRow::SpanBlack);
  EXPECT_EQ(SplitLines(body),
            (Lines{"<tr class='cellrow'><td nowrap valign='bottom' class='c_bottom_55'><p class='paracenter'><span "
                   "class='cellblack'>",
                   "7001", "</span></p></td></tr>"}));
}

// The page string of a body as the writers make it (UTF-8), which the
// manual file holds in Windows-1252.
std::string PageContentOf(std::string_view utf8Body) { return PageContentFromCp1252(utf8ToCp1252(utf8Body)); }

// CR and LF are removed wherever they stand, but spaces are kept. An empty body still gives the
// full assignment with an empty string.
TEST(PageString, WrapsTheBodyAndDropsLineBreaks) {
  EXPECT_EQ(PageContentOf("<div class='WordSection1'>\r\nName\n(tag)\r\n    </div>\r\n"),
            "var pagecontent = \"<div class='WordSection1'>Name(tag)    </div>\";");
  EXPECT_EQ(PageContentOf(""), "var pagecontent = \"\";");
}

// é and µ exist in Windows-1252 and survive, while Ω and U+2028 do not and each become '?'. The
// trailing CRLF is dropped as in any body.
TEST(PageString, HoldsOnlyWhatTheEightBitManualFileCanHold) {
  // U+2028 would also end a script string on older browsers.
  EXPECT_EQ(PageContentOf("caf\u00E9 \u00B5s \u03A9 \u2028\r\n"),
            "var pagecontent = \"caf\u00E9 \u00B5s ? ?\";");
}

TEST(PageString, DoublesBackslashesSoTheScriptReadsThemBack) {
  EXPECT_EQ(PageContentOf("C:\\Maps\\\r\n\\u0041\r\n"), "var pagecontent = \"C:\\\\Maps\\\\\\\\u0041\";");
}

struct PathCase {
  std::string path;
  std::string ending;
  std::string expected;
  friend void PrintTo(const PathCase& c, std::ostream* os) { *os << c.path << " + " << c.ending; }
};

class ReplaceExtensionCases : public ::testing::TestWithParam<PathCase> {};

// Only the last dot of the file name counts. A dot in a folder name such as maps.d is ignored, and
// a name without a dot gets the ending appended.
TEST_P(ReplaceExtensionCases, ReplacesFromTheLastDotOfTheFileName) {
  EXPECT_EQ(ReplaceExtension(GetParam().path, GetParam().ending).string(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ReplaceExtensionCases,
    ::testing::Values(PathCase{"/out/Plant.pmap", "_Manual.html", "/out/Plant_Manual.html"},
                      PathCase{"/out/Plant_Manual.html", ".csv", "/out/Plant_Manual.csv"},
                      PathCase{"/out/a.b.pmap", "_Validation.h", "/out/a.b_Validation.h"},
                      PathCase{"/out/Plant", "_Manual.html", "/out/Plant_Manual.html"},
                      PathCase{"/maps.d/Plant", ".csv", "/maps.d/Plant.csv"},
                      PathCase{"Plant.pmap", "_Exceptions.log", "Plant_Exceptions.log"}));

struct StyleCase {
  std::string model;
  int firmware;
  Style expected;
  friend void PrintTo(const StyleCase& c, std::ostream* os) { *os << c.model << " " << c.firmware; }
};

class ChooseStyleCases : public ::testing::TestWithParam<StyleCase> {};

// Among these cases Old is chosen only for TavroAG1 with firmware 3005 or 1013. Firmware 3006
// gives New. The model name is compared case-sensitively, so tavroag1 gives New, and another model
// gives New even at low firmware.
TEST_P(ChooseStyleCases, OldOnlyForOlderGenerationOneFirmware) {
  EXPECT_EQ(ChooseStyle(GetParam().model, GetParam().firmware), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Targets, ChooseStyleCases,
                         ::testing::Values(StyleCase{"TavroAG1", 3005, Style::Old},
                                           StyleCase{"TavroAG1", 3006, Style::New},
                                           StyleCase{"TavroAG1", 1013, Style::Old},
                                           StyleCase{"tavroag1", 3005, Style::New},
                                           StyleCase{"TavroCG2", 1000, Style::New}));

}  // namespace
}  // namespace tolvane::manual
