/*
 * Tests, on a small hand-built layout, how default payloads are gathered into a holder and written
 * as blocks into region records. FillDefaultHolder copies each block's payload into the holder at
 * its holderOffset, taken from its source group's defaults, or zeros for kZeroFilled or for a
 * group the index lacks. WriteDefaultBlocks then writes the region's blocks from the holder at
 * their addresses less the record's base; for System it also writes the counted entries' values
 * and the range names. RefreshDefaultBlockCrcs reseals blocks after values have been mapped into
 * them. The holder has to be filled before any write.
 */
#include "modules/layout/default_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/crc32.h"
#include "common/packed_field.h"

namespace tavrox::modules {
namespace {

// The bases are given in the order system, archive, network.
constexpr RegionBases kBases{0x800, 0x2E800, 0x40800};
constexpr BlockStamp kStamp{0x07E5031C, 0x09050700};

// A small layout: System blocks of two groups around a zero-filled one, the
// counted entry and the names after them; a Network block; an empty Archive block.
const std::vector<DefaultBlock> kSystem = {
    {0x840, 0x860, 0xFFFA5001, 0x10101100, 0},
    {0x864, 0x888, 0xFFFA5002, kZeroFilled, 16},
    {0x88C, 0x8A4, 0xFFFA5003, 0x20201000, 36},
};
// Payloads are end - start - 16 bytes: the System blocks take 16, 20 and 8 bytes, the Network
// block takes 8 and the Archive block 0. Each next block starts 4 bytes after the previous end,
// past that block's CRC.
const std::vector<DefaultBlock> kNetwork = {{0x40840, 0x40858, 0xFFFC5001, 0x50101100, 44}};
const std::vector<DefaultBlock> kArchive = {{0x2E840, 0x2E850, 0xFFFE5001, kZeroFilled, 52}};
// The holder size of 52 is the last holderOffset plus the Archive block's empty payload: 0+16 →
// 16, +20 → 36, +8 → 44, +8 → 52.
const TargetLayout kLayout{kSystem, kNetwork, kArchive, 52};

// As the holder checks show, the last column is where each group's defaults begin in data: 0x00,
// 0x40 and 0x60.
const std::vector<GroupRow> kGroups = {
    {0x10101100, 0x20, 0x10, 0x00}, {0x20201000, 0x50, 0x48, 0x40}, {0x50101100, 0x70, 0x68, 0x60}};
// The entry's two values are read from data at 0x80 and written at device address 0x8A8, which is
// record offset 0xA8.
const std::vector<CountedRow> kCounted = {{0x60600000, 0x8A8, 4, 2, 0x80}};
// 128 names of 16 bytes each, built from the base name at data 0x90, are written from device
// address 0x8B8.
const std::vector<RangeRow> kRanges = {{0x60700000, 0x60707F00, 0x8B8, 4, 4, 0x90}};

class DefaultBlocks : public ::testing::Test {
 protected:
  DefaultBlocks() {
    // Each word holds 0xA0000000 plus its own offset, so any copied word shows where it came from.
    for (std::uint32_t at = 0; at < 0x90; at += 4) packed::store(data.data(), at, 0xA0000000u + at);
    // Only three characters are copied; the rest of data is already zero, so the base name ends
    // with a NUL.
    std::memcpy(data.data() + 0x90, "P1_", 3);
  }

  // Built anew on every call, over the current data and all three index tables.
  AssetMap defaults() const { return AssetMap(data, AssetMapIndex{kGroups, kCounted, kRanges}); }
  std::uint32_t holderWord(std::size_t at) const { return packed::load<std::uint32_t>(holder.data(), at); }

  // Uses EXPECT rather than ASSERT because ASSERT cannot be used in a helper that returns a value.
  std::vector<std::byte> filledHolder() {
    EXPECT_TRUE(FillDefaultHolder(kLayout, defaults(), holder));
    return holder;
  }

