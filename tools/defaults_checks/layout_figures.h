#pragma once
// The stated figures of the two target layouts, checked once a module's
// defaults come from its own module set (the built-in sets that stand in
// before then have other sizes).
#include <cstdint>
#include <span>
#include <string_view>

#include "tools/defaults_checks/defaults_check.h"

namespace tavrox::modules::check {

struct BlockFigure {
  std::uint32_t row;    // 1-based, in address order
  std::uint32_t start;  // System: device address; Network, Archive: offset in the record
  std::uint32_t end;
  std::uint32_t blockId;
  std::uint32_t sourceGroup;  // kZeroFilled for zeros
};

struct LayoutFigures {
  std::string_view name;  // "A-G1", "C-G2"
  float build;
  std::uint32_t imageSize;
  RegionBases bases;
  RecordSizes records;  // the smallest records the layout is written into
  std::uint32_t systemBlocks;
  std::uint32_t networkBlocks;
  std::uint32_t archiveBlocks;
  std::uint32_t systemBlocksEnd;  // record offset after the last System block
  std::uint32_t archiveBlocksEnd;
  std::uint32_t holderSize;
  std::uint32_t groupRows;
  std::uint32_t countedRows;
  std::uint32_t rangeRows;
  std::uint32_t firstNames;  // device address of the first range's names
  std::span<const BlockFigure> systemRows;
  std::span<const BlockFigure> networkRows;
  std::span<const BlockFigure> archiveRows;
  std::span<const GroupRow> groupRowsStated;      // rows of table A as stated
  std::span<const CountedRow> countedRowsStated;  // rows of table B as stated
};

// The figures of a layout by name; null for an unknown name.
[[nodiscard]] const LayoutFigures* FindLayoutFigures(std::string_view name) noexcept;

// Rules also named "figure": the run of zero-filled System blocks (seven
// runs of 20 between the blocks of groups 0x40F14200 and 0x41001200), the
// identification entries (10 slots, 2 or 3 values), the name ranges and
// their base names, and the stated lookups.
void CheckLayoutFigures(const GeneratedModuleDefaults& defaults, const LayoutFigures& figures, Findings& findings);

}  // namespace tavrox::modules::check
