/*
 * Exercises AssetMap lookups in image data through an AssetMapIndex: finding a group's entry,
 * counting and copying a counted group's default words into a record image addressed by device
 * address, and writing numbered default tag names for each range row. The fixture's data holds its
 * own offsets as words, so a returned pointer or copied word shows exactly where it came from.
 * Each map() call builds a fresh map from the fixture's current tables, so a test may edit groups
 * or ranges before calling it.
 */
#include "modules/image/asset_map.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/packed_field.h"

namespace tavrox::modules {
namespace {

// Device address of the record's byte 0: address 0x900 lands at record offset 0x100.
constexpr std::uint32_t kSystemBase = 0x800;
constexpr std::size_t kDataBytes = 0x400;

// Image data whose every word tells its own position, so that a test sees
// exactly which bytes a lookup or copy took.
std::vector<std::byte> numberedData() {
  std::vector<std::byte> data(kDataBytes);
  // The word at offset at holds 0xA0000000 + at, e.g. 0xA00003FC for the last word at 0x3FC.
  for (std::uint32_t at = 0; at < kDataBytes; at += 4) packed::store(data.data(), at, 0xA0000000u + at);
  return data;
}

std::uint32_t wordAt(const std::byte* p) { return packed::load<std::uint32_t>(p, 0); }

class AssetMapTest : public ::testing::Test {
 protected:
  std::vector<std::byte> data = numberedData();
  // The last field is the row's position in the data; 0x3F8 leaves the second group only two words
  // before the 0x400 end.
  std::vector<GroupRow> groups = {{0x10101100, 0x1A0, 0xD0, 0x000}, {0x20201000, 0, 0, 0x3F8}};
  // The fourth field is the default entry count: three words for the first group, four for the
  // second, whose 16 bytes from 0x3F8 overrun the data.
  std::vector<CountedRow> counted = {{0x60600000, 0x900, 4, 3, 0x100}, {0x60600100, 0x910, 4, 4, 0x3F8}};
  std::vector<RangeRow> ranges;
  // Filled with 0xEE so bytes a call writes can be told from bytes it leaves alone.
  std::vector<std::byte> record = std::vector<std::byte>(0x200, std::byte{0xEE});

