// Version texts read as the C library reads a number in the "C" locale, in
// single precision, whatever the locale of the process.
#include "modules/conversion/version_number.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "tests/support/comma_locale.h"

namespace tavrox::conversion {
namespace {

TEST(ReadVersionNumber, LeadingNumberInSinglePrecision) {
  struct Case {
    const char* text;
    float expected;
  };
  const Case cases[] = {
      {"3.106", 3.106f}, {"3.541", 3.541f}, {"  2.154abc", 2.154f}, {"+1.2", 1.2f}, {"-2", -2.0f},   {"3.5.41", 3.5f},
      {"", 0.0f},        {"x3.1", 0.0f},    {".5", 0.5f},           {"1e1", 10.0f}, {"3,106", 3.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadVersionNumber(c.text), c.expected) << c.text;
  EXPECT_EQ(ReadVersionNumber(nullptr), 0.0f);
  EXPECT_TRUE(std::isinf(ReadVersionNumber("1e999")));
  EXPECT_TRUE(std::isinf(ReadVersionNumber("-1e300")));
  EXPECT_TRUE(std::isnan(ReadVersionNumber("nan")));
}

TEST(ReadVersionNumber, ThresholdsCompareInSinglePrecision) {
  // In double precision 2.154f lies above 2.154, so a text reading 2.154
  // would count as above it.
  EXPECT_FALSE(ReadVersionNumber("2.154") > 2.154f);
  EXPECT_TRUE(ReadVersionNumber("2.1541") > 2.154f);
  EXPECT_FALSE(ReadVersionNumber("3.002") < 3.002f);
  EXPECT_TRUE(ReadVersionNumber("3.001") < 3.002f);
}

// A locale whose decimal separator is a comma in force for each test; atof
// would read "3.106" as 3 in it.
class CommaLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    locale_.emplace();
    if (!tolvane::testing::CommaLocale::active()) GTEST_SKIP() << "no de_DE locale is usable here";
  }
  void TearDown() override { locale_.reset(); }

 private:
  std::optional<tolvane::testing::CommaLocale> locale_;
};

TEST_F(CommaLocale, VersionsAreReadWithAPointWhateverTheLocale) {
  ASSERT_EQ(std::atof("3.106"), 3.0);  // the locale is in force
  EXPECT_EQ(ReadVersionNumber("3.106"), 3.106f);
  EXPECT_FALSE(ReadVersionNumber("2.154") > 2.154f);
  EXPECT_TRUE(ReadVersionNumber("2.155") > 2.154f);
}

}  // namespace
}  // namespace tavrox::conversion
