#include "modules/image/asset_map_index.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tavrox::modules {
namespace {

const std::vector<GroupRow> kGroups = {
    {0x10101100, 0, 0, 0x000}, {0x10101300, 0, 0, 0x100}, {0x20201000, 0, 0, 0x200},
    {0x40F01200, 0, 0, 0x300}, {0x90D10000, 0, 0, 0x400},
};
const std::vector<CountedRow> kCounted = {
    {0x60600000, 0x143F0, 4, 4, 0x1000},
    {0x60600100, 0x14400, 4, 4, 0x1010},
    {0x60A00400, 0x16F90, 10, 3, 0x1020},
};
const std::vector<RangeRow> kRanges = {
    {0x60700000, 0x60707F00, 0x14690, 4, 4, 0x2000},
    {0x60708000, 0x6070FF00, 0x14E90, 4, 4, 0x2010},
    {0x60728000, 0x6072FF00, 0x16E90, 4, 4, 0x2050},
};
const AssetMapIndex kIndex{kGroups, kCounted, kRanges};

struct PositionCase {
  std::uint32_t id;
  std::optional<std::uint32_t> position;
};

class GroupPosition : public ::testing::TestWithParam<PositionCase> {};

TEST_P(GroupPosition, FollowsTablesAThenBThenTheRangesOfC) {
  EXPECT_EQ(FindGroupPosition(kIndex, GetParam().id), GetParam().position) << std::hex << GetParam().id;
}

INSTANTIATE_TEST_SUITE_P(
    Index, GroupPosition,
    ::testing::Values(
        // Every row of table A, the low byte being the register, not the group.
        PositionCase{0x10101100, 0x000}, PositionCase{0x10101105, 0x000}, PositionCase{0x101013FF, 0x100},
        PositionCase{0x20201000, 0x200}, PositionCase{0x40F01200, 0x300}, PositionCase{0x90D10001, 0x400},
        // Table B.
        PositionCase{0x60600000, 0x1000}, PositionCase{0x60600103, 0x1010}, PositionCase{0x60A00400, 0x1020},
        // Ranges of table C, at and inside their bounds.
        PositionCase{0x60700000, 0x2000}, PositionCase{0x60703A00, 0x2000}, PositionCase{0x60707FFF, 0x2000},
        PositionCase{0x60708000, 0x2010}, PositionCase{0x6072FF00, 0x2050},
        // Nowhere: below the first row, between rows, in a gap between ranges, above the last.
        PositionCase{0x00000000, std::nullopt}, PositionCase{0x10101000, std::nullopt},
        PositionCase{0x10101200, std::nullopt}, PositionCase{0x60710000, std::nullopt},
        PositionCase{0x6073FF00, std::nullopt}, PositionCase{0xFFFFFF00, std::nullopt}));

// Each search alone, over tables of every small size, so that the unsigned
// search is seen to find every row and to stop below row 0 without wrapping.
TEST(IndexSearch, FindsEveryRowOfEveryTableSizeAndNothingElse) {
  for (std::size_t size = 0; size <= 7; ++size) {
    std::vector<GroupRow> groups;
    std::vector<CountedRow> counted;
    std::vector<RangeRow> ranges;
    for (std::uint32_t i = 0; i < size; ++i) {
      const std::uint32_t id = 0x20000000 + 0x10000 * (i + 1);
      groups.push_back({id, 0, 0, i});
      counted.push_back({id, 0, 1, 1, i});
      ranges.push_back({id, id + 0x7F00, 0, 4, 4, i});
    }
    for (std::uint32_t i = 0; i < size; ++i) {
      const std::uint32_t id = groups[i].groupId;
      EXPECT_EQ(FindGroupRow(groups, id), i);
      EXPECT_EQ(FindCountedRow(counted, id), i);
      EXPECT_EQ(FindRangeRow(ranges, id + 0x7F00), i);
      EXPECT_EQ(FindGroupRow(groups, id + 0x100), std::nullopt);
      EXPECT_EQ(FindRangeRow(ranges, id + 0x8000), std::nullopt);
    }
    EXPECT_EQ(FindGroupRow(groups, 0x10000000), std::nullopt) << size;
    EXPECT_EQ(FindCountedRow(counted, 0x10000000), std::nullopt) << size;
    EXPECT_EQ(FindRangeRow(ranges, 0x10000000), std::nullopt) << size;
    EXPECT_EQ(FindGroupRow(groups, 0xF0000000), std::nullopt) << size;
  }
}

}  // namespace
}  // namespace tavrox::modules