  AssetMap map() const { return AssetMap(data, AssetMapIndex{groups, counted, ranges}); }
  RecordImage system() { return {record, kSystemBase}; }
  // The 16 bytes of a base name: the text, NUL-filled.
  void putName(std::uint32_t position, const char* text, std::size_t length) {
    // The full 16 bytes are cleared first so a short text is followed by NULs.
    std::memset(data.data() + position, 0, 16);
    std::memcpy(data.data() + position, text, length);
  }
};

// Entry = group position + 4 x low byte: 0x10101105 gives 0 + 5*4 = 20 and 0x60600002 gives 0x100
// + 8; the low byte is dropped for the row search, and 0x10101200 matches no row.
TEST_F(AssetMapTest, EntryIsTheGroupsPositionPlusAWordPerUnitOfTheLowByte) {
  const AssetMap m = map();
  EXPECT_EQ(m.FindAssetMapEntry(0x10101100), data.data());
  EXPECT_EQ(m.FindAssetMapEntry(0x10101105), data.data() + 20);
  EXPECT_EQ(m.FindAssetMapEntry(0x60600002), data.data() + 0x108);
  EXPECT_EQ(m.FindAssetMapEntry(0x10101200), nullptr);
}

TEST_F(AssetMapTest, NoEntryOutsideTheImageData) {
  const AssetMap m = map();
  // Group 0x20201000 sits in the last two words of the data.
  EXPECT_EQ(wordAt(m.FindAssetMapEntry(0x20201001)), 0xA00003FCu);
  // Low byte 2 gives 0x3F8 + 8 = 0x400, the data's end, so there is no entry.
  EXPECT_EQ(m.FindAssetMapEntry(0x20201002), nullptr);
  EXPECT_EQ(m.FindAssetMapEntry(0x202010FF), nullptr);
  EXPECT_EQ(m.DefaultBytes(0x20201000, 8).size(), 8u);
  // Eight bytes from 0x3F8 end exactly at 0x400; nine would read past it, so nothing is returned.
  EXPECT_TRUE(m.DefaultBytes(0x20201000, 9).empty());
  groups[1].position = 0xFFFFFFFC;  // a position that would wrap a 32-bit sum
  // 0xFFFFFFFC + 4 wraps to 0 in 32 bits, which must not pass as in range.
  EXPECT_EQ(map().FindAssetMapEntry(0x20201001), nullptr);
}

TEST_F(AssetMapTest, DefaultEntryCountOnlyForCountedGroups) {
  const AssetMap m = map();
  EXPECT_EQ(m.DefaultEntryCount(0x60600000), 3u);
  EXPECT_EQ(m.DefaultEntryCount(0x60600100), 4u);
  // Groups of table A and groups in no table both answer 0.
  EXPECT_EQ(m.DefaultEntryCount(0x10101100), 0u);
  EXPECT_EQ(m.DefaultEntryCount(0x60600200), 0u);
}

TEST_F(AssetMapTest, CopyDefaultEntryWritesItsCountOfWordsAtTheDeviceAddress) {
  // Address 0x900 minus base 0x800 puts the copy at record offset 0x100; the source is the group's
  // three words from position 0x100.
  ASSERT_TRUE(map().CopyDefaultEntry(system(), 0x900, 0x60600000));
  for (std::uint32_t w = 0; w < 3; ++w) EXPECT_EQ(wordAt(record.data() + 0x100 + 4 * w), 0xA0000100u + 4 * w);
  EXPECT_EQ(record[0x10C], std::byte{0xEE}) << "the fourth slot is not a default value";
  EXPECT_EQ(record[0xFF], std::byte{0xEE});
}

struct CopyRefusal {
  const char* why;
  std::uint32_t address;
  std::uint32_t group;
};

class CopyDefaultEntryRefusal : public AssetMapTest, public ::testing::WithParamInterface<CopyRefusal> {};

TEST_P(CopyDefaultEntryRefusal, WritesNothing) {
  const std::vector<std::byte> before = record;
  EXPECT_FALSE(map().CopyDefaultEntry(system(), GetParam().address, GetParam().group)) << GetParam().why;
  // A refused copy leaves the record untouched, with no partial write.
  EXPECT_EQ(record, before) << GetParam().why;
}

// The record spans device addresses 0x800-0x9FF: 0x7FC is below it, 12 bytes from 0x9F8 overrun it
// by 4, and group 0x60600100's four words from 0x3F8 run 8 bytes past the data.
INSTANTIATE_TEST_SUITE_P(AssetMap, CopyDefaultEntryRefusal,
                         ::testing::Values(CopyRefusal{"address below the record", 0x7FC, 0x60600000},
                                           CopyRefusal{"words past the record's end", 0x800 + 0x200 - 8, 0x60600000},
                                           CopyRefusal{"a group without counted entries", 0x900, 0x10101100},
                                           CopyRefusal{"a group in no table", 0x900, 0x60600200},
                                           CopyRefusal{"defaults past the image data", 0x900, 0x60600100}));

struct NameCase {
  const char* why;
  // 16 bytes of base text plus room for the initializer's NUL.
  char base[17];
  const char* first;  // the name written for k = 1, as 16 bytes
  const char* last;   // for k = 128
};

class DefaultTagNames : public AssetMapTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(DefaultTagNames, NumberGoesWhereTheBaseTextEnds) {
  // The base text sits at data position 0x200, the range row's position.
  putName(0x200, GetParam().base, 16);
  // Names go to device address 0x800, which is record offset 0, one 16-byte name each, 128 in all.
  ranges = {{0x60700000, 0x60707F00, 0x800, 4, 4, 0x200}};
  record.assign(128 * 16, std::byte{0xEE});
  ASSERT_TRUE(map().FillDefaultTagNames(system())) << GetParam().why;
  EXPECT_EQ(std::memcmp(record.data(), GetParam().first, 16), 0) << GetParam().why;
  EXPECT_EQ(std::memcmp(record.data() + 127 * 16, GetParam().last, 16), 0) << GetParam().why;
}

// The three digits go at the first NUL after byte 0: at 12 they fill bytes 12-14 and a NUL stays
// at 15; at 13 they would fill the last three bytes and leave no NUL, so the base is kept; with no
// NUL they overwrite bytes 0-2.
INSTANTIATE_TEST_SUITE_P(
    AssetMap, DefaultTagNames,
    ::testing::Values(
        NameCase{"short base", "P1_", "P1_001\0\0\0\0\0\0\0\0\0", "P1_128\0\0\0\0\0\0\0\0\0"},
        NameCase{"longer base", "TCP1_", "TCP1_001\0\0\0\0\0\0\0", "TCP1_128\0\0\0\0\0\0\0"},
        NameCase{"base ending at 12: the digits still fit", "ABCDEFGHIJKL", "ABCDEFGHIJKL001", "ABCDEFGHIJKL128"},
        NameCase{"base ending at 13: no room, base kept", "ABCDEFGHIJKLM", "ABCDEFGHIJKLM\0\0", "ABCDEFGHIJKLM\0\0"},
        NameCase{"no end within 16 bytes: digits at the front",
                 {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 0},
                 "001DEFGHIJKLMNOP",
                 "128DEFGHIJKLMNOP"},
        NameCase{"an empty first byte does not count as the end",
                 {0, 'X', 0},
                 "\0X001\0\0\0\0\0\0\0\0\0\0",
                 "\0X128\0\0\0\0\0\0\0\0\0\0"}));

TEST_F(AssetMapTest, NamesThatDoNotFitTheRecordAreSkipped) {
  putName(0x200, "P1_", 3);
  putName(0x210, "P2_", 3);
  ranges = {{0x60700000, 0x60707F00, 0x800, 4, 4, 0x200}, {0x60708000, 0x6070FF00, 0x1000, 4, 4, 0x210}};
  // The second range writes from device address 0x1000, record offset 0x800, and needs 128*16
  // bytes there.
  record.assign(0x800 + 128 * 16 - 1, std::byte{0});  // the second range lacks its last byte
  // False reports the skipped range, while the first range is still written in full.
  EXPECT_FALSE(map().FillDefaultTagNames(system()));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.data() + 127 * 16)), "P1_128");
  // Not even the second range's first name is written, so a range that does not fit is skipped
  // whole.
  EXPECT_EQ(record[0x800], std::byte{0});
}

}  // namespace
}  // namespace tavrox::modules
