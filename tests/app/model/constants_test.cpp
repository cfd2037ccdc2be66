/*
 * Checks two constant tables against fixed rows: the loop register names, which run as one
 * reserved entry followed by three blocks of loop names, and the input type table, in which each
 * row carries its own position as its Index.
 */
#include "app/model/constants.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

// Index 0 is reserved, then each loop takes 21 names: the first runs from 1 to 21, the second from
// 22 to 42 and the third from 43 to 63. Each checked pair is therefore a loop's first or last
// entry, or one within the first loop.
TEST(Constants, LoopRegisterNamesRunThroughTheThreeLoops) {
  const std::pair<std::size_t, const char*> cases[] = {{0, "Reserved"},
                                                       {1, "AC1 - Output"},
                                                       {14, "AC1 - Is Constraint Override"},
                                                       {21, "AC1 - Constraint Kd"},
                                                       {22, "AC2 - Output"},
                                                       {42, "AC2 - Constraint Kd"},
                                                       {43, "DC1 - Output"},
                                                       {63, "DC1 - Constraint Kd"}};
  for (const auto& [index, name] : cases) EXPECT_EQ(LoopRegisterNames[index], name) << index;
}

TEST(Constants, InputRowsMatchTheirNumbers) {
  // A row out of place shows up as an Index that differs from its position. Row 8 is then checked
  // field by field, and row 13 by its short name.
  for (std::size_t i = 0; i < InputTypes.size(); ++i) EXPECT_EQ(InputTypes[i].Index, i);
  const auto& pulse = InputTypes[8];
  EXPECT_EQ(pulse.ShortName, "PI #1");
  EXPECT_EQ(pulse.LongName, "Pulse Input 1");
  EXPECT_EQ(pulse.DefaultCategory, 2);
  EXPECT_EQ(pulse.IsPulse, 1);
  EXPECT_EQ(pulse.IsAnalog, 0);
  EXPECT_EQ(InputTypes[13].ShortName, "AI #7");
}

}  // namespace
}  // namespace tolvane