  // Walks the blocks written into a record from offset 0x40: every header,
  // payload and CRC as the layout says. Returns the offset after the last.
  std::size_t walk(const std::vector<std::byte>& record, std::span<const DefaultBlock> blocks) {
    // Blocks start after the record's own 0x40-byte header, and each one takes 16 + payload + 4
    // bytes.
    std::size_t at = 0x40;
    for (const DefaultBlock& b : blocks) {
      const auto header = ReadImageBlockHeader(record, at);
      EXPECT_TRUE(header.has_value());
      // Stops at the first missing header, so the walk never reads past the record.
      if (!header) return at;
      EXPECT_EQ(*header, (ImageBlockHeader{b.blockId, kStamp.date, kStamp.time, b.payloadLength()}));
      // The payload is compared with the holder at the block's offset, which shows the write
      // copies from the holder and not straight from data.
      EXPECT_TRUE(std::equal(record.begin() + at + 16, record.begin() + at + 16 + header->payloadLength,
                             holder.begin() + b.holderOffset));
      EXPECT_EQ(Crc32::compute(record.data() + at, 16 + header->payloadLength + 4), 0u) << std::hex << b.blockId;
      at += 16 + header->payloadLength + 4;
    }
    return at;
  }

  // The holder is filled with 0xEE so that any byte not written stays visible.
  std::vector<std::byte> data = std::vector<std::byte>(0xA0);
  std::vector<std::byte> holder = std::vector<std::byte>(52, std::byte{0xEE});
};

// Holder bytes 0..15 hold the first group's words 0..3. Bytes 16..35 are the zero-filled block.
// Bytes 36..43 come from data 0x40 and bytes 44..51 from data 0x60, and the empty Archive payload
// adds nothing.
TEST_F(DefaultBlocks, HolderHoldsEveryPayloadOnceSystemNetworkArchive) {
  filledHolder();
  for (std::uint32_t w = 0; w < 4; ++w) EXPECT_EQ(holderWord(4 * w), 0xA0000000u + 4 * w);
  EXPECT_TRUE(std::all_of(holder.begin() + 16, holder.begin() + 36, [](std::byte b) { return b == std::byte{0}; }));
  EXPECT_EQ(holderWord(36), 0xA0000040u);
  EXPECT_EQ(holderWord(40), 0xA0000044u);
  EXPECT_EQ(holderWord(44), 0xA0000060u);
  EXPECT_EQ(holderWord(48), 0xA0000064u);
}

// In 40 bytes the third payload (36..43) does not fit whole, so it is left unwritten and the call
// fails.
TEST_F(DefaultBlocks, HolderTooSmallIsFilledAsFarAsItGoes) {
  holder.resize(40);
  EXPECT_FALSE(FillDefaultHolder(kLayout, defaults(), holder));
  EXPECT_EQ(holderWord(0), 0xA0000000u);
  EXPECT_EQ(holderWord(36), 0xEEEEEEEEu) << "the third block's payload does not fit whole";
}

// Group 0x10101200 is not in the index, so the 16 payload bytes become zeros and the call reports
// failure; byte 16 lies past the block and is untouched.
TEST_F(DefaultBlocks, PayloadWhoseDefaultsAreMissingIsZeros) {
  const std::vector<DefaultBlock> blocks = {{0x840, 0x860, 0xFFFA5001, 0x10101200, 0}};
  EXPECT_FALSE(FillHolderPart(blocks, defaults(), holder));
  EXPECT_TRUE(std::all_of(holder.begin(), holder.begin() + 16, [](std::byte b) { return b == std::byte{0}; }));
  EXPECT_EQ(holder[16], std::byte{0xEE});
}

// The last System block ends at 0x8A4, so its CRC ends at offset 0xA8, and the counted entry sits
// exactly there.
TEST_F(DefaultBlocks, SystemRecordGetsItsBlocksThenTheEntriesAndNames) {
  filledHolder();
  // The record's size reaches past all 128 names, starting from offset 0xB8.
  std::vector<std::byte> record(0x8B8 - 0x800 + 128 * 16 + 8, std::byte{0});
  ASSERT_TRUE(WriteDefaultBlocks(kLayout, Region::System, holder, defaults(), {record, kBases.system}, kStamp));
  EXPECT_EQ(walk(record, kSystem), 0xA8u);
  EXPECT_EQ(packed::load<std::uint32_t>(record.data(), 0xA8), 0xA0000080u);
  EXPECT_EQ(packed::load<std::uint32_t>(record.data(), 0xAC), 0xA0000084u);
  EXPECT_EQ(packed::load<std::uint32_t>(record.data(), 0xB0), 0u)
      << "slots beyond the entry's values stay as they were";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.data() + 0xB8)), "P1_001");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.data() + 0xB8 + 127 * 16)), "P1_128");
  EXPECT_TRUE(std::all_of(record.begin(), record.begin() + 0x40, [](std::byte b) { return b == std::byte{0}; }))
      << "the record's own block header is not touched";
}

