/*
 * Checks buildMapFile byte by byte against the map layout. The layout is a 176-byte header that
 * ends in its own CRC, then a record-offset table and a chunk-offset table of 128 four-byte
 * entries each (100 each for generation-1 targets), then a data area of register chunks, a units
 * block, 112-byte group records and gzip members, and last a running CRC and a fixed end word.
 * Further tests cover the walk over groups, which refuses a map for overlapping, empty, invalid or
 * out-of-range groups. Others cover the size budget set by maxFileSize and members that cannot be
 * built. A refused build leaves bytes empty and explains why in findings.
 */
#include <gtest/gtest.h>

#include "app/outputs/map_writer.h"
#include "map_test_support.h"

namespace {

using namespace tolvane::map;
using maptest::Bytes;
using maptest::crc;
using maptest::u16;
using maptest::u32;

// With 128 entries per table, the data area begins at 176 + 512 + 512 = 1200, and every offset
// stored in the map counts from there.
constexpr std::size_t kDataStart = 1200;
constexpr std::size_t kRecordTable = 176;
constexpr std::size_t kChunkTable = 176 + 512;

// Two groups of both register sizes: a 16-bit group at 7000 with three
// registers, and a 32-bit group at 7100 whose middle register is unresolved
// and skipped.
MapInput twoGroupDesign() {
  MapInput in = maptest::baseInput();
  in.mapName = "Compressor Station North Plant 7 Map";  // 36 characters: cut to 32, no NUL
  // Lets the unresolved register at 7101 be skipped with a warning instead of being an error.
  in.allowInvalidRegister = true;
  MapGroupInput meters;
  meters.name = "Meters";
  meters.startingAddress = 7000;
  meters.dataType = 0;
  // Different attribute, unit config and flag values make each packed word in the chunk distinct;
  // the third register's values pack to a zero word.
  meters.registers = {maptest::reg(0x10001101, 7000, 0x4105, 0x0C43, 0x80500000),
                      maptest::reg(0x10001102, 7002, 0x0105, 0x0C43, 0x00500000),
                      maptest::reg(0x10001103, 7004, 0x0000, 0x0000, 0x40000000)};
  MapGroupInput totals;
  totals.name = "Totals";
  totals.startingAddress = 7100;
  totals.dataType = 1;
  totals.registers = {maptest::reg(0x20002201, 7100), maptest::reg(kInvalidRegisterId, 7101),
                      maptest::reg(0x20002203, 7102, 0x0003, 0x0001, 0x00200000)};
  in.groups = {meters, totals};
  in.manualPage = "var pagecontent = \"<div>\";";
  return in;
}

TEST(MapWriter, TwoGroupsOfBothSizesFieldByFieldAndCrcByCrc) {
  const MapInput in = twoGroupDesign();
  const MapBuildResult r = buildMapFile(in);
  ASSERT_FALSE(r.refused);
  const Bytes& f = r.bytes;

  // Each written register takes 8 chunk bytes: Meters writes 3 (24 bytes) and Totals writes 2 (16
  // bytes), since its unresolved register is skipped.
  const std::uint32_t chunks = 24 + 16;
  // The manual member follows the chunks (40), the units block (96) and two 112-byte records, so
  // it starts at 360; its length is whatever remains before the 8 trailing bytes.
  const std::uint32_t manualOffset = chunks + 96 + 2 * 112;
  ASSERT_GT(f.size(), kDataStart + manualOffset + 8);
  const std::uint32_t manualLength = static_cast<std::uint32_t>(f.size() - kDataStart - 8 - manualOffset);
  const std::uint32_t dataLength = manualOffset + manualLength;

  // Header.
  EXPECT_EQ(maptest::text(f, 0, 4), std::string("mbn\0", 4));
  EXPECT_EQ(u16(f, 4), 4);
  EXPECT_EQ(u16(f, 6), 1);
  EXPECT_EQ(u32(f, 8), 0x40626E98u) << "3.538 as f32";
  EXPECT_EQ(maptest::text(f, 12, 32), "Compressor Station North Plant 7");
  EXPECT_EQ(u32(f, 44), 0x586F73C4u);
  EXPECT_EQ(u32(f, 48), 2u);
  EXPECT_EQ(u32(f, 52), kDataStart);
  // The CRC at 56 covers the 512-byte record-offset table.
  EXPECT_EQ(u32(f, 56), crc(f, kRecordTable, 512));
  EXPECT_EQ(u32(f, 60), dataLength);
  EXPECT_EQ(u32(f, 64), manualOffset);
  EXPECT_EQ(u32(f, 68), manualLength);
  EXPECT_EQ(u32(f, 72), chunks);
  EXPECT_EQ(u32(f, 76), 96u);
  // An offset of 0xFFFFFFFF with a length of 0 marks that no database member is present.
  EXPECT_EQ(u32(f, 80), 0xFFFFFFFFu);
  EXPECT_EQ(u32(f, 84), 0u);
  for (std::size_t i = 88; i < 168; ++i) ASSERT_EQ(f[i], 0) << "reserved header byte " << i;
  EXPECT_EQ(u32(f, 168), 0x33000002u);
  // The header CRC covers bytes 0 to 171, including the model id.
  EXPECT_EQ(u32(f, 172), crc(f, 0, 172));
  EXPECT_EQ(r.dataLength, dataLength);
  // The 184 fixed bytes are the 176-byte header plus the 8 bytes after the data; with 1024 bytes
  // of tables this gives 1200 + dataLength + 8.
  EXPECT_EQ(f.size(), 184u + 8u * 128u + dataLength);

  // Offset tables: record g at UnitsOffset + UnitsLength + 112 g; chunks where they start.
  EXPECT_EQ(u32(f, kRecordTable + 0), chunks + 96);
  EXPECT_EQ(u32(f, kRecordTable + 4), chunks + 96 + 112);
  EXPECT_EQ(u32(f, kChunkTable + 0), 0u);
  EXPECT_EQ(u32(f, kChunkTable + 4), 24u);
  // All 126 slots after the two groups hold 0xFFFFFFFF in both tables.
  for (std::size_t g = 2; g < 128; ++g) {
    ASSERT_EQ(u32(f, kRecordTable + 4 * g), 0xFFFFFFFFu);
    ASSERT_EQ(u32(f, kChunkTable + 4 * g), 0xFFFFFFFFu);
  }

  // Chunk of the 16-bit group: three ids, three words.
  const std::size_t a = kDataStart;
  // A chunk lists its k register ids first and then its k packed words, so the Meters words start
  // at a + 12.
  EXPECT_EQ(u32(f, a + 0), 0x10001101u);
  EXPECT_EQ(u32(f, a + 4), 0x10001102u);
  EXPECT_EQ(u32(f, a + 8), 0x10001103u);
  EXPECT_EQ(u32(f, a + 12), 0x805F10C5u);
  EXPECT_EQ(u32(f, a + 16), 0x005110C5u);
  EXPECT_EQ(u32(f, a + 20), 0x00000000u);
  // Chunk of the 32-bit group: the unresolved register is not written.
  const std::size_t b = kDataStart + 24;
  EXPECT_EQ(u32(f, b + 0), 0x20002201u);
  EXPECT_EQ(u32(f, b + 4), 0x20002203u);
  // The second group's words are checked through MapRegisterWord rather than literal values.
  EXPECT_EQ(u32(f, b + 8), MapRegisterWord(0x0105, 0, 0x00100000));
  EXPECT_EQ(u32(f, b + 12), MapRegisterWord(0x0003, 0x0001, 0x00200000));

  // Units block.
  const std::size_t units = kDataStart + chunks;
  // The units block holds a fixed marker word, the config count (39), its byte length (96) and a
  // 16-bit zero; the 39 configs fill bytes 14 to 91, and a CRC of the first 92 bytes closes it.
  EXPECT_EQ(u32(f, units + 0), 0x77773333u);
  EXPECT_EQ(u32(f, units + 4), 39u);
  EXPECT_EQ(u32(f, units + 8), 96u);
  EXPECT_EQ(u16(f, units + 12), 0);
  for (std::size_t i = 0; i < 39; ++i) ASSERT_EQ(u16(f, units + 14 + 2 * i), in.unitConfigs[i]);
  EXPECT_EQ(u32(f, units + 92), crc(f, units, 92));

  // Group records.
  struct Expected {
    const char* name;
    std::uint32_t flags;
    std::uint16_t first, last;
    std::uint32_t count, k, ids;
  };
  // count is the address span in words: Meters 7004 - 7000 + 2 = 6 and Totals 7102 - 7100 + 1 = 3,
  // which still includes the skipped 7101. k counts only the written registers, and ids is the
  // chunk's offset in the data area.
  const Expected expected[] = {{"Meters", 0x10, 7000, 7004, 6, 3, 0}, {"Totals", 0x01, 7100, 7102, 3, 2, 24}};
  for (std::size_t g = 0; g < 2; ++g) {
    SCOPED_TRACE(g);
    const auto& e = expected[g];
    // Each record is located through table entry g, relative to kDataStart.
    const std::size_t rec = kDataStart + u32(f, kRecordTable + 4 * g);
    EXPECT_EQ(maptest::text(f, rec, 32), std::string(e.name) + std::string(32 - std::string(e.name).size(), '\0'));
    EXPECT_EQ(u32(f, rec + 32), e.flags);
    EXPECT_EQ(u16(f, rec + 36), e.first);
    EXPECT_EQ(u16(f, rec + 38), e.last);
    EXPECT_EQ(u32(f, rec + 40), e.count);
    EXPECT_EQ(u32(f, rec + 44), e.k);
    EXPECT_EQ(u32(f, rec + 48), 0xFFFFFFFFu);
    EXPECT_EQ(u32(f, rec + 52), e.ids);
    // The word list follows the k ids; for Totals it starts at 24 + 4 * 2 = 32.
    EXPECT_EQ(u32(f, rec + 56), e.ids + 4 * e.k);
    EXPECT_EQ(u32(f, rec + 60), 0xFFFFFFFFu);
    // The CRC at 64 covers the group's whole chunk, 8k bytes starting at its ids.
    EXPECT_EQ(u32(f, rec + 64), crc(f, kDataStart + e.ids, 8 * e.k));
    for (std::size_t i = 68; i < 108; ++i) ASSERT_EQ(f[rec + i], 0) << "reserved record byte " << i;
    EXPECT_EQ(u32(f, rec + 108), crc(f, rec, 108));
  }

  // Manual member: a level-9 gzip member of the page string.
  const std::span<const std::uint8_t> manual(f.data() + kDataStart + manualOffset, manualLength);
  EXPECT_EQ(manual[0], 0x1F);
  EXPECT_EQ(manual[1], 0x8B);
  // XFL, byte 8 of a gzip header, is 2 when the strongest compression setting was used.
  EXPECT_EQ(manual[8], 0x02) << "XFL of maximum compression";
  EXPECT_EQ(maptest::inflateToString(manual), *in.manualPage);

  // Running CRC over everything before it, then the end word.
  const std::size_t end = kDataStart + dataLength;
  // The running CRC covers the header, both tables and the whole data area.
  EXPECT_EQ(u32(f, end), crc(f, 0, end));
  EXPECT_EQ(f[end + 4], 0xCC);
  EXPECT_EQ(f[end + 5], 0xDD);
  EXPECT_EQ(f[end + 6], 0xEE);
  EXPECT_EQ(f[end + 7], 0xFF);

  // The skipped register is logged as a warning.
  ASSERT_EQ(r.findings.lines.size(), 1u);
  EXPECT_EQ(r.findings.lines[0], "Warning: Register doesn't exist in firmware: Register 7101 (m32_Tag_7101)");
  // invalidSeen is set even when invalid registers are allowed.
  EXPECT_TRUE(r.findings.invalidSeen);
}

TEST(MapWriter, OlderFirmwareWritesTheShortUnitsBlockAndClearsTheNewerFlag) {
  MapInput in = maptest::baseInput();
  in.olderFirmware = true;
  in.groups = {maptest::group("A", 100, 1, 2)};
  const MapBuildResult r = buildMapFile(in);
  ASSERT_FALSE(r.refused);
  const Bytes& f = r.bytes;
  // For older firmware the u16 at 6 drops to 0, and the units block shrinks to 37 configs and 92
  // bytes, with its CRC at +88.
  EXPECT_EQ(u16(f, 6), 0);
  EXPECT_EQ(u32(f, 76), 92u);
  // One dataType 1 group of two registers makes a 16-byte chunk, so the units block starts 16
  // bytes into the data area.
  const std::size_t units = kDataStart + 16;
  EXPECT_EQ(u32(f, units + 4), 37u);
  EXPECT_EQ(u32(f, units + 8), 92u);
  EXPECT_EQ(u32(f, units + 88), crc(f, units, 88));
  EXPECT_EQ(u32(f, kRecordTable), 16u + 92u);
  // With manualPage unset, no manual member is added: the data area is 16 + 92 + 112.
  EXPECT_EQ(u32(f, 60), 16u + 92u + 112u);
}

TEST(MapWriter, DesignWithoutGroupsHoldsOnlyTheUnitsBlockAndMembers) {
  MapInput in = maptest::baseInput();
  // An empty page still yields a gzip member, unlike an unset one, and that member inflates to
  // nothing.
  in.manualPage = "";
  const MapBuildResult r = buildMapFile(in);
  ASSERT_FALSE(r.refused);
  const Bytes& f = r.bytes;
  EXPECT_EQ(u32(f, 48), 0u);
  EXPECT_EQ(u32(f, 72), 0u);
  // With no groups, the manual member follows the 96-byte units block directly.
  EXPECT_EQ(u32(f, 64), 96u);
  for (std::size_t i = kRecordTable; i < kDataStart; i += 4) ASSERT_EQ(u32(f, i), 0xFFFFFFFFu);
  EXPECT_EQ(maptest::inflateToString(std::span<const std::uint8_t>(f.data() + kDataStart + 96, u32(f, 68))), "");
  EXPECT_TRUE(r.findings.lines.empty());
}

TEST(MapWriter, Generation1KeepsTheFirstHundredGroupsNamesTheRestAndNeverEmbedsTheDatabase) {
  // Model 0x31000001 brings the generation-1 rules: the value 3 at offset 4, tables of 100
  // entries, no model id and no database member.
  MapInput in = maptest::baseInput(0x31000001, 65536);
  for (int g = 0; g < 101; ++g) in.groups.push_back(maptest::group("G" + std::to_string(g), 1000 + 10 * g, 1, 1));
  in.database = DatabaseImage{Bytes(100, 7), {}};
  const MapBuildResult r = buildMapFile(in);
  ASSERT_FALSE(r.refused);
  const Bytes& f = r.bytes;
  EXPECT_EQ(u16(f, 4), 3);
  EXPECT_EQ(u32(f, 48), 100u);
  // Tables of 100 entries move the data start to 176 + 400 + 400 = 976.
  EXPECT_EQ(u32(f, 52), 976u);
  EXPECT_EQ(u32(f, 80), 0xFFFFFFFFu);
  EXPECT_EQ(u32(f, 84), 0u);
  EXPECT_EQ(u32(f, 168), 0u) << "generation-1 maps record no model id";
  // The record of group 99 sits after 100 chunks of 8 bytes and the 96-byte units block: 800 + 96
  // + 99 * 112.
  EXPECT_EQ(u32(f, 176 + 4 * 99), 800u + 96u + 99u * 112u);
  EXPECT_EQ(u32(f, 176 + 400 + 4 * 99), 99u * 8u);
  EXPECT_EQ(f.size(), 184u + 800u + u32(f, 60));
  EXPECT_EQ(r.findings.groupsLeftOut, 1u);
  EXPECT_EQ(r.findings.lines, std::vector<std::string>{"Warning: Group 'G100' left out: only the first 100 groups "
                                                       "are written to the map file of this target"});
}

TEST(MapWriter, DatabaseMemberIsLastAndInflatesToTheDesignBytes) {
  MapInput in = maptest::baseInput();
  in.groups = {maptest::group("A", 100, 1, 1)};
  in.manualPage = "page";
  Bytes design(5000);
  for (std::size_t i = 0; i < design.size(); ++i) design[i] = static_cast<std::uint8_t>(i * 7);
  in.database = DatabaseImage{design, {}};
  const MapBuildResult r = buildMapFile(in);
  ASSERT_FALSE(r.refused);
  const Bytes& f = r.bytes;
  const std::uint32_t offset = u32(f, 80);
  const std::uint32_t length = u32(f, 84);
  // The database member follows the manual member and closes the data area.
  EXPECT_EQ(offset, u32(f, 64) + u32(f, 68));
  EXPECT_EQ(offset + length, u32(f, 60)) << "the member ends the data area";
  const std::span<const std::uint8_t> member(f.data() + kDataStart + offset, length);
  // XFL 0 here, against 2 for the manual member, shows that the database member is compressed at a
  // different level.
  EXPECT_EQ(member[8], 0x00) << "XFL of the default level";
  const std::string inflated = maptest::inflateToString(member);
  EXPECT_EQ(Bytes(inflated.begin(), inflated.end()), design);
}

// --- The walk's checks -------------------------------------------------------

TEST(MapWriterChecks, EqualAddressesAcrossGroupsPassAndEarlierOnesRefuseNamingTheGroup) {
  MapInput in = maptest::baseInput();
  in.groups = {maptest::group("A", 7000, 1, 2), maptest::group("B", 7001, 1, 2)};
  // A covers 7000 and 7001 and B starts at 7001; only a start below the previous group's last
  // address counts as an overlap.
  EXPECT_FALSE(buildMapFile(in).refused) << "7001 follows 7001: equal addresses pass";

  // A covers 7000 to 7005, so B at 7004 overlaps and is reported by its own start; C holds only an
  // invalid register and would raise invalidSeen if it were reached.
  in.groups = {maptest::group("A", 7000, 1, 6), maptest::group("B", 7004, 1, 2), maptest::group("C", 8000, 1, 0)};
  in.groups[2].registers.push_back(maptest::reg(kInvalidRegisterId, 8000));
  const MapBuildResult r = buildMapFile(in);
  EXPECT_TRUE(r.refused);
  EXPECT_TRUE(r.findings.overlap);
  EXPECT_EQ(r.findings.overlapStartingAddress, 7004);
  EXPECT_TRUE(r.bytes.empty());
  EXPECT_FALSE(r.findings.invalidSeen) << "the walk stops at the overlap; later groups are not visited";
}

TEST(MapWriterChecks, EmptyAndInvalidGroupsAreAllLoggedWithoutStoppingTheWalk) {
  MapInput in = maptest::baseInput();
  MapGroupInput onlyInvalid = maptest::group("Old", 100, 1, 0);
  onlyInvalid.registers.push_back(maptest::reg(kInvalidRegisterId, 100));
  onlyInvalid.registers.back().name = "Gone";
  onlyInvalid.registers.back().tag = "m32_Gone";
  // Old has only an invalid register and Empty has none; Fine has one valid register and adds no
  // finding.
  in.groups = {onlyInvalid, maptest::group("Empty", 200, 0, 0), maptest::group("Fine", 300, 0, 1)};

  in.allowInvalidRegister = true;
  MapBuildResult r = buildMapFile(in);
  // The empty groups refuse the map even though invalid registers are allowed, yet every group is
  // still visited and logged in order.
  EXPECT_TRUE(r.refused);
  EXPECT_TRUE(r.findings.emptyGroup);
  EXPECT_EQ(r.findings.lines, (std::vector<std::string>{
                                  "Warning: Register doesn't exist in firmware: Gone (m32_Gone)",
                                  "Error: Group 'Old' is empty or has only invalid registers",
                                  "Error: Group 'Empty' is empty or has only invalid registers",
                              }));

  in.allowInvalidRegister = false;
  r = buildMapFile(in);
  // Once invalid registers are not allowed, the same register is logged as an error.
  EXPECT_EQ(r.findings.lines.front(), "Error: Register doesn't exist in firmware: Gone (m32_Gone)");
}

TEST(MapWriterChecks, RegisterAtTheHighestAddressIsNotAnEmptyGroup) {
  MapInput in = maptest::baseInput();
  // A dataType 1 register at 65535 fits exactly; its record must show 65535 as the last address
  // and a count of 1.
  in.groups = {maptest::group("Top", 65535, 1, 1)};
  const MapBuildResult r = buildMapFile(in);
  ASSERT_FALSE(r.refused);
  const std::size_t rec = kDataStart + u32(r.bytes, kRecordTable);
  EXPECT_EQ(u16(r.bytes, rec + 38), 65535);
  EXPECT_EQ(u32(r.bytes, rec + 40), 1u);
}

struct AddressCase {
  const char* why;
  std::int64_t start;
  int dataType;
  int count;
};
// Lets gtest print each case by its description in failure output.
void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.why; }

