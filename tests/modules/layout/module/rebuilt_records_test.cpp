// Records rebuilt from a converter module's own defaults, as its converter
// does it: one new record image of System plus Archive size, into which the
// System, Archive and Network records are built in turn. Compiled once per
// module, linked with that module's generated defaults.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/crc32.h"
#include "common/packed_field.h"
#include "modules/image/module_image.h"
#include "modules/layout/default_blocks.h"
#include "modules/layout/module_defaults.h"
#include "modules/layout/module_layout.h"

#ifndef SYSTEM_BYTES
#error "compile with SYSTEM_BYTES, ARCHIVE_BYTES, the stated ends and REBUILT_SUITE"
#endif

namespace tavrox::modules {
namespace {

// The same packed stamp as the other tests, so header words compare exactly.
constexpr BlockStamp kStamp{0x07E5031C, 0x09050700};
// The same Network record size is used for every module; the Network test below expects its blocks
// to end exactly at this size.
constexpr std::size_t kNetworkBytes = 1420;

// The suite name comes from a compile definition, so each module's build reports under its own
// name.
class REBUILT_SUITE : public ::testing::Test {
 protected:
  // The result of the image check is not asserted, because the defaults are served either way. The
  // holder is filled with 0xEE and then must fill completely before any test runs.
  void SetUp() override {
    EnsureAssetMapImage();
    holder.assign(ThisTargetLayout().holderSize, std::byte{0xEE});
    ASSERT_TRUE(FillDefaultHolder(ThisTargetLayout(), ModuleAssetMap(), holder));
  }

  // Clears the record image, writes the region's defaults and returns the
  // record's bytes.
  std::span<std::byte> rebuild(Region region, std::size_t recordBytes) {
    // One buffer is shared by every region, so it is cleared before each build. Without that,
    // bytes left from an earlier record would break the checks that expect zeros.
    std::fill(image.begin(), image.end(), std::byte{0});
    // The record is the first recordBytes of the shared buffer, placed at the region's base.
    const RecordImage record{std::span(image).first(recordBytes), ThisModuleImage().bases.of(region)};
    EXPECT_TRUE(WriteDefaultBlocks(ThisTargetLayout(), region, holder, ModuleAssetMap(), record, kStamp));
    return record.bytes;
  }

  // Walks the blocks from offset 0x40 by their own lengths; returns the
  // offset after the last CRC.
  std::size_t walk(std::span<const std::byte> record, Region region) {
    std::size_t at = 0x40;
    // The first block's id is one above the region's base id, and each later block counts up by
    // one.
    std::uint32_t id = RegionBlockId(region);
    for (std::size_t n = 0; n < ThisTargetLayout().blocks(region).size(); ++n) {
      const auto header = ReadImageBlockHeader(record, at);
      // The walk stops at the first missing or misnumbered header, so it never steps through bytes
      // that are not blocks.
      if (!header || header->blockId != ++id) {
        ADD_FAILURE() << "no block " << std::hex << id << " at " << at;
        return at;
      }
      const std::size_t length = std::size_t{16} + header->payloadLength + 4;
      EXPECT_EQ(Crc32::compute(record.subspan(at, length)), 0u) << std::hex << id;
      at += length;
    }
    return at;
  }

