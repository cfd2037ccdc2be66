#include "modules/image/asset_map_index.h"

namespace tavrox::modules {
namespace {

// The index's binary search: lo and hi are unsigned and the search fails,
// rather than wrapping, when it would move below row 0. `order` is negative
// when the row lies below the key, 0 on a match, positive above it.
template <typename Row, typename Order>
std::optional<std::size_t> search(std::span<const Row> rows, Order order) noexcept {
  if (rows.empty()) return std::nullopt;
  std::size_t lo = 0;
  std::size_t hi = rows.size() - 1;
  while (lo <= hi) {
    const std::size_t mid = (lo + hi) / 2;
    const int o = order(rows[mid]);
    if (o == 0) return mid;
    if (o < 0) {
      lo = mid + 1;
    } else {
      if (mid == 0 || hi == 0) return std::nullopt;
      hi = mid - 1;
    }
  }
  return std::nullopt;
}

int compare(std::uint32_t rowValue, std::uint32_t key) noexcept {
  return rowValue < key ? -1 : rowValue == key ? 0 : 1;
}

}  // namespace

std::optional<std::size_t> FindGroupRow(std::span<const GroupRow> rows, std::uint32_t key) noexcept {
  return search(rows, [key](const GroupRow& r) { return compare(r.groupId, key); });
}

std::optional<std::size_t> FindCountedRow(std::span<const CountedRow> rows, std::uint32_t key) noexcept {
  return search(rows, [key](const CountedRow& r) { return compare(r.groupId, key); });
}

std::optional<std::size_t> FindRangeRow(std::span<const RangeRow> rows, std::uint32_t key) noexcept {
  return search(rows, [key](const RangeRow& r) {
    if (r.lastGroupId < key) return -1;
    return r.firstGroupId <= key ? 0 : 1;
  });
}

std::optional<std::uint32_t> FindGroupPosition(const AssetMapIndex& index, std::uint32_t id) noexcept {
  const std::uint32_t key = id & 0xFFFFFF00u;
  if (const auto row = FindGroupRow(index.groups, key)) return index.groups[*row].position;
  if (const auto row = FindCountedRow(index.counted, key)) return index.counted[*row].position;
  if (const auto row = FindRangeRow(index.ranges, key)) return index.ranges[*row].position;
  return std::nullopt;
}

}  // namespace tavrox::modules