class MapWriterAddressRange : public ::testing::TestWithParam<AddressCase> {};

TEST_P(MapWriterAddressRange, AddressesThatDoNotFitSixteenBitsRefuseTheMap) {
  const AddressCase& c = GetParam();
  MapInput in = maptest::baseInput();
  // Low comes first and is valid, so the finding has to name the second group, High.
  in.groups = {maptest::group("Low", 10, 1, 1), maptest::group("High", c.start, c.dataType, c.count)};
  const MapBuildResult r = buildMapFile(in);
  EXPECT_TRUE(r.refused) << c.why;
  EXPECT_TRUE(r.findings.addressOutOfRange) << c.why;
  EXPECT_EQ(r.findings.outOfRangeStartingAddress, c.start);
  EXPECT_EQ(r.findings.lines, std::vector<std::string>{"Error: Group 'High' has addresses outside 0 to 65535"});
  EXPECT_TRUE(r.bytes.empty());
}

// With no registers the first case fails on its start alone and gets no empty-group error; the
// others end at 65536: a dataType 0 register at 65535 also needs 65536, 65534 + 2 for the third
// dataType 1 register, and 65530 + 3 * 2 for the fourth dataType 0 register.
INSTANTIATE_TEST_SUITE_P(Cases, MapWriterAddressRange,
                         ::testing::Values(AddressCase{"starting address above 65535", 65536, 1, 0},
                                           AddressCase{"16-bit register whose second word is past 65535", 65535, 0, 1},
                                           AddressCase{"last 32-bit register above 65535", 65534, 1, 3},
                                           AddressCase{"last 16-bit register above 65535", 65530, 0, 4}));