  std::vector<std::byte> holder;
  // Sized for System plus Archive, so any one region's record fits.
  std::vector<std::byte> image = std::vector<std::byte>(SYSTEM_BYTES + ARCHIVE_BYTES);
};

// The expected end offsets are the target's stated figures, supplied as compile definitions.
TEST_F(REBUILT_SUITE, BlocksEndWhereTheTargetLayoutSays) {
  EXPECT_EQ(walk(rebuild(Region::System, SYSTEM_BYTES), Region::System), SYSTEM_BLOCKS_END);
  const auto archive = rebuild(Region::Archive, ARCHIVE_BYTES);
  EXPECT_EQ(walk(archive, Region::Archive), ARCHIVE_BLOCKS_END);
  EXPECT_TRUE(std::all_of(archive.begin() + ARCHIVE_BLOCKS_END, archive.end(), [](std::byte v) {
    return v == std::byte{0};
  })) << "zeros after the last Archive block up to the record's end";
}

// As in the image-block test: header at 0x40, 160 payload bytes at 0x50..0xEF, and the CRC at
// 0xF0.
TEST_F(REBUILT_SUITE, FirstSystemBlockHoldsTheDefaultsOfTheFirstGroup) {
  const auto system = rebuild(Region::System, SYSTEM_BYTES);
  EXPECT_EQ(ReadImageBlockHeader(system, 0x40), (ImageBlockHeader{0xFFFA5001, kStamp.date, kStamp.time, 160}));
  const auto defaults = ModuleAssetMap().DefaultBytes(0x10101100, 160);
  ASSERT_EQ(defaults.size(), 160u);
  EXPECT_TRUE(std::equal(defaults.begin(), defaults.end(), system.begin() + 0x50));
  EXPECT_EQ(Crc32::compute(system.subspan(0x40, 0xF4 - 0x40)), 0u) << "the CRC at 0xF0";
}

// Each record must end where the layout's last block ends plus its 4-byte CRC, less the region's
// base.
TEST_F(REBUILT_SUITE, EveryRecordWalksBlockByBlockToItsLayoutsEnd) {
  for (const auto& [region, bytes] :
       {std::pair{Region::System, std::size_t{SYSTEM_BYTES}}, std::pair{Region::Archive, std::size_t{ARCHIVE_BYTES}},
        std::pair{Region::Network, kNetworkBytes}}) {
    const auto blocks = ThisTargetLayout().blocks(region);
    ASSERT_FALSE(blocks.empty());
    const auto record = rebuild(region, bytes);
    EXPECT_EQ(walk(record, region), blocks.back().end + 4 - ThisModuleImage().bases.of(region));
  }
}

TEST_F(REBUILT_SUITE, NetworkBlocksFillTheNetworkRecordToItsLastByte) {
  const auto record = rebuild(Region::Network, kNetworkBytes);
  EXPECT_EQ(walk(record, Region::Network), kNetworkBytes);
}

// Every module built with this test must have 140 zero-filled System blocks, and each of their
// payloads must be all zeros.
TEST_F(REBUILT_SUITE, ZeroFilledBlocksCarryZerosAndNothingFollowsTheArchiveBlocks) {
  const auto system = rebuild(Region::System, SYSTEM_BYTES);
  std::size_t zeroFilled = 0;
  for (const DefaultBlock& b : ThisTargetLayout().system) {
    if (b.sourceGroup != kZeroFilled) continue;
    ++zeroFilled;
    // The payload starts 16 bytes past the block's start, after its header.
    const auto payload = system.subspan(b.start - ThisModuleImage().bases.system + 16, b.payloadLength());
    EXPECT_TRUE(std::all_of(payload.begin(), payload.end(), [](std::byte v) { return v == std::byte{0}; }));
  }
  EXPECT_EQ(zeroFilled, 140u);

  const auto archive = rebuild(Region::Archive, ARCHIVE_BYTES);
  const std::size_t end = walk(archive, Region::Archive);
  EXPECT_TRUE(std::all_of(archive.begin() + static_cast<std::ptrdiff_t>(end), archive.end(),
                          [](std::byte v) { return v == std::byte{0}; }));
}

// Name ranges lie 0x800 bytes apart, the space of 128 names of 16 bytes. Each name is compared
// across all 16 bytes, so its zero padding is checked too.
TEST_F(REBUILT_SUITE, DefaultNamesRunFrom001To128UnderEveryBaseName) {
  const auto system = rebuild(Region::System, SYSTEM_BYTES);
  const char* bases[] = {"P1_", "P2_", "P3_", "TCP1_", "TCP2_", "USB1_"};
  const auto ranges = ThisModuleImage().index.ranges;
  ASSERT_EQ(ranges.size(), 6u);
  for (std::size_t r = 0; r < ranges.size(); ++r) {
    const std::size_t at = ranges[r].deviceAddress - ThisModuleImage().bases.system;
    EXPECT_EQ(at, FIRST_NAMES + 0x800 * r);
    for (int k : {0, 1, 127}) {
      char expected[16] = {};
      std::snprintf(expected, sizeof expected, "%s%03d", bases[r], k + 1);
      EXPECT_EQ(std::memcmp(system.data() + at + 16 * k, expected, 16), 0) << expected;
    }
  }
}

// The first counted entry starts at the first byte after the last System block's CRC, and holds
// the NUL-terminated text "Device".
TEST_F(REBUILT_SUITE, DefaultEntriesHoldTheirLabelTexts) {
  const auto system = rebuild(Region::System, SYSTEM_BYTES);
  const auto counted = ThisModuleImage().index.counted;
  ASSERT_FALSE(counted.empty());
  const CountedRow& device = counted.front();
  EXPECT_EQ(device.groupId, 0x60600000u);
  EXPECT_EQ(device.deviceAddress, ThisTargetLayout().system.back().end + 4) << "right after the System blocks";
  EXPECT_EQ(
      std::string(reinterpret_cast<const char*>(system.data() + device.deviceAddress - ThisModuleImage().bases.system)),
      "Device");
}

// Values are written at the payload start of the first, middle and last System blocks. After the
// refresh, every block must walk with a zero CRC residue and the values must still be there.
TEST_F(REBUILT_SUITE, MappedValuesAreCoveredByRefreshedCrcs) {
  const auto system = rebuild(Region::System, SYSTEM_BYTES);
  const TargetLayout& layout = ThisTargetLayout();
  const std::uint32_t base = ThisModuleImage().bases.system;
  for (const DefaultBlock* b :
       {&layout.system.front(), &layout.system[layout.system.size() / 2], &layout.system.back()})
    packed::store(system.data(), b->start - base + 16, 0xC0FFEE00u + b->blockId);
  ASSERT_TRUE(RefreshDefaultBlockCrcs(layout, Region::System, {system, base}));
  EXPECT_EQ(walk(system, Region::System), layout.system.back().end + 4 - base);
  EXPECT_EQ(packed::load<std::uint32_t>(system.data(), layout.system.front().start - base + 16),
            0xC0FFEE00u + 0xFFFA5001u);
}

// ModuleDefaults performs the same steps in order: check the image, fill the holder, then write
// and refresh each record. Writing before the holder is filled fails, and so does writing a
// 0x100-byte record, which is too small for the System blocks.
TEST_F(REBUILT_SUITE, ModuleDefaultsServeAConversionRecordByRecord) {
  ModuleDefaults defaults;
  std::vector<std::byte> record(SYSTEM_BYTES, std::byte{0});
  EXPECT_FALSE(defaults.WriteDefaultBlocks(Region::System, record, kStamp)) << "no holder filled yet";
  ASSERT_TRUE(defaults.EnsureImage());
  ASSERT_TRUE(defaults.FillHolder());
  for (const auto& [region, bytes] :
       {std::pair{Region::System, std::size_t{SYSTEM_BYTES}}, std::pair{Region::Archive, std::size_t{ARCHIVE_BYTES}},
        std::pair{Region::Network, kNetworkBytes}}) {
    record.assign(bytes, std::byte{0});
    ASSERT_TRUE(defaults.WriteDefaultBlocks(region, record, kStamp));
    const DefaultBlock& first = ThisTargetLayout().blocks(region).front();
    // Flips the first payload byte of the region's first block, which breaks its CRC until the
    // refresh.
    record[first.start - ThisModuleImage().bases.of(region) + 16] ^= std::byte{0x01};  // a mapped value
    ASSERT_TRUE(defaults.RefreshDefaultBlockCrcs(region, record));
    EXPECT_EQ(walk(record, region),
              ThisTargetLayout().blocks(region).back().end + 4 - ThisModuleImage().bases.of(region));
  }
  std::vector<std::byte> tooSmall(0x100);
  EXPECT_FALSE(defaults.WriteDefaultBlocks(Region::System, tooSmall, kStamp));
}

}  // namespace
}  // namespace tavrox::modules
