#include "catalogue/tavrox_registers.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/catalogue/lists/readable_text.h"

namespace {

struct TargetCase {
  std::string target;
  std::string_view currentVersion;
  std::string_view supportedVersions;
  std::uint32_t modelId;
  friend void PrintTo(const TargetCase& c, std::ostream* os) { tavrox::test::printReadable(c.target, os); }
};

class TargetQueries : public ::testing::TestWithParam<TargetCase> {};

// The three operations that take a target text answer from the same row;
// texts outside the directory get the empty text (never null) and model id 0.
TEST_P(TargetQueries, AnswerFromTheMatchingRowOnly) {
  const auto& c = GetParam();
  const char* current = GetCurrentFirmwareVersionByTarget(c.target.c_str());
  const char* supported = GetSupportedTargetFirmwareVersions(c.target.c_str());
  ASSERT_NE(current, nullptr);
  ASSERT_NE(supported, nullptr);
  EXPECT_EQ(std::string_view(current), c.currentVersion);
  EXPECT_EQ(std::string_view(supported), c.supportedVersions);
  EXPECT_EQ(GetModelID(c.target.c_str()), c.modelId);
}

constexpr std::string_view kFirmwareFamilyList = "3.041,3.025,3.005,3.000,2.004,2.002";

INSTANTIATE_TEST_SUITE_P(
    VersionDirectory, TargetQueries,
    ::testing::Values(TargetCase{"TavroCG2", "3.538", "3.538", 0x33000002u},
                      TargetCase{"TavroBG2", "3.538", "3.538", 0x32000002u},
                      TargetCase{"TavroAG1", "3.041", kFirmwareFamilyList, 0x31000001u},
                      // Exact, whole-text, case-sensitive matches only.
                      TargetCase{"tavroag1", "", "", 0}, TargetCase{"TAVROAG1", "", "", 0},
                      TargetCase{"TavroAG1 ", "", "", 0}, TargetCase{" TavroAG1", "", "", 0},
                      TargetCase{"TavroAG", "", "", 0}, TargetCase{"TavroAG12", "", "", 0},
                      // The display form the program shows is not a target text.
                      TargetCase{"TavroA-G1", "", "", 0}, TargetCase{"TavroC-G2", "", "", 0},
                      TargetCase{"", "", "", 0}, TargetCase{"TavroCG2,TavroBG2,TavroAG1", "", "", 0},
                      // Module builds are not in the directory.
                      TargetCase{"Tavrox", "", "", 0}));

TEST(VersionDirectory, NullTargetIsAnUnknownTarget) {
  ASSERT_NE(GetCurrentFirmwareVersionByTarget(nullptr), nullptr);
  ASSERT_NE(GetSupportedTargetFirmwareVersions(nullptr), nullptr);
  EXPECT_STREQ(GetCurrentFirmwareVersionByTarget(nullptr), "");
  EXPECT_STREQ(GetSupportedTargetFirmwareVersions(nullptr), "");
  EXPECT_EQ(GetModelID(nullptr), 0u);
}

TEST(VersionDirectory, FamilyAnswers) {
  EXPECT_STREQ(GetCurrentTargetModelName(), "TavroCG2");
  EXPECT_STREQ(GetCurrentTargetFirmwareVersion(), "3.538");
  EXPECT_STREQ(GetCurrentFirmwareVersion(), "3.041");
  EXPECT_EQ(std::string_view(GetSupportedFirmwareVersions()), kFirmwareFamilyList);
  EXPECT_STREQ(GetSupportedTargets(), "TavroCG2,TavroBG2,TavroAG1");
}

std::vector<std::string> splitAtCommas(std::string_view list) {
  std::vector<std::string> items;
  std::size_t start = 0;
  for (std::size_t at; (at = list.find(',', start)) != std::string_view::npos; start = at + 1) {
    items.emplace_back(list.substr(start, at - start));
  }
  items.emplace_back(list.substr(start));
  return items;
}

// What the program relies on when it fills its target selection and compares
// a design's firmware with the current one.
TEST(VersionDirectory, EverySupportedTargetIsConsistent) {
  const auto targets = splitAtCommas(GetSupportedTargets());
  ASSERT_EQ(targets, (std::vector<std::string>{"TavroCG2", "TavroBG2", "TavroAG1"}));
  for (const std::string& target : targets) {
    SCOPED_TRACE(target);
    const auto versions = splitAtCommas(GetSupportedTargetFirmwareVersions(target.c_str()));
    EXPECT_EQ(versions.front(), GetCurrentFirmwareVersionByTarget(target.c_str()));
    EXPECT_NE(GetModelID(target.c_str()), 0u);
    for (const std::string& version : versions) {
      // digit, ".", three digits
      ASSERT_EQ(version.size(), 5u) << version;
      EXPECT_EQ(version[1], '.') << version;
    }
  }
  // The TavroAG1 row describes the firmware family's built-in set.
  EXPECT_STREQ(GetSupportedTargetFirmwareVersions("TavroAG1"), GetSupportedFirmwareVersions());
  EXPECT_STREQ(GetCurrentFirmwareVersionByTarget("TavroAG1"), GetCurrentFirmwareVersion());
  EXPECT_STREQ(GetCurrentFirmwareVersionByTarget(GetCurrentTargetModelName()), GetCurrentTargetFirmwareVersion());
}

TEST(VersionDirectory, ModelIdCarriesModelAndGeneration) {
  // The program treats a low nibble of 1 as a generation-1 model.
  EXPECT_EQ(GetModelID("TavroAG1") & 0xFu, 1u);
  EXPECT_EQ(GetModelID("TavroBG2") & 0xFu, 2u);
  EXPECT_EQ(GetModelID("TavroCG2") >> 24, 0x33u);
}

}  // namespace
