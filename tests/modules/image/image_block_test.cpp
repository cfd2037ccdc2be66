/*
 * Tests writing, reading and CRC refresh of one image block inside a record image, together with
 * the mapping from region flags to regions, bases and block ids. A RecordImage pairs a record's
 * bytes with the device address of its first byte, so with base 0x800 a block at 0x840 lies at
 * record offset 0x40. A block runs from start to end as a 16-byte header (id, date, time, payload
 * length) followed by the payload, with a 4-byte CRC at end. Crc32 taken over the header, payload
 * and CRC gives a zero residue. Every refused write must leave the record exactly as it was.
 */
#include "modules/image/image_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "common/crc32.h"
#include "common/packed_field.h"
#include "modules/image/region.h"

namespace tavrox::modules {
namespace {

// A fixed packed date and time, so the header's date and time words can be compared exactly.
constexpr BlockStamp kStamp{0x07E5031C, 0x09050700};

std::vector<std::byte> payloadOf(std::size_t size) {
  std::vector<std::byte> payload(size);
  // Bytes 0x30 plus the index modulo 64 differ across any 64 positions, so a copied range can be
  // matched against its source.
  for (std::size_t i = 0; i < size; ++i) payload[i] = static_cast<std::byte>(0x30 + i % 64);
  return payload;
}

std::uint32_t wordAt(const std::vector<std::byte>& bytes, std::size_t at) {
  return packed::load<std::uint32_t>(bytes.data(), at);
}

// Payload length is 0x8F0 - 0x840 - 16 = 160. With base 0x800 the header is at offsets 0x40..0x4F,
// the payload at 0x50..0xEF and the CRC at 0xF0..0xF3, so only the first 160 of the 200 payload
// bytes are used.
TEST(ImageBlock, BlockFrom0x840To0x8F0OccupiesRecordOffsets0x40To0xF3) {
  std::vector<std::byte> record(0x200, std::byte{0xEE});
  const auto payload = payloadOf(200);  // longer than the block takes
  ASSERT_TRUE(WriteImageBlock({record, 0x800}, 0x840, 0x8F0, 0xFFFA5001, payload, kStamp));

  EXPECT_EQ(wordAt(record, 0x40), 0xFFFA5001u);
  EXPECT_EQ(wordAt(record, 0x44), kStamp.date);
  EXPECT_EQ(wordAt(record, 0x48), kStamp.time);
  EXPECT_EQ(wordAt(record, 0x4C), 160u);
  EXPECT_TRUE(std::equal(payload.begin(), payload.begin() + 160, record.begin() + 0x50));
  // A zero residue over 0xB4 bytes shows that the CRC stored at 0xF0 covers both the header and
  // the payload.
  EXPECT_EQ(Crc32::compute(record.data() + 0x40, 0xF4 - 0x40), 0u) << "CRC over header and payload at 0xF0";
  // The bytes just before and just after the block keep their fill, so the write stays inside its
  // block.
  EXPECT_EQ(record[0x3F], std::byte{0xEE});
  EXPECT_EQ(record[0xF4], std::byte{0xEE});
  EXPECT_EQ(ReadImageBlockHeader(record, 0x40), (ImageBlockHeader{0xFFFA5001, kStamp.date, kStamp.time, 160}));
}

// With base 0x100, start 0x100 and end 0x110, the header takes offsets 0..15, the payload is empty
// and the CRC takes offsets 16..19.
TEST(ImageBlock, EmptyPayloadIsAHeaderAndItsCrc) {
  std::vector<std::byte> record(0x20);
  ASSERT_TRUE(WriteImageBlock({record, 0x100}, 0x100, 0x110, 7, {}, kStamp));
  EXPECT_EQ(wordAt(record, 12), 0u);
  EXPECT_EQ(Crc32::compute(record.data(), 0x14), 0u);
}

struct Refusal {
  const char* why;
  std::uint32_t start;
  std::uint32_t end;
  std::size_t payload;
  bool blockFits = false;  // only the payload is short: the CRC could still be refreshed
};

class ImageBlockRefusal : public ::testing::TestWithParam<Refusal> {};

// A record of 0x100 bytes at base 0x800 covers device addresses 0x800 through 0x8FF.
TEST_P(ImageBlockRefusal, WritesNothing) {
  std::vector<std::byte> record(0x100, std::byte{0xEE});
  const std::vector<std::byte> before = record;
  const RecordImage image{record, 0x800};
  const auto& c = GetParam();
  EXPECT_FALSE(WriteImageBlock(image, c.start, c.end, 1, payloadOf(c.payload), kStamp)) << c.why;
  // When only the payload is short the block fits, so a refresh could succeed and write a CRC,
  // which would change the record. That is why it is skipped here.
  if (!c.blockFits) {
    EXPECT_FALSE(RefreshBlockCrc(image, c.start, c.end)) << c.why;
  }
  EXPECT_EQ(record, before) << c.why;
}

// Worked bounds: 0x7F0 lies below base 0x800. The block 0x840..0x84C spans only 12 bytes, which is
// less than the 16-byte header. With end 0x8FD the CRC would need offsets 0xFD..0x100, one byte
// past the record. The last case needs 160 payload bytes but gets 159.
INSTANTIATE_TEST_SUITE_P(ImageBlock, ImageBlockRefusal,
                         ::testing::Values(Refusal{"header below the record", 0x7F0, 0x820, 64},
                                           Refusal{"end before start", 0x840, 0x830, 64},
                                           Refusal{"shorter than a header", 0x840, 0x84C, 64},
                                           Refusal{"CRC past the record", 0x840, 0x8FD, 256},
                                           Refusal{"CRC far past the record", 0x840, 0xFFFFFFF0, 256},
                                           Refusal{"payload shorter than the block", 0x840, 0x8F0, 159, true}));

// Offset 0x77 lies inside the payload (0x50..0xEF). After the flip the residue is nonzero. Refresh
// rewrites only the CRC at 0xF0, so the residue becomes zero again over the changed payload.
TEST(ImageBlock, RefreshedCrcCoversThePayloadAsItNowStands) {
  std::vector<std::byte> record(0x100);
  ASSERT_TRUE(WriteImageBlock({record, 0x800}, 0x840, 0x8F0, 0xFFFA5001, payloadOf(160), kStamp));
  record[0x77] ^= std::byte{0x5A};  // a mapped value
  EXPECT_NE(Crc32::compute(record.data() + 0x40, 0xB4), 0u);
  ASSERT_TRUE(RefreshBlockCrc({record, 0x800}, 0x840, 0x8F0));
  EXPECT_EQ(Crc32::compute(record.data() + 0x40, 0xB4), 0u);
}

// A header takes 16 bytes: at 0x10 it ends exactly at the record's end of 0x20, while at 0x11 it
// would run one byte over.
TEST(ImageBlock, HeaderIsReadOnlyWhereItFits) {
  const std::vector<std::byte> record(0x20);
  EXPECT_TRUE(ReadImageBlockHeader(record, 0x10).has_value());
  EXPECT_FALSE(ReadImageBlockHeader(record, 0x11).has_value());
  EXPECT_FALSE(ReadImageBlockHeader(record, 0x1000).has_value());
}

// RegionBases takes its bases in the order system, archive, network. Each region's id is a base:
// its first block is numbered one above it, as in 0xFFFA5001 for System.
TEST(Region, FlagsAndBases) {
  const RegionBases bases{0x800, 0x2E800, 0x40800};
  EXPECT_EQ(RegionForFlags(false, false), Region::System);
  EXPECT_EQ(RegionForFlags(true, false), Region::Network);
  EXPECT_EQ(RegionForFlags(false, true), Region::Archive);
  EXPECT_EQ(RegionForFlags(true, true), Region::Network) << "the network flag wins";
  EXPECT_EQ(bases.of(Region::System), 0x800u);
  EXPECT_EQ(bases.of(Region::Archive), 0x2E800u);
  EXPECT_EQ(bases.of(Region::Network), 0x40800u);
  EXPECT_EQ(RegionBlockId(Region::System), 0xFFFA5000u);
  EXPECT_EQ(RegionBlockId(Region::Network), 0xFFFC5000u);
  EXPECT_EQ(RegionBlockId(Region::Archive), 0xFFFE5000u);
}

}  // namespace
}  // namespace tavrox::modules
