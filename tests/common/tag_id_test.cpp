/*
 * Checks that splitTagId breaks a catalogue tag into its prefix, manager code, class code,
 * optional instance, category word and register word, and that it refuses texts that are not such
 * tags. Each parameterized case gives the expected parts, and the prefix is expected to be "m32"
 * in all of them. The cases pin down the rules of the split: the instance part may be absent, only
 * the register word may hold underscores, a last word of digits stays the register word, and a
 * collection tag may end at its category word.
 */
#include "common/tag_id.h"

#include <gtest/gtest.h>

namespace tavrox {
namespace {

struct SplitCase {
  std::string_view tag;
  std::string_view manager;
  std::string_view classCode;
  std::optional<std::uint32_t> instance;
  std::string_view category;
  std::string_view registerWord;
  // Printing only the tag makes gtest name each failing case by its text instead of by raw bytes.
  friend void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.tag; }
};

class TagSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(TagSplit, SplitsIntoItsParts) {
  const auto& c = GetParam();
  const auto parts = splitTagId(c.tag);
  // ASSERT stops the case here, so the lines below never dereference an empty optional.
  ASSERT_TRUE(parts.has_value());
  EXPECT_EQ(parts->prefix, "m32");
  EXPECT_EQ(parts->managerCode, c.manager);
  EXPECT_EQ(parts->classCode, c.classCode);
  EXPECT_EQ(parts->instance, c.instance);
  EXPECT_EQ(parts->categoryWord, c.category);
  EXPECT_EQ(parts->registerWord, c.registerWord);
}

INSTANTIATE_TEST_SUITE_P(
    TagId, TagSplit,
    ::testing::Values(
        // Manager Class: no instance part.
        SplitCase{"m32_MM_MC_CategoryConfig_UnitsSelection", "MM", "MC", std::nullopt, "CategoryConfig",
                  "UnitsSelection"},
        SplitCase{"m32_FC_CB_5_Holding_DailyValue", "FC", "CB", 5u, "Holding", "DailyValue"},
        SplitCase{"m32_FC_GS_1_GCinput_Methane", "FC", "GS", 1u, "GCinput", "Methane"},
        // Only the register word may hold underscores.
        SplitCase{"m32_FC_FR_1_HoldingFluidInfo_FuelH_To_C_Ratio", "FC", "FR", 1u, "HoldingFluidInfo",
                  "FuelH_To_C_Ratio"},
        SplitCase{"m32_PM_ModbusMaster_12_Config_OP1_Mode", "PM", "ModbusMaster", 12u, "Config", "OP1_Mode"},
        // A register word of digits is not an instance part.
        SplitCase{"m32_MM_MC_Config_0", "MM", "MC", std::nullopt, "Config", "0"},
        // Collection tags end with the category word.
        SplitCase{"m32_AM_FClabels_GS3", "AM", "FClabels", std::nullopt, "GS3", ""},
        SplitCase{"m32_AM_FClabels_Device_0", "AM", "FClabels", std::nullopt, "Device", "0"}));

TEST(TagId, TextsThatAreNotCatalogueTagsDoNotSplit) {
  EXPECT_FALSE(splitTagId("").has_value());
  EXPECT_FALSE(splitTagId("m32_FC").has_value());
  EXPECT_FALSE(splitTagId("m32_FC_IN").has_value());
  // 99999999999 is larger than 4294967295, so the instance does not fit in 32 bits and the whole
  // tag is refused rather than split some other way.
  EXPECT_FALSE(splitTagId("m32_FC_IN_99999999999_Config_X").has_value());  // instance beyond 32 bits
}

}  // namespace
}  // namespace tavrox
