// The SDF structures as the converters write them, checked against the
// byte layout of the file rather than against the codecs' own constants.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>

#include "common/crc32.h"
#include "modules/conversion/converter_profile.h"
#include "modules/sdf/block_header.h"
#include "modules/sdf/date_time.h"
#include "modules/sdf/device_record.h"
#include "modules/sdf/group_header.h"
#include "modules/sdf/info_record.h"
#include "modules/sdf/sdf_header.h"
#include "tests/local_time.h"
#include "tests/modules/sdf/support/sdf_builder.h"

namespace tavrox::sdf {
namespace {

using test::GetU16;
using test::GetU32;

// Reads a fixed-width text field and cuts it at the first NUL; a field with no NUL is returned at
// its full width.
std::string textAt(std::span<const std::byte> bytes, std::size_t at, std::size_t width) {
  std::string text(reinterpret_cast<const char*>(bytes.data()) + at, width);
  return text.substr(0, text.find('\0'));
}

using test_time::localTime;

// The date packs the year into the high 16 bits, the month (counted from 1) into the next byte and
// the day into the low byte. The time packs the hour, minute and second into the top three bytes
// and leaves the low byte zero; for example, 23:59:59 packs to 0x173B3B00.
TEST(PackDateTime, PacksFullYearMonthFromOneAndSecondsAboveAZeroByte) {
  struct Case {
    std::tm local;
    std::uint32_t date;
    std::uint32_t time;
  };
  const Case cases[] = {
      {localTime(2021, 3, 28, 9, 5, 7), 0x07E5031Cu, 0x09050700u},
      {localTime(2000, 1, 1, 0, 0, 0), 0x07D00101u, 0x00000000u},
      {localTime(2099, 12, 31, 23, 59, 59), 0x08330C1Fu, 0x173B3B00u},
  };
  for (const Case& c : cases) {
    const PackedDateTime packed = PackDateTime(c.local);
    EXPECT_EQ(packed.date, c.date);
    EXPECT_EQ(packed.time, c.time);
  }
}

// The clock may tick between the reads, so a match with the time read before or after the call is
// accepted.
TEST(PackDateTime, NowIsTheLocalTimeOfTheCall) {
  const std::time_t before = std::time(nullptr);
  const PackedDateTime now = PackDateTime();
  const std::time_t after = std::time(nullptr);
  std::tm a{};
  std::tm b{};
  localtime_r(&before, &a);
  localtime_r(&after, &b);
  EXPECT_TRUE(now == PackDateTime(a) || now == PackDateTime(b));
  EXPECT_EQ(now.time & 0xFFu, 0u);
}

// The header is built with the new version and stamp, then given the old file's model and the
// bytes at 57..156, and only then sealed, so that the CRC covers the copied bytes.
TEST(SdfHeader, FreshHeaderCarriesTheDeviceIdentityAndItsOwnCrc) {
  test::SdfContents old;
  old.model = "TavroB-G2";
  old.version = "3.538";
  for (std::size_t i = 0; i < old.deviceWords.size(); ++i) old.deviceWords[i] = static_cast<std::uint16_t>(0xA500 + i);
  const test::Bytes oldFile = test::BuildSdf(old);
  const std::span<const std::byte, kHeaderSize> oldHeader(oldFile.data(), kHeaderSize);

  HeaderBytes fresh = BuildSdfHeader("3.106", {0x07E5031Cu, 0x09050700u});
  CopyHeaderIdentity(fresh, oldHeader);
  SealSdfHeader(fresh);

  EXPECT_EQ(GetU32(fresh, 0), 0x00666473u);  // "sdf" and NUL
  EXPECT_EQ(GetU16(fresh, 4), 163);
  EXPECT_EQ(std::to_integer<int>(fresh[6]), 2);
  EXPECT_EQ(std::to_integer<int>(fresh[7]), 3);
  EXPECT_EQ(std::to_integer<int>(fresh[8]), 1);
  EXPECT_EQ(textAt(fresh, 9, 20), "TavroB-G2");
  EXPECT_EQ(textAt(fresh, 29, 20), "3.106");
  // The version "3.106" takes 5 bytes, and the rest of its 20-byte field must be zeros.
  for (std::size_t i = 29 + 5; i < 49; ++i) EXPECT_EQ(fresh[i], std::byte{0}) << i;
  EXPECT_EQ(GetU32(fresh, 49), 0x07E5031Cu);
  EXPECT_EQ(GetU32(fresh, 53), 0x09050700u);
  EXPECT_EQ(0, std::memcmp(fresh.data() + 57, oldFile.data() + 57, 100));
  EXPECT_EQ(GetU16(fresh, 157), 1);
  EXPECT_TRUE(test::CrcResidueIsZero(fresh));
}

// A model that fills all 20 bytes has no NUL, yet it is read as exactly 20 characters. A version
// of 22 characters is cut to 20, and its c_str still ends after 20.
TEST(SdfHeader, TextsFilledToTheFieldsEndAreReadWithoutRunningOver) {
  test::SdfContents contents;
  contents.model = std::string(20, 'M');
  contents.version = "3.10600000000000000099";  // 22 characters: cut to 20 by the field
  const test::Bytes file = test::BuildSdf(contents);
  const std::span<const std::byte, kHeaderSize> header(file.data(), kHeaderSize);
  EXPECT_EQ(HeaderModelText(header).view(), std::string(20, 'M'));
  EXPECT_EQ(HeaderVersionText(header).view(), "3.106000000000000000");
  EXPECT_EQ(std::strlen(HeaderVersionText(header).c_str()), 20u);
}

// For every profile, the total length at 0 depends on the profile, 0x2021 is at 20, a count of 5
// is at 124, and every other byte is zero.
TEST(DeviceRecord, TotalLengthMaskAndCountForEachBuild) {
  struct Case {
    const conversion::ConverterProfile* profile;
    std::uint32_t totalLength;
  };
  const Case cases[] = {{&conversion::kTavroAG1Build3106, 184804},
                        {&conversion::kTavroCG2Build3541, 192652},
                        {&conversion::kTavroBG2Build3541, 179244}};
  for (const Case& c : cases) {
    const DeviceRecordBytes record = BuildDeviceRecord(c.profile->sizes, true);
    EXPECT_EQ(GetU32(record, 0), c.totalLength) << c.profile->modelText;
    EXPECT_EQ(GetU32(record, 20), 0x2021u);
    EXPECT_EQ(GetU16(record, 124), 5);
    for (std::size_t i : {4u, 8u, 12u, 16u}) EXPECT_EQ(GetU32(record, i), 0u);
    for (std::size_t i = 24; i < 124; ++i) EXPECT_EQ(record[i], std::byte{0});
  }
}

// Leaving out the Archive removes its 4684 data bytes plus a 14-byte group header, the same 14
// that turn a size of 1420 into 1434 below, and lowers the count to 4.
TEST(DeviceRecord, WithoutArchiveTheRecordCountsFourAndLengthDropsTheArchive) {
  const RecordSizes& sizes = conversion::kTavroAG1Build3106.sizes;
  const DeviceRecordBytes record = BuildDeviceRecord(sizes, false);
  EXPECT_EQ(GetU32(record, 0), 184804u - (4684u + 14u));
  EXPECT_EQ(GetU32(record, 20), 0x2021u);
  EXPECT_EQ(GetU16(record, 124), 4);
}

// The total at 0 is the data size plus 14. The kind is at byte 4, the id at byte 5 and the data
// size at 6, and decoding gives the same four fields back. Only Calibration has a nonzero kind.
TEST(GroupHeader, EachRecordKindAndIdWithItsRecordSize) {
  struct Case {
    GroupRecord record;
    std::uint8_t kind;
    std::uint8_t id;
  };
  const Case cases[] = {{GroupRecord::Info, 0, 8},
                        {GroupRecord::System, 0, 0},
                        {GroupRecord::Calibration, 4, 0},
                        {GroupRecord::Archive, 0, 10},
                        {GroupRecord::Network, 0, 9}};
  for (const Case& c : cases) {
    const GroupHeaderBytes bytes = BuildGroupHeader(c.record, 1420);
    EXPECT_EQ(GetU32(bytes, 0), 1434u);
    EXPECT_EQ(std::to_integer<int>(bytes[4]), c.kind);
    EXPECT_EQ(std::to_integer<int>(bytes[5]), c.id);
    EXPECT_EQ(GetU32(bytes, 6), 1420u);
    EXPECT_EQ(DecodeGroupHeader(bytes), (GroupHeader{1434, c.kind, c.id, 1420}));
  }
}

// Below 2.14 the count is 33, from 2.14 to below 3.004 it is 62, and from 3.004 up it is 63,
// compared as floats. The data size is 12 + 8 per entry: for example 12 + 8 × 63 = 516.
TEST(InfoRecord, EntryCountFollowsTheVersionInSinglePrecision) {
  struct Case {
    float version;
    std::uint32_t entries;
  };
  const Case cases[] = {{0.0f, 33}, {2.139f, 33}, {2.14f, 62}, {3.003f, 62}, {3.004f, 63}, {3.106f, 63}, {3.541f, 63}};
  for (const Case& c : cases) EXPECT_EQ(InfoEntryCount(c.version), c.entries) << c.version;
  EXPECT_EQ(InfoDataSize(63), 516u);
  EXPECT_EQ(InfoDataSize(62), 508u);
  EXPECT_EQ(InfoDataSize(33), 276u);
}

// After three header words (the count, 16 and 8), each entry takes 8 bytes: its number, then a
// value. The values of entries 0..3 carry the 16-byte model text, entry 10 carries the version's
// float bits, and all other values are zero.
TEST(InfoRecord, FreshRecordHoldsModelTextVersionAndZeros) {
  const std::vector<std::byte> data = BuildInfoRecord("TavroA-G1", 3.106f);
  ASSERT_EQ(data.size(), 516u);
  EXPECT_EQ(GetU32(data, 0), 63u);
  EXPECT_EQ(GetU32(data, 4), 16u);
  EXPECT_EQ(GetU32(data, 8), 8u);
  std::string model;
  for (std::uint32_t entry = 0; entry < 63; ++entry) {
    EXPECT_EQ(GetU32(data, 12 + 8 * entry), entry);
    const std::uint32_t value = GetU32(data, 16 + 8 * entry);
    if (entry < 4) {
      model.append(reinterpret_cast<const char*>(data.data()) + 16 + 8 * entry, 4);
    } else if (entry == 10) {
      EXPECT_EQ(value, 0x4046C8B4u);  // 3.106f: bytes B4 C8 46 40
    } else {
      EXPECT_EQ(value, 0u) << entry;
    }
  }
  EXPECT_EQ(model, std::string("TavroA-G1\0\0\0\0\0\0\0", 16));
  EXPECT_EQ(InfoRecordEntryCount(data), 63u);
  // Three bytes cannot hold the count word, so no count is returned.
  EXPECT_EQ(InfoRecordEntryCount(std::span(data).first(3)), std::nullopt);
}

// A template carries its record's size at 56 and the build at 4. Stamping sets the date at 8, the
// time at 12 and 1 at 16, then seals the header with a CRC, leaving the layout code unchanged.
TEST(BlockHeader, StampingSetsDateTimeMarkAndASealingCrc) {
  for (const auto* profile :
       {&conversion::kTavroAG1Build3106, &conversion::kTavroCG2Build3541, &conversion::kTavroBG2Build3541}) {
    for (GroupRecord record :
         {GroupRecord::System, GroupRecord::Calibration, GroupRecord::Network, GroupRecord::Archive}) {
      const BlockHeaderTemplate& t = profile->templateOf(record);
      BlockHeaderBytes header = t.bytes();
      EXPECT_EQ(GetU32(header, 56), profile->sizes.of(record)) << profile->modelText;
      EXPECT_EQ(GetU32(header, 4), profile->build);
      for (std::size_t zero : {8u, 12u, 16u, 32u, 48u, 52u, 60u}) EXPECT_EQ(GetU32(header, zero), 0u);
      StampBlockHeader(header, {0x07E5031Cu, 0x09050700u});
      EXPECT_EQ(GetU32(header, 8), 0x07E5031Cu);
      EXPECT_EQ(GetU32(header, 12), 0x09050700u);
      EXPECT_EQ(GetU32(header, 16), 1u);
      EXPECT_TRUE(test::CrcResidueIsZero(header));
      EXPECT_EQ(BlockLayoutCode(header), t.layoutCode());
    }
  }
}

// The layout code can only be read once the data has at least 40 bytes; it is absent from 39 bytes
// or from empty data.
TEST(BlockHeader, LayoutCodeOnlyWhenTheDataReachesIt) {
  const test::Bytes data = test::RecordData(kSystemBlockId, 0xC5CD84E5u, 64);
  EXPECT_EQ(BlockLayoutCode(data), 0xC5CD84E5u);
  EXPECT_EQ(BlockLayoutCode(std::span(data).first(40)), 0xC5CD84E5u);
  EXPECT_EQ(BlockLayoutCode(std::span(data).first(39)), std::nullopt);
  EXPECT_EQ(BlockLayoutCode({}), std::nullopt);
}

// B-G2 shares its Calibration and Network layouts with A-G1, but its System layout differs from
// both other builds and its Archive layout differs from C-G2's.
TEST(BlockHeader, BuildsShareOnlyTheLayoutsTheyShare) {
  using conversion::kTavroAG1Build3106;
  using conversion::kTavroBG2Build3541;
  using conversion::kTavroCG2Build3541;
  EXPECT_EQ(kTavroBG2Build3541.calibration.layoutCode(), kTavroAG1Build3106.calibration.layoutCode());
  EXPECT_EQ(kTavroBG2Build3541.network.layoutCode(), kTavroAG1Build3106.network.layoutCode());
  EXPECT_NE(kTavroBG2Build3541.system.layoutCode(), kTavroAG1Build3106.system.layoutCode());
  EXPECT_NE(kTavroBG2Build3541.system.layoutCode(), kTavroCG2Build3541.system.layoutCode());
  EXPECT_NE(kTavroBG2Build3541.archive.layoutCode(), kTavroCG2Build3541.archive.layoutCode());
  EXPECT_NE(kTavroCG2Build3541.calibration.layoutCode(), kTavroAG1Build3106.calibration.layoutCode());
}

}  // namespace
}  // namespace tavrox::sdf
