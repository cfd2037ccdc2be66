// Records rebuilt from the defaults with the modules' own code, walked
// block by block as a reader of the record would.
#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/crc32.h"
#include "modules/image/asset_map_image.h"
#include "modules/layout/default_blocks.h"
#include "tools/defaults_checks/defaults_check.h"

namespace tavrox::modules::check {
namespace {

// Date and time stamped into every block header: WriteDefaultBlocks gets this pair and walkBlocks
// demands the same pair back, so any fixed value works as long as both use it.
constexpr BlockStamp kStamp{0x07E5031Cu, 0x09050700u};

// Picks the size the caller gives for a region's record; System leaves the switch and takes the
// final return.
std::uint32_t sizeOf(const RecordSizes& sizes, Region region) {
  switch (region) {
    case Region::Network: return sizes.network;
    case Region::Archive: return sizes.archive;
    case Region::System: break;
  }
  return sizes.system;
}

// Bytes from the record's base that the layout writes into.
std::uint64_t extent(const GeneratedModuleDefaults& defaults, Region region) {
  const std::uint32_t base = defaults.image.bases.of(region);
  const auto blocks = defaults.layout.blocks(region);
  std::uint64_t end =
      blocks.empty() ? kRecordBlockHeaderBytes : std::uint64_t{blocks.back().end} + kBlockCrcBytes - base;
  if (region != Region::System) return end;
  for (const CountedRow& e : defaults.image.index.counted)
    end = std::max<std::uint64_t>(end, std::uint64_t{e.deviceAddress} + 4ull * e.slots - base);
  for (const RangeRow& r : defaults.image.index.ranges)
    end = std::max<std::uint64_t>(end, std::uint64_t{r.deviceAddress} + kNamesPerRange * kNameBytes - base);
  return end;
}

std::string_view regionName(Region region) {
  return region == Region::System ? "System" : region == Region::Network ? "Network" : "Archive";
}

// A zeroed copy of one record at device address base_, with a parallel mask of the bytes a check
// has claimed through take. After the checks, strayByte finds anything the writer put down that no
// block, entry or name accounts for.
class RebuiltRecord {
 public:
  RebuiltRecord(std::size_t size, std::uint32_t base)
      : bytes_(size, std::byte{0}), covered_(size, false), base_(base) {}

  RecordImage image() { return {bytes_, base_}; }
  std::span<const std::byte> bytes() const { return bytes_; }

  // The bytes at a device address, marked as written by the layout; empty when outside.
  std::span<const std::byte> take(std::uint64_t address, std::uint64_t length) {
    // address >= base_ is tested first, so the subtraction cannot wrap. Example: base 0x1000, size
    // 0x100, take(0x10F0, 0x20) gives 0xF0 + 0x20 = 0x110 > 0x100, so the result is empty and
    // nothing is marked.
    if (address < base_ || address - base_ + length > bytes_.size()) return {};
    const std::size_t at = static_cast<std::size_t>(address - base_);
    // Bytes are marked before any comparison, so a block or entry whose contents are wrong is
    // reported by its own check and not again as stray.
    std::fill_n(covered_.begin() + static_cast<std::ptrdiff_t>(at), length, true);
    return std::span<const std::byte>(bytes_).subspan(at, static_cast<std::size_t>(length));
  }

  // Offset of the first byte the layout did not write and that is not zero.
  std::optional<std::size_t> strayByte() const {
    for (std::size_t i = 0; i < bytes_.size(); ++i)
      if (!covered_[i] && bytes_[i] != std::byte{0}) return i;
    return std::nullopt;
  }

