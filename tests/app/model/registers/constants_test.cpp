/*
 * Checks the fixed name and code tables against a few known entries and against rules that must
 * hold row by row. The rules are the loop register names, the input types' numbering and kind
 * flags, and which manual style rows carry an extra text.
 */
#include "app/model/registers/constants.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

TEST(Constants, LoopRegisterNamesRunThroughTheThreeLoops) {
  // The pairs mark where each loop begins and ends. Index 0 is reserved, and each loop takes 21
  // names from Output to Constraint Kd: AC1 is 1 to 21, AC2 is 22 to 42 and DC1 is 43 to 63.
  const std::pair<std::size_t, const char*> cases[] = {{0, "Reserved"},
                                                       {1, "AC1 - Output"},
                                                       {14, "AC1 - Is Constraint Override"},
                                                       {21, "AC1 - Constraint Kd"},
                                                       {22, "AC2 - Output"},
                                                       {42, "AC2 - Constraint Kd"},
                                                       {43, "DC1 - Output"},
                                                       {63, "DC1 - Constraint Kd"}};
  // Streaming the index names the failing entry when a name differs.
  for (const auto& [index, name] : cases) EXPECT_EQ(LoopRegisterNames[index], name) << index;
}

TEST(Constants, InputRowsMatchTheirNumbers) {
  // Every row's Index field must equal its position in the table, so InputTypes[i] is input number
  // i.
  for (std::size_t i = 0; i < InputTypes.size(); ++i) EXPECT_EQ(InputTypes[i].Index, i);
  // Row 8 is the first pulse input, with default category 2 and the pulse flag set instead of the
  // analog flag.
  const auto& pulse = InputTypes[8];
  EXPECT_EQ(pulse.ShortName, "PI #1");
  EXPECT_EQ(pulse.LongName, "Pulse Input 1");
  EXPECT_EQ(pulse.DefaultCategory, 2);
  EXPECT_EQ(pulse.IsPulse, 1);
  EXPECT_EQ(pulse.IsAnalog, 0);
  EXPECT_EQ(InputTypes[13].ShortName, "AI #7");
}

// Only the analog and pulse inputs let the user choose their unit category.
TEST(Constants, InputKindsAndConfigurability) {
  for (const auto& input : InputTypes) {
    // The expected flags come from the ShortName prefix alone. Rows starting with neither "AI "
    // nor "PI " must have IsAnalog, IsPulse and Configurable all zero.
    const bool analog = input.ShortName.substr(0, 3) == "AI ";
    const bool pulse = input.ShortName.substr(0, 3) == "PI ";
    EXPECT_EQ(input.IsAnalog != 0, analog) << input.ShortName;
    EXPECT_EQ(input.IsPulse != 0, pulse) << input.ShortName;
    EXPECT_EQ(input.Configurable != 0, analog || pulse) << input.ShortName;
  }
  // Row 0 is neither analog nor pulse, yet it has default category 7.
  EXPECT_EQ(InputTypes[0].ShortName, "DP");
  EXPECT_EQ(InputTypes[0].DefaultCategory, 7);
}

// The new-style manual writes nothing for the old style's extra texts.
TEST(Constants, OnlyTheOldStyleHasSpanAndCellTexts) {
  // Rows 0 to 15 must have a first text and rows 16 on must not. The second text is never empty in
  // any row.
  for (std::size_t row = 0; row < HtmlStyleCodes.size(); ++row) {
    EXPECT_EQ(HtmlStyleCodes[row][0].empty(), row >= 16) << row;
    EXPECT_FALSE(HtmlStyleCodes[row][1].empty()) << row;
  }
  EXPECT_EQ(HtmlStyleCodes[19][1], "nowrap valign='bottom' ");
}

}  // namespace
}  // namespace tolvane
