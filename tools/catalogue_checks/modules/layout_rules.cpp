/*
 * Rebuilds the default block layout from a set's Config records and compares it with a
 * LayoutExpectation, reporting each mismatch through Report. blocksOf groups consecutive Config
 * records by the upper 24 bits of their RegisterID into blocks of three images, chaining each
 * block's header after the previous block's CRC. checkDefaultLayout then checks the System blocks,
 * the run of zero-filled blocks, the Network and Archive regions and the byte and row totals.
 * Last, it walks the Collection records to place the label texts after the System blocks.
 */
#include "tools/catalogue_checks/modules/layout_rules.h"

#include <map>

#include "common/register_id.h"

namespace tavrox::check {
namespace {

constexpr std::uint32_t kBlockHeaderBytes = 16;
constexpr std::uint32_t kBlockCrcBytes = 4;
constexpr std::uint32_t kFirstBlock = 0x40;  // after the record's own 64-byte block header

// end begins 16 bytes after start and grows by 4 per record, so a 40-record group starting at 0x40
// ends at 0xF0, where its CRC sits.
struct Block {
  std::uint32_t start, end;  // record offsets of the header and of the CRC
  std::uint32_t group;       // RegisterID of the group's register 0
  std::uint32_t payload;
  bool zeroFilled;
};

// The slave devices' own values (Slave Device, categories 6-12) have no defaults.
bool zeroFilled(std::uint32_t group) {
  return managerOf(group) == 4 && classOf(group) == 0x0F && categoryOf(group) >= 6 && categoryOf(group) <= 12;
}

// Manager 5 goes to Network; manager 6 goes to Archive only when the set's shape has an archive
// image, otherwise to System like every other manager.
std::string image(std::uint32_t manager, bool archiveImage) {
  return manager == 5 ? "network" : manager == 6 && archiveImage ? "archive" : "system";
}

// One block per category group of each record image, in list order: each
// header 16 bytes before the group's first value, the CRC after its last.
std::map<std::string, std::vector<Block>> blocksOf(const SetLists& s, const std::string& where, Report& rep) {
  std::map<std::string, std::vector<Block>> blocks;
  for (const CatalogRecord& r : s.config) {
    const std::string name = image(managerOf(r.registerId()), s.shape.archiveImage);
    auto& list = blocks[name];
    // If a group appears again after another group, it starts a new block rather than extending
    // its earlier one.
    const std::uint32_t group = r.registerId() & 0xFFFFFF00u;
    if (list.empty() || list.back().group != group) {
      // Each header follows the previous CRC: after a block ending at 0xF0 the next starts at
      // 0xF4, and its first value must sit at 0x104.
      const std::uint32_t start = list.empty() ? kFirstBlock : list.back().end + kBlockCrcBytes;
      rep.require(where, r.valueOffset() == start + kBlockHeaderBytes,
                  name + " block of group " + hex(group) + " does not follow the block before it without a gap");
      list.push_back({start, start + kBlockHeaderBytes, group, 0, zeroFilled(group)});
    }
    list.back().payload += 4;
    list.back().end += 4;
  }
  return blocks;
}

// Expected start and end are image addresses, so base shifts the record offsets; a zero-filled
// block is expected to name source 0 instead of its group.
void compareRow(const std::string& where, const std::string& what, const Block& b, std::uint32_t base, std::uint32_t blockId,
                const BlockRow& want, Report& rep) {
  rep.equal(where, what + " start", hex(base + b.start), hex(want.start));
  rep.equal(where, what + " end", hex(base + b.end), hex(want.end));
  rep.equal(where, what + " block id", hex(blockId), hex(want.blockId));
  rep.equal(where, what + " payload", b.payload, want.payload);
  rep.equal(where, what + " source", hex(b.zeroFilled ? 0 : b.group), hex(want.source));
}

// Uses base 0, so these expected rows are record offsets; block ids count up from firstId, one per
// block.
void compareRegion(const std::string& where, const std::string& name, const std::vector<Block>& blocks, std::uint32_t firstId,
                   const std::vector<BlockRow>& want, std::uint32_t end, Report& rep) {
  rep.equal(where, name + " blocks", blocks.size(), want.size());
  for (std::size_t i = 0; i < blocks.size() && i < want.size(); ++i)
    compareRow(where, name + " block " + std::to_string(i + 1), blocks[i], 0, firstId + static_cast<std::uint32_t>(i), want[i], rep);
  rep.equal(where, name + " blocks end", hex(blocks.empty() ? 0 : blocks.back().end + kBlockCrcBytes), hex(end));
}

}  // namespace

void checkDefaultLayout(const SetLists& s, const LayoutExpectation& e, Report& rep) {
  const std::string where = s.name() + " default layout";
  auto blocks = blocksOf(s, where, rep);
  // std::map keeps references valid when the later lookups insert the network and archive keys, so
  // system stays usable; a missing image gives an empty list.
  const std::vector<Block>& system = blocks["system"];

  rep.equal(where, "System blocks", system.size(), std::size_t{e.systemBlocks});
  rep.equal(where, "System blocks end", hex(system.empty() ? 0 : system.back().end + kBlockCrcBytes), hex(e.systemEnd));
  // Rows are 1-based and the block id is 0xFFFA5000 plus the row, so row 424 expects 0xFFFA51A8.
  for (const auto& [row, want] : e.systemRows)
    if (row >= 1 && row <= system.size())
      compareRow(where, "System block " + std::to_string(row), system[row - 1], e.systemBase, 0xFFFA5000u + row, want, rep);
    else
      rep.fail(where, "no System block " + std::to_string(row));

  // the zero-filled blocks: one run of seven runs of 20, between two named groups
  std::vector<std::size_t> zeros;
  for (std::size_t i = 0; i < system.size(); ++i)
    if (system[i].zeroFilled) zeros.push_back(i);
  rep.equal(where, "zero-filled System blocks", zeros.size(), std::size_t{140});
  // The run is checked only when the count is right and a block lies on each side, so the
  // neighbours read below exist; a span of 140 then means the indices are contiguous.
  if (zeros.size() == 140 && zeros.front() > 0 && zeros.back() + 1 < system.size()) {
    rep.equal(where, "first zero-filled block", zeros.front() + 1, std::size_t{e.zeroFilledFirstRow});
    rep.equal(where, "zero-filled blocks in one run", zeros.back() - zeros.front() + 1, std::size_t{140});
    rep.equal(where, "group before the zero-filled run", hex(system[zeros.front() - 1].group), hex(e.zeroFilledAfterGroup));
    rep.equal(where, "group after the zero-filled run", hex(system[zeros.back() + 1].group), hex(e.zeroFilledBeforeGroup));
    // The kth zero-filled block belongs to run k / 20 of the seven payloads; only the first
    // mismatch is reported.
    for (std::size_t k = 0; k < 140; ++k)
      if (system[zeros[k]].payload != e.zeroFilledPayloads[k / 20]) {
        rep.fail(where, "zero-filled block " + std::to_string(zeros[k] + 1) + " has a payload of " +
                            std::to_string(system[zeros[k]].payload) + " bytes, its run " + std::to_string(e.zeroFilledPayloads[k / 20]));
        break;
      }
  }

  compareRegion(where, "Network", blocks["network"], 0xFFFC5001u, e.networkBlocks, e.networkEnd, rep);
  compareRegion(where, "Archive", blocks["archive"], 0xFFFE5001u, e.archiveBlocks, e.archiveEnd, rep);

  // holder sums every payload of all images; only blocks that are not zero-filled count as
  // sourced, one index row each.
  std::uint32_t holder = 0, sourced = 0, sourcedBytes = 0;
  for (const auto& [name, list] : blocks)
    for (const Block& b : list) {
      holder += b.payload;
      if (!b.zeroFilled) {
        ++sourced;
        sourcedBytes += b.payload;
      }
    }
  rep.equal(where, "default holder bytes", holder, e.holderBytes);
  rep.equal(where, "index rows of the groups (table A)", sourced, e.indexRowsA);

  // label texts: counted default entries, and the master data prefixes as
  // ranges of 128 names of 16 bytes each
  std::uint32_t entries = 0, names = 0, entryBytes = 0;
  for (std::size_t i = 0; i < s.collection.size(); ++i) {
    const CatalogRecord& r = s.collection[i];
    // The low 12 bits of the attributes less 0x400 give the text length: 0x410 gives 16 bytes.
    const std::uint32_t length = (r.attributes() & 0xFFFu) - 0x400u;
    if (i == 0) {
      // Label texts begin where the System blocks end, so systemBase plus this offset is the first
      // default entry.
      rep.equal(where, "first label text", hex(r.valueOffset()), hex(e.systemEnd));
      rep.equal(where, "first default entry", hex(e.systemBase + r.valueOffset()), hex(e.firstEntryAddress));
    }
    // Each class-0x07 range of 128 names of 16 bytes must sit 0x800 bytes after the previous one,
    // counting from firstNamesAddress.
    if (classOf(r.registerId()) == 0x07) {
      rep.equal(where, "default names of " + std::string(r.tagId()), hex(e.systemBase + r.valueOffset()),
                hex(e.firstNamesAddress + 0x800 * names));
      rep.equal(where, "default names of " + std::string(r.tagId()) + " bytes", length, 128u * 16u);
      ++names;
    } else {
      ++entries;
      entryBytes += length;
    }
  }
  rep.equal(where, "index rows of the counted entries (table B)", entries, e.indexRowsB);
  rep.equal(where, "index rows of the name ranges (table C)", names, e.indexRowsC);
  // every default the image must hold fits in its data: the sourced block
  // payloads, the counted entries and the base names
  rep.require(where, sourcedBytes + entryBytes + names * 16 <= e.imageDataLength,
              "the defaults take " + std::to_string(sourcedBytes + entryBytes + names * 16) +
                  " bytes, more than the image's " + std::to_string(e.imageDataLength));
}

}  // namespace tavrox::check