TEST(MapWriterAddressRange, AGroupWithoutANumberForAnAddressRefusesTheMapInWordsOfItsOwn) {
  MapInput in = maptest::baseInput();
  in.groups = {maptest::group("Low", 10, 1, 1), maptest::group("Meters", 100, 1, 1)};
  // The flag alone marks the address unusable, since 100 would otherwise be valid, and it gives a
  // finding separate from the range check.
  in.groups[1].addressNotANumber = true;
  const MapBuildResult r = buildMapFile(in);
  EXPECT_TRUE(r.refused);
  EXPECT_TRUE(r.findings.addressNotANumber);
  EXPECT_FALSE(r.findings.addressOutOfRange);
  EXPECT_EQ(r.findings.notANumberGroup, "Meters");
  EXPECT_EQ(r.findings.lines,
            std::vector<std::string>{"Error: Group 'Meters' has a starting address that is not a number"});
  EXPECT_TRUE(r.bytes.empty());
}

TEST(MapWriterAddressRange, RegistersThatEndAtTheLastAddressFit) {
  for (const int dataType : {0, 1}) {
    MapInput in = maptest::baseInput();
    // A 16-bit register takes 65534 and 65535, a 32-bit one 65535 alone.
    in.groups = {maptest::group("Top", dataType == 0 ? 65534 : 65535, dataType, 1)};
    const MapBuildResult r = buildMapFile(in);
    EXPECT_FALSE(r.refused) << dataType;
    EXPECT_FALSE(r.findings.addressOutOfRange) << dataType;
  }
}

