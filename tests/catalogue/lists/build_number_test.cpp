/*
 * Checks ParseFirmwareBuild, FoldFirmwareBuild and buildText against a table of version texts.
 * Parsing drops every ".", skips leading white space, takes one optional sign and then digits up
 * to the first other character, and keeps only the low 32 bits. Folding changes certain builds to
 * another build, and the table checks each range at its edges. buildText writes a build back as
 * plain digits, whatever the global locale.
 */
#include "catalogue/lists/build_number.h"

#include <gtest/gtest.h>

#include <locale>
#include <string>

#include "tests/catalogue/lists/readable_text.h"

namespace tavrox {
namespace {

// build is what ParseFirmwareBuild must return and folded is what FoldFirmwareBuild must return
// for the same text. PrintTo makes gtest show a case by its text alone, passed through
// printReadable.
struct VersionCase {
  std::string text;
  std::int32_t build;
  std::int32_t folded;
  friend void PrintTo(const VersionCase& c, std::ostream* os) { test::printReadable(c.text, os); }
};

class VersionText : public ::testing::TestWithParam<VersionCase> {};

// Both functions get the same text, so outside the folding ranges folded equals build.
TEST_P(VersionText, ParsesAndFolds) {
  EXPECT_EQ(ParseFirmwareBuild(GetParam().text.c_str()), GetParam().build);
  EXPECT_EQ(FoldFirmwareBuild(GetParam().text.c_str()), GetParam().folded);
}

// Traced examples: "3,541" stops at the comma and gives 3, "V3.541" starts with a letter and gives
// 0, and "1.066" through "1.071" all fold to 1100 while "1.072" stays 1072.
INSTANTIATE_TEST_SUITE_P(
    BuildNumber, VersionText,
    ::testing::Values(
        VersionCase{"3.541", 3541, 3541}, VersionCase{"3.041", 3041, 3041},
        // Every "." goes, wherever it stands.
        VersionCase{"3.5.41", 3541, 3541}, VersionCase{".3..541.", 3541, 3541},
        VersionCase{" 3.541", 3541, 3541}, VersionCase{"\t\n\v\f\r3.541", 3541, 3541},
        VersionCase{"3.541a", 3541, 3541}, VersionCase{"3,541", 3, 3}, VersionCase{"V3.541", 0, 0},
        VersionCase{"", 0, 0}, VersionCase{"3.54", 354, 354}, VersionCase{"03.541", 3541, 3541},
        VersionCase{"-1.5", -15, -15}, VersionCase{"+3.541", 3541, 3541},
        // One sign only, and no white space after it.
        VersionCase{"--1", 0, 0}, VersionCase{"- 1", 0, 0},
        // Folding table and its edges.
        VersionCase{"1.065", 1065, 1065}, VersionCase{"1.066", 1066, 1100}, VersionCase{"1.068", 1068, 1100},
        VersionCase{"1.071", 1071, 1100}, VersionCase{"1.072", 1072, 1072}, VersionCase{"1.099", 1099, 1099},
        VersionCase{"1.100", 1100, 1100}, VersionCase{"1.101", 1101, 1103}, VersionCase{"1.102", 1102, 1103},
        VersionCase{"1.103", 1103, 1103}, VersionCase{"1.104", 1104, 1104}, VersionCase{"1.221", 1221, 1221},
        VersionCase{"1.222", 1222, 1224}, VersionCase{"1.224", 1224, 1224}, VersionCase{"1.225", 1225, 1225},
        VersionCase{"1.226", 1226, 1227}, VersionCase{"1.227", 1227, 1227}, VersionCase{"1.228", 1228, 1228},
        VersionCase{"1.903", 1903, 1903}, VersionCase{"1.904", 1904, 2002}, VersionCase{"1.905", 1905, 2002},
        VersionCase{"1.906", 1906, 1906}, VersionCase{"1.999", 1999, 1999}, VersionCase{"2.000", 2000, 2002},
        VersionCase{"2.001", 2001, 2002}, VersionCase{"2.002", 2002, 2002}, VersionCase{"2.003", 2003, 2003},
        // Beyond 32 bits only the low 32 bits remain: 2^32 + 3541, 2^31, and 2^31 negated.
        VersionCase{"4294970837", 3541, 3541}, VersionCase{"2147483648", -2147483647 - 1, -2147483647 - 1},
        VersionCase{"-2147483648", -2147483647 - 1, -2147483647 - 1},
        // 10^20 + 1068 is folded by its low 32 bits (1661994028), not by its last digits.
        VersionCase{"100000000000000001068", 1661994028, 1661994028}));

// A null text gives 0 from both functions, the same as "".
TEST(BuildNumber, NullTextCountsAsEmpty) {
  EXPECT_EQ(ParseFirmwareBuild(nullptr), 0);
  EXPECT_EQ(FoldFirmwareBuild(nullptr), 0);
}

// Only negative builds get a sign, and the most negative 32-bit value is written in full.
TEST(BuildText, FewestDigitsWithSign) {
  EXPECT_EQ(buildText(2002), "2002");
  EXPECT_EQ(buildText(0), "0");
  EXPECT_EQ(buildText(-15), "-15");
  EXPECT_EQ(buildText(-2147483647 - 1), "-2147483648");
}

// Module names carry this text, so a process locale with digit grouping must
// not turn 3541 into "3,541".
TEST(BuildText, IgnoresTheGlobalLocale) {
  // Grouping digits in threes with ',' would make a formatter that follows the global locale print
  // 3541 as "3,541".
  struct Grouping : std::numpunct<char> {
    char do_thousands_sep() const override { return ','; }
    std::string do_grouping() const override { return "\3"; }
  };
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Grouping));
  const std::string text = buildText(3541);
  // The old locale is put back before the check, so later tests in this process run under it
  // whatever the outcome here.
  std::locale::global(previous);
  EXPECT_EQ(text, "3541");
}

}  // namespace
}  // namespace tavrox
