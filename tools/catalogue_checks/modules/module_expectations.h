#pragma once
// What the sets of the firmware register modules must hold: the counts of
// their lists, how each differs from the set it derives from, telling rows,
// and the default block layouts their Config and Collection lists make.
// Kept apart from the description, as the built-in sets' expectations are.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "tools/catalogue_checks/tables/expectations.h"
#include "tools/catalogue_checks/tables/record_rules.h"

namespace tavrox::check {

// A record list against the base set's list of the same kind, records
// matched by TagID (a label text's tag without the register word some builds
// end it with). `changed` counts shared records that differ in anything but
// ValueOffset and that word; `groupIdChanged` those among them with another
// GroupID.
struct ListDifference {
  ListKind kind;
  std::uint32_t added, removed, changed, groupIdChanged = 0;
};

// A small list against the base set's: Command entries matched by code,
// Override entries by GroupID, NotLegalRelevantCollection ids by id.
struct SmallListDifference {
  ListKind kind;
  std::uint32_t added, removed, renamed;
};

// One default block: device addresses of its header and CRC, its id, its
// payload length and the group whose defaults fill it (0: zero-filled).
struct BlockRow {
  std::uint32_t start, end, blockId, payload, source;
};

struct LayoutExpectation {
  std::uint32_t systemBase, archiveBase, networkBase;
  std::uint32_t systemBlocks;
  std::uint32_t systemEnd;  // record offset after the last System block's CRC
  std::vector<std::pair<std::uint32_t, BlockRow>> systemRows;  // row number (from 1), row
  std::uint32_t zeroFilledFirstRow;
  std::array<std::uint32_t, 7> zeroFilledPayloads;  // seven runs of 20 blocks
  std::uint32_t zeroFilledAfterGroup, zeroFilledBeforeGroup;
  std::vector<BlockRow> networkBlocks;  // addresses as record offsets
  std::uint32_t networkEnd;
  std::vector<BlockRow> archiveBlocks;
  std::uint32_t archiveEnd;
  std::uint32_t holderBytes;
  std::uint32_t indexRowsA, indexRowsB, indexRowsC;
  std::uint32_t firstEntryAddress;  // device address of the first counted default entry
  std::uint32_t firstNamesAddress;  // device address of the first range of default names; 0x800 apart
  std::uint32_t imageDataLength;    // the default image's data, which must hold every default
};

struct ModuleSetExpectation {
  std::string_view set;
  std::string_view base;
  std::string_view module;  // the module file the set is embedded in
  ListCounts counts;
  SetShape shape;
  PartitionCounts partition;
  std::vector<ListDifference> differences;
  std::vector<SmallListDifference> smallDifferences;  // kinds not named: equal to the base set's
  std::vector<RowExpectation> rows;  // `sets` is not consulted
  std::optional<LayoutExpectation> layout;
  // A set whose every list but Config this set's equals byte for byte, and
  // whose Config list it matches record for record in all but value fields.
  std::string_view sameButConfigAs;
};

const std::vector<ModuleSetExpectation>& moduleSetExpectations();

}  // namespace tavrox::check