// --- The size budget ------------------------------------------------------------

// One 32-bit group of K registers and a manual member of M bytes give a
// data area of 8K + 96 + 112 + M bytes.
MapBuildResult buildWithDataArea(std::uint32_t cap, std::uint32_t dataArea) {
  // K = 100 gives 800 + 96 + 112 = 1008 fixed bytes, so the compressor returns dataArea - 1008
  // manual bytes; dataArea must be at least 1008.
  MapInput in = maptest::baseInput(0x33000002, cap);
  const std::uint32_t k = 100;
  in.groups = {maptest::group("A", 0, 1, static_cast<int>(k))};
  in.manualPage = "page";
  in.compress = maptest::fixedLengthCompressor(dataArea - (8 * k + 96 + 112), 0);
  return buildMapFile(in);
}

TEST(MapWriterBudget, TheDataAreaMustStayBelowTheCapLess184Bytes) {
  // 65351 + 184 = 65535 stays below the 65536 cap, while 65352 reaches the cap itself and is
  // refused, so the comparison is strict.
  const MapBuildResult fits = buildWithDataArea(65536, 65351);
  ASSERT_FALSE(fits.refused);
  EXPECT_EQ(fits.dataLength, 65351u);
  EXPECT_EQ(fits.bytes.size(), 65351u + 184u + 1024u) << "the offset tables lie outside the budget";

  const MapBuildResult over = buildWithDataArea(65536, 65352);
  EXPECT_TRUE(over.refused);
  EXPECT_TRUE(over.findings.tooLarge);
  EXPECT_TRUE(over.bytes.empty());
}

