#include <array>
#include <cstdint>

#include "catalogue/data/generator/list_builders.h"

namespace tavrox::gen {

TableBytes buildPlaceholderList(ListKind kind, BuiltinSet set) {
  // Entry counts of the built-in firmware and target sets, in ListKind order.
  constexpr std::array<std::array<std::uint32_t, 2>, kListKindCount> counts{{
      {259, 276}, {29, 29}, {57, 70}, {17663, 17778}, {1392, 1740}, {89, 98},
      {19042, 19614}, {880, 880}, {86, 87}, {733, 775}, {27, 27}}};
  TableBytes table;
  table.count = counts[static_cast<std::size_t>(kind)][static_cast<std::size_t>(set)];
  table.entries.assign(std::size_t{table.count} * listKindInfo(kind).entryBytes, 0);
  return table;
}

}  // namespace tavrox::gen
