// The default image and its three index tables, on their own.
#include <fmt/format.h>

#include <cstring>
#include <map>

#include "modules/image/asset_map_image.h"
#include "tools/defaults_checks/defaults_check.h"

namespace tavrox::modules::check {

// Shared by all the checks' messages; 416 is written as 0x1A0.
std::string Hex(std::uint64_t value) { return fmt::format("0x{:X}", value); }

namespace {

// Group ids step by 0x100 because their low byte is the register number, so a range of
// kNamesPerRange groups runs from its first id to first id plus (kNamesPerRange - 1) * 0x100.
constexpr std::uint32_t kRangeSpan = (kNamesPerRange - 1) * 0x100;

// The sum is taken in 64 bits, so a 32-bit position near its top plus a length cannot wrap;
// position 0x100 with length 4 fits an image of 0x104 bytes but not one of 0x103.
bool fits(std::uint64_t position, std::uint64_t length, std::size_t size) { return position + length <= size; }

// The order must be strictly ascending, so two equal keys also fail; each bad neighbouring pair is
// reported on its own, and a table of zero or one row passes.
template <typename Row, typename Key>
void requireAscending(std::span<const Row> rows, Key key, const char* table, Findings& findings) {
  for (std::size_t i = 1; i < rows.size(); ++i)
    findings.require(key(rows[i - 1]) < key(rows[i]), "index-order", [&] {
      return fmt::format("table {} row {}: {} after {}", table, i, Hex(key(rows[i])), Hex(key(rows[i - 1])));
    });
}

// A table row names a whole group, so the register byte must be zero: 0x10101100 passes,
// 0x10101105 fails.
void requireGroupId(std::uint32_t id, const char* table, Findings& findings) {
  findings.require((id & 0xFFu) == 0, "index-group-id",
                   [&] { return fmt::format("table {}: {} has a register number", table, Hex(id)); });
}

}  // namespace

void CheckImageAndIndex(const GeneratedModuleDefaults& defaults, Findings& findings) {
  const ImageFault fault = CheckAssetMapImage(defaults.resource, defaults.image.identity);
  findings.require(fault == ImageFault::None, "image-frame", [&] { return std::string(ImageFaultText(fault)); });
  const std::size_t dataBytes = AssetMapData(defaults.resource).size();
  const AssetMapIndex& index = defaults.image.index;

  requireAscending(
      index.groups, [](const GroupRow& r) { return r.groupId; }, "A", findings);
  requireAscending(
      index.counted, [](const CountedRow& r) { return r.groupId; }, "B", findings);
  for (std::size_t i = 1; i < index.ranges.size(); ++i)
    findings.require(index.ranges[i - 1].lastGroupId < index.ranges[i].firstGroupId, "index-order",
                     [&] { return fmt::format("table C row {} overlaps the row before", i); });

  // Records which table first claimed each group id. It is filled from tables A and B before table
  // C is read, so each range can be checked against every group those two tables hold.
  std::map<std::uint32_t, char> owner;
  const auto own = [&](std::uint32_t id, char table) {
    // try_emplace keeps the first table, so a repeated id is reported with both the earlier table
    // and the current one.
    const auto [it, added] = owner.try_emplace(id, table);
    findings.require(added, "index-unique",
                     [&, it = it] { return fmt::format("{} in tables {} and {}", Hex(id), it->second, table); });
  };

  for (const GroupRow& r : index.groups) {
    requireGroupId(r.groupId, "A", findings);
    own(r.groupId, 'A');
    // The three set columns must be equally spaced and strictly increasing: position 0x10, one set
    // beyond 0x20 and two sets beyond 0x30 pass, while position 0x10 with one set beyond 0x10
    // fails.
    findings.require(r.oneSetBeyond > r.position && r.oneSetBeyond - r.position == r.twoSetsBeyond - r.oneSetBeyond,
                     "set-columns", [&] {
                       return fmt::format("table A {}: {}, {}, {}", Hex(r.groupId), Hex(r.twoSetsBeyond),
                                          Hex(r.oneSetBeyond), Hex(r.position));
                     });
    // Only the first word is bounded here; CheckLayout checks that a block's whole payload, read
    // from this position, stays inside the image.
    findings.require(fits(r.position, 4, dataBytes), "index-bounds", [&] {
      return fmt::format("table A {}: position {} outside the image", Hex(r.groupId), Hex(r.position));
    });
  }
  for (const CountedRow& r : index.counted) {
    requireGroupId(r.groupId, "B", findings);
    own(r.groupId, 'B');
    // Only the valueCount stored words must lie in the image, not all slots; 4ull keeps the
    // product in 64 bits.
    findings.require(r.valueCount >= 1 && r.valueCount <= r.slots && fits(r.position, 4ull * r.valueCount, dataBytes),
                     "index-bounds", [&] {
                       return fmt::format("table B {}: {} values in {} slots at {}", Hex(r.groupId), r.valueCount,
                                          r.slots, Hex(r.position));
                     });
  }
  for (const RangeRow& r : index.ranges) {
    requireGroupId(r.firstGroupId, "C", findings);
    findings.require(r.lastGroupId == r.firstGroupId + kRangeSpan, "index-group-id", [&] {
      return fmt::format("table C {}-{} is not a range of {} groups", Hex(r.firstGroupId), Hex(r.lastGroupId),
                         kNamesPerRange);
    });
    findings.require(r.reservedA == 4 && r.reservedB == 4, "index-group-id",
                     [&] { return fmt::format("table C {}: fixed columns not 4", Hex(r.firstGroupId)); });
    // Bounds are inclusive, so an A or B id equal to a range's first or last id also fails.
    for (const auto& [id, table] : owner)
      findings.require(id < r.firstGroupId || id > r.lastGroupId, "index-unique", [&, id = id, table = table] {
        return fmt::format("{} of table {} lies in table C range {}", Hex(id), table, Hex(r.firstGroupId));
      });
    // The name is not read when its field reaches past the image, hence the continue.
    if (!fits(r.position, kNameBytes, dataBytes)) {
      findings.fail("index-bounds", fmt::format("table C {}: base name outside the image", Hex(r.firstGroupId)));
      continue;
    }
    const auto* base = AssetMapData(defaults.resource).data() + r.position;
    // The search starts at byte 1, so a nul that is found is never at index 0, and end 0 below can
    // only mean no terminator.
    const void* nul = std::memchr(base + 1, 0, kNameBytes - 1);
    const std::size_t end = nul ? static_cast<std::size_t>(static_cast<const std::byte*>(nul) - base) : 0;
    // With the terminator at index end, at least four bytes, end through end + 3, must still fall
    // inside the kNameBytes field.
    findings.require(end != 0 && end + 3 < kNameBytes, "base-name", [&] {
      return fmt::format("table C {}: base name leaves no room for its number", Hex(r.firstGroupId));
    });
  }
}

}  // namespace tavrox::modules::check
