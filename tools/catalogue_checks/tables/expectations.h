#pragma once
// What the built-in tables must hold, kept apart from the description that
// produces them so that data and expectations cannot drift together.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "common/list_kind.h"

namespace tavrox::check {

enum class Sets : std::uint8_t { Firmware, Target, Both };

struct ImageExpectation {
  std::string_view name;
  std::uint32_t registers;
  std::uint32_t groups;
  std::uint32_t lastOffset;
};

struct ConfigExpectation {
  std::array<std::uint32_t, 9> perManager;  // managers 1 to 9
  std::uint32_t groups;
  std::uint32_t indexGroups;
  std::uint32_t registerIdFalls;
  std::uint32_t groupIdEqual;
  std::map<std::uint32_t, std::uint32_t> flags;  // ModbusFlags value -> records
  std::array<ImageExpectation, 3> images;
};

struct RefExpectation {
  std::array<std::uint32_t, 9> perManager;
  std::uint32_t groups;
  std::uint32_t indexGroups;
  std::uint32_t groupIdEqual;
  std::uint32_t auxiliaryNonZero;
  std::map<std::uint32_t, std::uint32_t> flags;
  std::array<std::uint32_t, 5> kinds;  // data kinds 0 to 4
  std::uint32_t loaderAdmits;
  std::uint32_t loaderAdmitsReadOnly;
};

struct SetExpectation {
  std::string_view name;  // table file prefix
  std::array<std::uint32_t, kListKindCount> counts;  // ListKind order
  ConfigExpectation config;
  RefExpectation ref;
  std::uint32_t inputBlocks;
  std::uint32_t collectionFirstOffset;
  std::uint32_t collectionEnd;
  std::uint32_t collectionGroupIdEqual;
};

// One field-by-field row. Empty optionals are not compared.
struct RowExpectation {
  Sets sets;
  ListKind list;
  std::string_view tagId;
  std::optional<std::uint32_t> registerId = {};
  std::optional<std::uint32_t> groupId = {};
  std::optional<std::string_view> manager = {};
  std::optional<std::string_view> className = {};
  std::optional<std::uint32_t> instance = {};
  std::optional<std::string_view> map = {};
  std::optional<std::string_view> registerName = {};
  std::optional<std::uint32_t> attributes = {};
  std::optional<std::uint32_t> valueOffset = {};
  std::optional<std::uint32_t> slaveMapping = {};
  std::optional<std::uint32_t> modbusFlags = {};
  std::optional<std::array<float, 3>> limits = {};
  std::optional<std::uint32_t> auxiliaryFlags = {};
  std::optional<int> position = {};  // 0: first record, -1: last counted record
};

// A pair of records that must stand next to each other, the first before the second.
struct AdjacentExpectation {
  ListKind list;
  std::string_view first;
  std::string_view second;
};

// Config categories whose GroupID departs from RegisterID, and how.
struct GroupIdRule {
  std::uint32_t manager;
  std::uint32_t classNumber;
  std::uint32_t category;
  std::optional<std::uint32_t> groupClass;  // class field of every GroupID
  std::optional<std::uint32_t> groupCategory;
  bool registersRenumbered;
  Sets sets;
};

struct SetDifferenceExpectation {
  std::uint32_t configAdded;
  std::uint32_t configRemoved;
  std::uint32_t configRenumbered;
  std::uint32_t configOffsetsKept;    // System records whose offset is unchanged
  std::uint32_t configOffsetsMoved;
  std::uint32_t configValueDiffs;     // common records differing in value fields
  std::uint32_t refShared;
  std::uint32_t refFirmwareOnly;
  std::uint32_t refTargetOnly;
  std::uint32_t refRenumbered;
  std::uint32_t refAttributesChanged;
  std::uint32_t refFlagsChanged;
};

// ModbusFlags of every Ref category: the owner is the class text, or the
// manager text for a category of a "Manager Class". Where the value depends on
// the instance, `otherFlags` holds for the instances outside first..last.
struct RefCategoryFlags {
  std::string_view owner;
  std::string_view map;
  std::uint32_t flags;
  std::uint32_t firstInstance = 0;  // 0: every instance carries `flags`
  std::uint32_t lastInstance = 0;
  std::uint32_t otherFlags = 0;
  Sets sets = Sets::Both;
};

struct KindTotals {
  std::array<std::uint32_t, 5> kinds;  // over the five record lists of both sets
  std::vector<std::uint32_t> auxiliaryValues;      // every AuxiliaryFlags value that occurs, ascending
  std::vector<std::int32_t> slaveSecondRegisterSteps;  // second slave register minus first, every step that occurs
};

// The register hierarchy: every class of every manager with its categories.
struct CategoryExpectation {
  std::uint32_t number;
  std::string_view map;
  bool config;                       // a Config category, else a Ref one
  std::uint32_t registersFirmware;   // registers per instance of a Config category
  std::uint32_t registersTarget;
};

struct ClassExpectation {
  std::uint32_t manager;
  std::uint32_t number;
  std::string_view code;
  std::string_view text;
  std::uint32_t instancesFirmware;  // 0: the Manager Class or a label class
  std::uint32_t instancesTarget;
  std::vector<CategoryExpectation> categories;  // none for a label class
};

const std::array<SetExpectation, 2>& setExpectations();  // firmware, target
const std::vector<ClassExpectation>& hierarchyExpectations();
const std::vector<RowExpectation>& rowExpectations();
const std::vector<AdjacentExpectation>& adjacentExpectations();
const std::vector<GroupIdRule>& configGroupIdRules();
const SetDifferenceExpectation& setDifferences();
const KindTotals& kindTotals();
const std::vector<RefCategoryFlags>& refCategoryFlags();

// Texts of the hierarchy.
inline constexpr std::array<std::string_view, 9> kManagerCodes{"MM", "FC", "RM", "PM", "NM", "AM", "CM", "DM", "LM"};
inline constexpr std::array<std::string_view, 9> kManagerTexts{
    "Mail Manager",     "Flow Computer",   "Real Time Manager",  "Protocol Manager", "Network Manager",
    "Archive Manager",  "Conversion Manager", "Display Manager", "Logic Manager"};

}  // namespace tavrox::check