TEST(MapWriterBudget, EachStepOfTheWalkIsTested) {
  // Register ids alone reach the budget: the walk stops inside the first pass.
  MapInput in = maptest::baseInput(0x33000002, 184 + 40);
  // Ten registers give 40 bytes of ids, which already equal the 40 bytes of room in cap - 184.
  in.groups = {maptest::group("A", 0, 1, 10), maptest::group("B", 100, 1, 0)};
  MapBuildResult r = buildMapFile(in);
  EXPECT_TRUE(r.findings.tooLarge);
  EXPECT_FALSE(r.findings.emptyGroup) << "the walk stopped before the empty group";

  // The units block is tested with 96 bytes even when it has 92.
  in = maptest::baseInput(0x33000002, 184 + 96);
  in.olderFirmware = true;
  r = buildMapFile(in);
  EXPECT_TRUE(r.findings.tooLarge);
  in.maxFileSize = 184 + 97;
  EXPECT_FALSE(buildMapFile(in).refused);
}

TEST(MapWriterBudget, CapsBelowTheFixedBytesRefuseEverything) {
  // Even a design without groups needs the 96-byte units block, so no cap up to 184 leaves room
  // for it.
  for (std::uint32_t cap : {0u, 100u, 184u}) {
    MapInput in = maptest::baseInput(0x33000002, cap);
    const MapBuildResult r = buildMapFile(in);
    EXPECT_TRUE(r.refused) << cap;
    EXPECT_TRUE(r.findings.tooLarge) << cap;
  }
}

