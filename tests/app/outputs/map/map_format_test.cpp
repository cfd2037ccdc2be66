/*
 * Checks the low-level pieces of the map format on their own: the CRC, the packing of a register's
 * fields into one 32-bit word, the DOS date and time, fixed-width text fields and the header
 * parse. Each works on plain values or byte vectors, so every case gives its inputs and the exact
 * result expected.
 */
#include <gtest/gtest.h>

#include "app/outputs/map_format.h"
#include "map_test_support.h"

namespace {

using namespace tolvane::map;

// These are the well-known CRC-32 check values with every bit inverted: the usual result for
// "123456789" is 0xCBF43926, whose complement is 0x340BC6D9.
TEST(MapCrc, CheckValuesOfTheSharedCrcWithoutFinalInversion) {
  EXPECT_EQ(tavrox::Crc32::compute(std::string_view("abc")), 0xCADBBE3Du);
  EXPECT_EQ(tavrox::Crc32::compute(std::string_view("123456789")), 0x340BC6D9u);
}

struct RegisterWordCase {
  std::uint32_t attributes, unitConfig, modbusFlags, expected;
  const char* why;
};
void PrintTo(const RegisterWordCase& c, std::ostream* os) { *os << c.why; }

class MapRegisterWordTest : public ::testing::TestWithParam<RegisterWordCase> {};

TEST_P(MapRegisterWordTest, PacksTheFields) {
  const auto& c = GetParam();
  EXPECT_EQ(MapRegisterWord(c.attributes, c.unitConfig, c.modbusFlags), c.expected) << c.why;
}

// Flags 0x7FFFFFFF give 0x1FF00000, so only flag bits 20 to 28 get through, and 0x80500000 shows
// bit 31 reaching the top of the word.
INSTANTIATE_TEST_SUITE_P(
    Words, MapRegisterWordTest,
    ::testing::Values(
        RegisterWordCase{0x4105, 0x0C43, 0x80500000, 0x805F10C5, "float rate register, period 3"},
        RegisterWordCase{0x0105, 0x0C43, 0x00500000, 0x005110C5, "no rate bit: the period stays 0"},
        RegisterWordCase{0x0005, 0x0000, 0x00000000, 0x00000005, "integer: category only"},
        RegisterWordCase{0x0205, 0x0000, 0x00000000, 0x00000005, "register-tag kind is not float"},
        RegisterWordCase{0x807F, 0xFFFF, 0x00000000, 0x0000FFFF,
                         "category, numerator and denominator saturate their fields; fixed-units bit not copied"},
        RegisterWordCase{0x0000, 0x0000, 0x7FFFFFFF, 0x1FF00000, "flag bits 29-30 and 0-19 are dropped"},
        RegisterWordCase{0x0000, 0x0000, 0x40000000, 0x00000000, "bit 30 never reaches the word"},
        RegisterWordCase{0x4000, 0x0800, 0x00000000, 0x000A0000, "rate with period 2"}));

TEST(MapDosDateTime, PacksLocalDateAndTime) {
  // The high half is the date, (2024 - 1980) << 9 | 3 << 5 | 15 = 0x586F, and the low half the
  // time, 14 << 11 | 30 << 5 | 8 / 2 = 0x73C4.
  EXPECT_EQ(dosDateTime(maptest::localTime(2024, 3, 15, 14, 30, 8)), 0x586F73C4u);
  // Seconds are stored halved; odd seconds round down.
  EXPECT_EQ(dosDateTime(maptest::localTime(2024, 3, 15, 14, 30, 9)), 0x586F73C4u);
  // The first and last moments the format holds: 1980 is year 0, giving date 0x0021, and 2107
  // fills the 7-bit year with 127.
  EXPECT_EQ(dosDateTime(maptest::localTime(1980, 1, 1, 0, 0, 0)), 0x00210000u);
  EXPECT_EQ(dosDateTime(maptest::localTime(2107, 12, 31, 23, 59, 58)), 0xFF9FBF7Du);
}

TEST(MapTextField, CutsToTheWidthInBytesAndFillsWithNul) {
  std::vector<std::uint8_t> field(34, 0xAA);
  // Offset 1 and width 32 make the field bytes 1 to 32, so byte 32 is its last NUL and bytes 0 and
  // 33 lie outside it.
  putText(field, 1, 32, "Plant");
  EXPECT_EQ(maptest::text(field, 1, 6), std::string("Plant\0", 6));
  EXPECT_EQ(field[32], 0);
  EXPECT_EQ(field[33], 0xAA) << "nothing past the field";

  putText(field, 1, 32, "0123456789012345678901234567890123456789");
  EXPECT_EQ(maptest::text(field, 1, 32), "01234567890123456789012345678901") << "a full field has no NUL";
  EXPECT_EQ(field[0], 0xAA);
  EXPECT_EQ(field[33], 0xAA);
}

TEST(MapHeaderParse, RefusesShortInputAndReadsSignedOffsets) {
  // One byte short of a header gives no result at all, while a full-size header with the wrong
  // magic still parses with magicMatches false.
  std::vector<std::uint8_t> bytes(kHeaderSize - 1, 0);
  EXPECT_FALSE(parseMapHeader(bytes).has_value());
  bytes.resize(kHeaderSize, 0);
  std::copy(std::begin(kMagic), std::end(kMagic), bytes.begin());
  putU16(bytes, header::kFormatVersion, 4);
  // 0xFFFFFFFF must come back as -1, the signed reading by which an absent member is told apart.
  putU32(bytes, header::kDatabaseOffset, 0xFFFFFFFFu);
  putU32(bytes, header::kManualOffset, 0x20u);
  const auto h = parseMapHeader(bytes);
  ASSERT_TRUE(h.has_value());
  EXPECT_TRUE(h->magicMatches);
  EXPECT_EQ(h->formatVersion, 4);
  EXPECT_EQ(h->databaseOffset, -1);
  EXPECT_EQ(h->manualOffset, 0x20);
  bytes[2] = 'x';
  EXPECT_FALSE(parseMapHeader(bytes)->magicMatches);
}

}  // namespace