// The record offsets where the walks end: 0x40858 + 4 - 0x40800 = 0x5C for Network, and 0x2E850 +
// 4 - 0x2E800 = 0x54 for Archive.
TEST_F(DefaultBlocks, NetworkAndArchiveRecordsGetTheirBlocksOnly) {
  filledHolder();
  std::vector<std::byte> network(0x100, std::byte{0});
  ASSERT_TRUE(WriteDefaultBlocks(kLayout, Region::Network, holder, defaults(), {network, kBases.network}, kStamp));
  EXPECT_EQ(walk(network, kNetwork), 0x5Cu);
  EXPECT_TRUE(std::all_of(network.begin() + 0x5C, network.end(), [](std::byte b) { return b == std::byte{0}; }));

  std::vector<std::byte> archive(0x60, std::byte{0});
  ASSERT_TRUE(WriteDefaultBlocks(kLayout, Region::Archive, holder, defaults(), {archive, kBases.archive}, kStamp));
  EXPECT_EQ(walk(archive, kArchive), 0x54u) << "an empty payload: header and CRC";
}

// The third block needs offsets 0x8C..0xA7. Only the first two blocks are written, and everything
// from 0x8C stays zero.
TEST_F(DefaultBlocks, RecordTooSmallGetsWhatFitsAndAFailure) {
  filledHolder();
  std::vector<std::byte> record(0x90, std::byte{0});  // ends inside the third block
  EXPECT_FALSE(WriteDefaultBlocks(kLayout, Region::System, holder, defaults(), {record, kBases.system}, kStamp));
  EXPECT_EQ(walk(record, std::span(kSystem).first(2)), 0x8Cu);
  EXPECT_TRUE(std::all_of(record.begin() + 0x8C, record.end(), [](std::byte b) { return b == std::byte{0}; }));
}

// Offset 0x54 lies in the first payload (0x50..0x5F) and 0x9C in the third (0x9C..0xA3). The
// refresh recomputes every CRC over the changed bytes and restores nothing.
TEST_F(DefaultBlocks, RefreshedCrcsCoverValuesMappedAfterTheWrite) {
  filledHolder();
  std::vector<std::byte> record(0x8B8 - 0x800 + 128 * 16, std::byte{0});
  const RecordImage system{record, kBases.system};
  ASSERT_TRUE(WriteDefaultBlocks(kLayout, Region::System, holder, defaults(), system, kStamp));
  packed::store(record.data(), 0x54, 0x12345678u);  // a device value in the first block
  packed::store(record.data(), 0x9C, 0x0BADF00Du);  // and in the third
  EXPECT_NE(Crc32::compute(record.data() + 0x40, 0x24), 0u);
  ASSERT_TRUE(RefreshDefaultBlockCrcs(kLayout, Region::System, system));
  for (const DefaultBlock& b : kSystem)
    EXPECT_EQ(Crc32::compute(record.data() + (b.start - 0x800), b.end + 4 - b.start), 0u) << std::hex << b.blockId;
  EXPECT_EQ(packed::load<std::uint32_t>(record.data(), 0x54), 0x12345678u) << "values are left as mapped";
}

// The first block alone needs offsets 0x40..0x63, which is more than a record of 0x50 bytes holds.
TEST_F(DefaultBlocks, RefreshOfARecordTooSmallFails) {
  std::vector<std::byte> record(0x50);
  EXPECT_FALSE(RefreshDefaultBlockCrcs(kLayout, Region::System, {record, kBases.system}));
}

}  // namespace
}  // namespace tavrox::modules