TEST(MapWriterBudget, TheDatabaseMemberCountsAgainstTheBudget) {
  // The cap leaves room for 96 bytes of units plus at most 999 bytes of database member; with no
  // manual page, only the database length is used.
  MapInput in = maptest::baseInput(0x33000002, 184 + 96 + 1000);
  in.database = DatabaseImage{Bytes(10, 1), {}};
  in.compress = maptest::fixedLengthCompressor(0, 1000);
  EXPECT_TRUE(buildMapFile(in).findings.tooLarge);
  in.compress = maptest::fixedLengthCompressor(0, 999);
  EXPECT_FALSE(buildMapFile(in).refused);
}

// --- Members that cannot be made ---------------------------------------------------

TEST(MapWriterMembers, ACompressionFailureRefusesTheMapWithItsFinding) {
  MapInput in = maptest::baseInput();
  in.manualPage = "page";
  // GzipResult's second field carries the error, and the builder prefixes it with "Error: ".
  in.compress = [](std::span<const std::uint8_t>, int) { return GzipResult{{}, "Compression failed: out of memory"}; };
  const MapBuildResult r = buildMapFile(in);
  EXPECT_TRUE(r.refused);
  EXPECT_TRUE(r.findings.compressionFailed);
  EXPECT_EQ(r.findings.lines, std::vector<std::string>{"Error: Compression failed: out of memory"});
  EXPECT_TRUE(r.bytes.empty());
}

TEST(MapWriterMembers, AnUnreadableDatabaseRefusesTheMap) {
  MapInput in = maptest::baseInput();
  // The read error is reported through the compression finding, with its text unchanged.
  in.database = DatabaseImage{{}, "Unable to read the design database /x.tvd"};
  const MapBuildResult r = buildMapFile(in);
  EXPECT_TRUE(r.refused);
  EXPECT_TRUE(r.findings.compressionFailed);
  EXPECT_EQ(r.findings.compressionError, "Unable to read the design database /x.tvd");
}

}  // namespace