 private:
  std::vector<std::byte> bytes_;
  std::vector<bool> covered_;
  std::uint32_t base_;
};

// Headers are read from the rebuilt bytes at a running address that starts after the record
// header, not at the layout's start fields. Each header's own payload length sets how much is
// taken and where the next header must be. The walk stops at the first unsound block, because
// every later address depends on it.
void walkBlocks(const GeneratedModuleDefaults& defaults, Region region, std::span<const std::byte> holder,
                RebuiltRecord& record, Findings& findings) {
  const std::uint32_t base = defaults.image.bases.of(region);
  std::uint64_t address = base + kRecordBlockHeaderBytes;
  for (const DefaultBlock& b : defaults.layout.blocks(region)) {
    const auto header = ReadImageBlockHeader(record.bytes(), static_cast<std::size_t>(address - base));
    // With no readable header the length is 0, so only header and CRC are taken and the block is
    // then judged unsound.
    const std::uint32_t length = header ? header->payloadLength : 0;
    const auto block = record.take(address, std::uint64_t{kImageBlockHeaderBytes} + length + kBlockCrcBytes);
    // The CRC test runs over header, payload and the stored CRC together and expects zero.
    const bool sound = header && !block.empty() && header->blockId == b.blockId && length == b.payloadLength() &&
                       header->date == kStamp.date && header->time == kStamp.time && Crc32::compute(block) == 0;
    if (!sound) {
      findings.fail("rebuild", fmt::format("{} record: no sound block {} at offset {}", regionName(region),
                                           Hex(b.blockId), Hex(address - base)));
      return;
    }
    const auto payload = block.subspan(kImageBlockHeaderBytes, length);
    // The payload must equal the holder's bytes at the block's holderOffset, and a block whose
    // source is kZeroFilled must also be all zeros.
    const bool filled = b.holderOffset + std::uint64_t{length} <= holder.size() &&
                        std::equal(payload.begin(), payload.end(), holder.begin() + b.holderOffset);
    const bool zeros = b.sourceGroup != kZeroFilled ||
                       std::all_of(payload.begin(), payload.end(), [](std::byte v) { return v == std::byte{0}; });
    findings.require(filled && zeros, "rebuild", [&] {
      return fmt::format("{} block {}: payload is not its defaults", regionName(region), Hex(b.blockId));
    });
    // The next header is expected right after this CRC, so any gap between blocks makes the next
    // read fail as no sound block.
    address += std::uint64_t{kImageBlockHeaderBytes} + length + kBlockCrcBytes;
  }
}

// Only valueCount words of each counted entry are claimed, so nonzero bytes in its remaining slots
// surface later as stray. Each name range must hold kNamesPerRange names built from the asset
// map's base name.
void checkEntriesAndNames(const GeneratedModuleDefaults& defaults, const AssetMap& assetMap, RebuiltRecord& record,
                          Findings& findings) {
  for (const CountedRow& e : defaults.image.index.counted) {
    const auto written = record.take(e.deviceAddress, 4ull * e.valueCount);
    const auto values = assetMap.DefaultBytes(e.groupId, 4ull * e.valueCount);
    findings.require(!written.empty() && !values.empty() && std::equal(written.begin(), written.end(), values.begin()),
                     "rebuild", [&] { return fmt::format("default entry {} not written", Hex(e.groupId)); });
  }
  for (const RangeRow& r : defaults.image.index.ranges) {
    const auto base = assetMap.DefaultBytes(r.firstGroupId, kNameBytes);
    if (base.empty()) continue;  // reported as index-bounds
    std::string text(reinterpret_cast<const char*>(base.data()), kNameBytes);
    // The base name is cut at its first NUL; c_str supplies one after the kNameBytes characters,
    // so strlen never runs past the copy.
    text.resize(std::strlen(text.c_str()));
    for (std::uint32_t k = 0; k < kNamesPerRange; ++k) {
      std::array<char, kNameBytes> expected{};
      // Names number from 1 with three digits, e.g. base "Ch" and k = 0 give "Ch001". The name is
      // cut to kNameBytes and padded with zeros by expected.
      const std::string name = fmt::format("{}{:03}", text, k + 1);
      std::memcpy(expected.data(), name.data(), std::min<std::size_t>(name.size(), kNameBytes));
      const auto written = record.take(std::uint64_t{r.deviceAddress} + std::uint64_t{k} * kNameBytes, kNameBytes);
      findings.require(!written.empty() && std::memcmp(written.data(), expected.data(), kNameBytes) == 0, "rebuild",
                       [&] { return fmt::format("default name {} of {} not written", name, Hex(r.firstGroupId)); });
    }
  }
}

}  // namespace

// The holder is filled once from the asset map and shared by all three regions. Each record is
// then written with kStamp and walked, System also has its entries and names checked, and finally
// every record is scanned for stray bytes.
void CheckRebuiltRecords(const GeneratedModuleDefaults& defaults, const RecordSizes* sizes, Findings& findings) {
  const AssetMap assetMap(AssetMapData(defaults.resource), defaults.image.index);
  std::vector<std::byte> holder(defaults.layout.holderSize, std::byte{0});
  findings.require(FillDefaultHolder(defaults.layout, assetMap, holder), "rebuild",
                   [] { return std::string("the default holder could not be filled"); });

  for (Region region : {Region::System, Region::Network, Region::Archive}) {
    const std::uint64_t needed = extent(defaults, region);
    // Without given sizes the record is exactly as long as the defaults need.
    std::uint64_t size = needed;
    if (sizes != nullptr) {
      size = sizeOf(*sizes, region);
      findings.require(needed <= size, "record-fit", [&] {
        return fmt::format("{} defaults reach offset {}; the record holds {} bytes", regionName(region), Hex(needed),
                           size);
      });
      // After a record-fit failure the record still grows to needed, so the rebuild checks run
      // over the whole layout.
      size = std::max(size, needed);
    }
    RebuiltRecord record(static_cast<std::size_t>(size), defaults.image.bases.of(region));
    findings.require(WriteDefaultBlocks(defaults.layout, region, holder, assetMap, record.image(), kStamp), "rebuild",
                     [&] { return fmt::format("{} defaults not written whole", regionName(region)); });
    walkBlocks(defaults, region, holder, record, findings);
    if (region == Region::System) checkEntriesAndNames(defaults, assetMap, record, findings);
    const auto stray = record.strayByte();
    findings.require(!stray, "rebuild", [&] {
      return fmt::format("{} record: byte at offset {} written outside blocks, entries and names", regionName(region),
                         Hex(*stray));
    });
  }
}

// The rebuilt-record check runs last, after the image, index, layout and list checks.
void CheckModuleDefaults(const GeneratedModuleDefaults& defaults, const gen::SetLayoutFacts& facts,
                         std::span<const CatalogRecord> config, std::span<const CatalogRecord> collection,
                         const RecordSizes* sizes, Findings& findings) {
  CheckImageAndIndex(defaults, findings);
  CheckLayout(defaults, findings);
  CheckAgainstLists(defaults, facts, config, collection, findings);
  CheckRebuiltRecords(defaults, sizes, findings);
}

}  // namespace tavrox::modules::check
