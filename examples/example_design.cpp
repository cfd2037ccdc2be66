/*
 * Builds sample design files from a loaded register catalogue. Each entry point sorts the
 * catalogue's rows into kinds with the predicates below, plans PlannedGroup entries with names,
 * starting addresses, data types and rows, and hands the plan to writeDesign, which stores every
 * group in one transaction. createExampleDesign spreads groups round robin over the managers and
 * adds measurement, label, command and archive groups; createGeneratedDesign fills a requested
 * number of groups at an even stride; createMovedDesign mixes registers another catalogue lacks
 * with ones it shares.
 */
#include "examples/example_design.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "app/model/catalogue/catalogue_library.h"
#include "app/model/catalogue/catalogue_table.h"
#include "app/model/catalogue/register_insertion.h"
#include "app/model/catalogue/retarget.h"
#include "app/model/design/design_database.h"
#include "app/model/design/register_units.h"
#include "app/model/registers/firmware_version.h"
#include "app/model/registers/register_attributes.h"
#include "app/model/registers/units.h"
#include "app/model/settings/settings_file.h"
#include "common/catalog_record.h"
#include "common/register_id.h"

namespace tolvane::example {
namespace {

constexpr std::size_t kRegistersPerGroup = 6;
constexpr std::size_t kCatalogueGroups = 10;
constexpr std::size_t kArchiveRegisters = 4;
constexpr std::size_t kMeasurements = 8;
constexpr std::size_t kRateMeasurements = 2;
constexpr std::int64_t kFirstAddress = 1000;
constexpr std::int64_t kHighestAddress = 0xFFFF;

// Bits of the catalogue's Modbus flags that place a static register in its group.
constexpr std::uint32_t kGroupFieldBits = 0x1FF00000u;

// Rows are told apart by the manager that tavrox::managerOf reads from the RegisterID: 0xE for
// commands, 0xF for archive registers.
bool isCommand(const CatalogueRow& row) { return tavrox::managerOf(row.registerId) == 0xE; }
bool isArchive(const CatalogueRow& row) { return tavrox::managerOf(row.registerId) == 0xF; }
bool isText(std::uint32_t attributes) { return RegisterAttributes(attributes).isText(); }
bool isNumber(const CatalogueRow& row) {
  // Only tagged rows whose data kind is at or below Float in the enum's order count as numbers.
  return !row.tagId.empty() && RegisterAttributes(row.attributes).dataKind() <= tavrox::DataKind::Float;
}
// Elements of a text register: an array of that many rows, one row when 0.
std::uint32_t elementCount(std::uint32_t attributes) { return RegisterAttributes(attributes).textElements(); }

// One group to write; rows point into the CatalogueTable, which must outlive the plan.
struct PlannedGroup {
  std::string name;
  std::int64_t startingAddress = 0;
  std::int32_t dataType = 0;
  std::vector<const CatalogueRow*> rows;
};

std::string trimmed(std::string_view text) { return std::string(trimBlanksAndControls(text)); }

// Registers whose unit category has units, each category once; the ones
// with a rate first.
std::vector<const CatalogueRow*> pickMeasurements(const CatalogueTable& catalogue, const SettingsFile& settings) {
  std::vector<const CatalogueRow*> picked;
  std::set<std::uint32_t> categories;
  // Two passes, rate registers first. The limit is on the whole pick, so the rate pass stops at
  // kRateMeasurements and the second pass fills up to kMeasurements, for example 2 rates and 6
  // others. The category set is shared, so a category taken for a rate is not taken again.
  for (const bool rates : {true, false}) {
    for (const CatalogueRow& row : catalogue.registerRows()) {
      if (picked.size() >= (rates ? kRateMeasurements : kMeasurements)) break;
      if (!isNumber(row) || isCommand(row) || isArchive(row)) continue;
      // Category and rate come from the attributes applyInputCategory returns for the settings,
      // not from the raw row.
      const std::uint32_t attributes = applyInputCategory(row.tagId, row.className, row.instance, row.attributes,
                                                          settings, catalogue.isOlderFirmware());
      const std::uint32_t category = RegisterAttributes(attributes).category();
      if (category == 0 || category >= kUnitCategoryCount || categories.contains(category)) continue;
      if (RegisterAttributes(attributes).isRate() != rates) continue;
      // A register is picked only when the low 16 bits of its category's DefaultUnitConfig give a
      // non-empty units text.
      const auto unitConfig = static_cast<std::uint16_t>(DefaultUnitConfig[category] & 0xFFFF);
      if (GetUnitsText(RegisterAttributes(attributes).word(), unitConfig).empty()) continue;
      categories.insert(category);
      picked.push_back(&row);
    }
  }
  return picked;
}

// A text array, and a plain text register beside it.
std::vector<const CatalogueRow*> pickLabels(const CatalogueTable& catalogue) {
  const CatalogueRow* array = nullptr;
  const CatalogueRow* plain = nullptr;
  // Keeps the first text row with more than one element and the first with exactly one; the array
  // goes first and either may be absent.
  for (const CatalogueRow& row : catalogue.registerRows()) {
    if (row.tagId.empty() || !isText(row.attributes) || isCommand(row) || isArchive(row)) continue;
    if (array == nullptr && elementCount(row.attributes) > 1) array = &row;
    if (plain == nullptr && elementCount(row.attributes) == 1) plain = &row;
  }
  std::vector<const CatalogueRow*> picked;
  for (const CatalogueRow* row : {array, plain}) {
    if (row != nullptr) picked.push_back(row);
  }
  return picked;
}

// Writes the planned groups into a new design at file.
ExampleSummary writeDesign(const std::filesystem::path& file, const CatalogueTable& catalogue,
                           const std::string& mapName, const std::vector<PlannedGroup>& plan) {
  std::error_code ignored;
  // Any old file is removed first; the error is ignored, so a missing file is no failure.
  std::filesystem::remove(file, ignored);
  DesignDatabase database;
  database.create(file, NewDesignSettings{catalogue.firmwareVersion(), catalogue.deviceModelName(), mapName});
  SettingsFile defaults(std::filesystem::path{});
  ExampleSummary summary;
  // Each group is inserted before its registers because InsertionRules takes what insertGroup
  // returns; insertionPlan turns the picks into the RegisterRows stored, so the summary counts
  // stored rows, not picks.
  database.inTransaction([&] {
    for (const PlannedGroup& planned : plan) {
      GroupRow group;
      group.blockName = planned.name;
      group.startingAddress = planned.startingAddress;
      group.dataType = planned.dataType;
      group.isOverlapping = false;
      const InsertionRules rules{database.insertGroup(group), planned.dataType, catalogue, defaults,
                                 catalogue.isOlderFirmware()};
      // The rows the register-group editor stores for the same picks.
      for (const RegisterRow& stored : insertionPlan(planned.rows, rules)) {
        database.insertRegister(stored);
        ++summary.registers;
      }
      ++summary.groups;
    }
  });
  database.close();
  return summary;
}

}  // namespace

ExampleSummary createExampleDesign(const std::filesystem::path& file, const std::string& firmware,
                                   const std::string& model) {
  const CatalogueTable catalogue = CatalogueTable::load(tavroxRegistersLibrary(), firmware, model);

  // Integer and floating-point registers of the catalogue, by manager in
  // catalogue order; commands and archive registers apart.
  std::vector<std::string> managerOrder;
  // std::map sorts managers by name, so managerOrder keeps the order in which each trimmed manager
  // first appears.
  std::map<std::string, std::vector<const CatalogueRow*>> byManager;
  std::vector<const CatalogueRow*> commands;
  std::vector<const CatalogueRow*> archive;
  for (const CatalogueRow& row : catalogue.registerRows()) {
    if (row.tagId.empty()) continue;
    // Non-text commands are all kept; archive rows only up to kArchiveRegisters, the first in
    // catalogue order.
    if (isCommand(row)) {
      if (!isText(row.attributes)) commands.push_back(&row);
      continue;
    }
    if (isArchive(row)) {
      if (archive.size() < kArchiveRegisters) archive.push_back(&row);
      continue;
    }
    if (!isNumber(row)) continue;
    const std::string manager = trimmed(row.manager);
    auto [entry, added] = byManager.try_emplace(manager);
    if (added) managerOrder.push_back(manager);
    entry->second.push_back(&row);
  }

  // Spread each manager's picks over its whole list, so that the groups
  // show several classes and categories rather than the first few rows.
  for (auto& [manager, rows] : byManager) {
    // Keeps about twice a group's worth per manager: 50 rows give stride 4 and rows 0, 4, ..., 48,
    // thirteen picks or groups of 6, 6 and 1; fewer than 12 rows give stride 1 and keep all.
    const std::size_t stride = std::max<std::size_t>(1, rows.size() / (2 * kRegistersPerGroup));
    std::vector<const CatalogueRow*> spread;
    for (std::size_t i = 0; i < rows.size(); i += stride) spread.push_back(rows[i]);
    rows = std::move(spread);
  }

  // Round robin over the managers, a group of up to six registers at a
  // time, 32-bit and 16-bit groups taking turns.
  std::vector<PlannedGroup> plan;
  std::map<std::string, std::size_t> taken;
  std::size_t usedManagers = 0;
  // Each pass gives every manager with rows left one group; the loop ends at kCatalogueGroups
  // groups or after a pass that added none. usedManagers counts a manager at its first group, and
  // the number in a group's name counts within its manager.
  for (bool progress = true; progress && plan.size() < kCatalogueGroups;) {
    progress = false;
    for (const std::string& manager : managerOrder) {
      if (plan.size() >= kCatalogueGroups) break;
      const auto& rows = byManager[manager];
      std::size_t& next = taken[manager];
      if (next >= rows.size()) continue;
      if (next == 0) ++usedManagers;
      PlannedGroup group;
      const std::size_t count = std::min(kRegistersPerGroup, rows.size() - next);
      group.rows.assign(rows.begin() + static_cast<std::ptrdiff_t>(next),
                        rows.begin() + static_cast<std::ptrdiff_t>(next + count));
      group.name = (manager.empty() ? std::string("Registers") : manager) + " " + std::to_string(next / kRegistersPerGroup + 1);
      // Data type and address follow the group's place in the plan: index 2 gets dataType 1 and
      // starting address 1200, each group 100 addresses after the one before.
      group.dataType = plan.size() % 2 == 0 ? 1 : 0;
      group.startingAddress = kFirstAddress + 100 * static_cast<std::int64_t>(plan.size());
      next += count;
      plan.push_back(std::move(group));
      progress = true;
    }
  }
  // Checked before the extra groups, so measurements, labels, commands or archive alone never make
  // a design.
  if (plan.empty()) throw std::runtime_error("the catalogue of " + model + " " + firmware + " offers no register");
  const std::int64_t nextAddress = kFirstAddress + 100 * static_cast<std::int64_t>(plan.size());
  SettingsFile defaults(std::filesystem::path{});
  if (auto rows = pickMeasurements(catalogue, defaults); !rows.empty()) {
    plan.push_back(PlannedGroup{"Measurements", nextAddress, 1, std::move(rows)});
  }
  if (auto rows = pickLabels(catalogue); !rows.empty()) {
    // The label group sits 100 above nextAddress even when no measurement group was added.
    plan.push_back(PlannedGroup{"Device Labels", nextAddress + 100, 0, std::move(rows)});
  }
  if (!commands.empty()) plan.push_back(PlannedGroup{"Commands", 900, 1, commands});
  if (!archive.empty()) plan.push_back(PlannedGroup{"Daily Archive", 701, 0, archive});

  ExampleSummary summary = writeDesign(file, catalogue, "North Field Meter Station", plan);
  summary.managers = usedManagers;
  return summary;
}

ExampleSummary createGeneratedDesign(const std::filesystem::path& file, const std::string& firmware,
                                     const std::string& model, std::size_t groups, std::size_t registers) {
  if (groups == 0) throw std::invalid_argument("a generated design needs at least one group");
  // Groups lie a whole number of hundreds apart, enough for the largest
  // group as a 16-bit group (two addresses a register).
  const std::size_t largestGroup = (registers + groups - 1) / groups;
  const auto spacing = static_cast<std::int64_t>(100 * std::max<std::size_t>(1, (2 * largestGroup + 99) / 100));
  if (kFirstAddress + spacing * static_cast<std::int64_t>(groups) - 1 > kHighestAddress) {
    throw std::invalid_argument("the groups of a generated design do not fit the address space");
  }

  const CatalogueTable catalogue = CatalogueTable::load(tavroxRegistersLibrary(), firmware, model);
  std::vector<const CatalogueRow*> candidates;
  std::set<std::string_view> managers;
  for (const CatalogueRow& row : catalogue.registerRows()) {
    if (isNumber(row) && !isCommand(row) && !isArchive(row)) candidates.push_back(&row);
  }
  if (candidates.empty()) {
    throw std::runtime_error("the catalogue of " + model + " " + firmware + " offers no register");
  }

  // Every group its share of the registers, taken at an even stride over
  // the catalogue so that the design spans its managers and classes.
  const std::size_t stride = std::max<std::size_t>(1, candidates.size() / std::max<std::size_t>(1, registers));
  std::vector<PlannedGroup> plan(groups);
  for (std::size_t g = 0; g < groups; ++g) {
    plan[g].name = "Group " + std::to_string(g + 1);
    plan[g].startingAddress = kFirstAddress + spacing * static_cast<std::int64_t>(g);
    plan[g].dataType = g % 2 == 0 ? 1 : 0;
  }
  for (std::size_t i = 0; i < registers; ++i) {
    const CatalogueRow* row = candidates[(i * stride) % candidates.size()];
    // Consecutive registers fill each group in turn: 250 registers in 3 groups put indices 0 to 83
    // in group 0. With no registers the loop never runs and every group stays empty.
    plan[i * groups / registers].rows.push_back(row);
    managers.insert(trimBlanksAndControls(row->manager));
  }
  ExampleSummary summary = writeDesign(file, catalogue, "Generated Design", plan);
  summary.managers = managers.size();
  return summary;
}

ExampleSummary createMovedDesign(const std::filesystem::path& file, const std::string& fromFirmware,
                                 const std::string& fromModel, const std::string& toFirmware,
                                 const std::string& toModel, std::size_t groups, std::size_t registersPerGroup) {
  constexpr std::size_t kMissingPerGroup = 3;
  if (groups == 0 || registersPerGroup < kMissingPerGroup + 1) {
    throw std::invalid_argument("a moved design needs groups of at least four registers");
  }
  // Spacing allows four addresses a register in whole hundreds: 30 registers a group need 120
  // addresses and get a spacing of 200.
  const auto spacing = static_cast<std::int64_t>(100 * std::max<std::size_t>(1, (2 * 2 * registersPerGroup + 99) / 100));
  if (kFirstAddress + spacing * static_cast<std::int64_t>(groups) - 1 > kHighestAddress) {
    throw std::invalid_argument("the groups of a moved design do not fit the address space");
  }

  const CatalogueTable from = CatalogueTable::load(tavroxRegistersLibrary(), fromFirmware, fromModel);
  const CatalogueTable to = CatalogueTable::load(tavroxRegistersLibrary(), toFirmware, toModel);
  std::vector<const CatalogueRow*> missing;
  std::vector<const CatalogueRow*> shared;
  std::vector<const CatalogueRow*> commands;
  std::vector<const CatalogueRow*> archive;
  std::set<std::string_view> seenTags;
  for (const CatalogueRow& row : from.registerRows()) {
    // Each tag is taken once, from its first row; the string_views point into `from`, which lives
    // until the design is written.
    if (row.tagId.empty() || !seenTags.insert(row.tagId).second) continue;
    if (isCommand(row)) {
      if (!isText(row.attributes)) commands.push_back(&row);
    } else if (isArchive(row)) {
      // The record counters: a 32-bit group refuses the archive requests.
      if ((row.modbusFlags & kGroupFieldBits) == 0) archive.push_back(&row);
    } else if (isNumber(row)) {
      (to.findByTagId(row.tagId) == nullptr ? missing : shared).push_back(&row);
    }
  }
  if (missing.empty() || shared.empty() || commands.empty() || archive.empty()) {
    throw std::runtime_error("the catalogues of " + fromModel + " " + fromFirmware + " and " + toModel + " " +
                             toFirmware + " offer no registers for a moved design");
  }

  // Picks taken at an even stride, so that the groups span the catalogue.
  const auto picker = [](const std::vector<const CatalogueRow*>& rows, std::size_t wanted) {
    // A picker returns rows at a stride over its list, wrapping around: 30 rows wanted 6 times
    // give stride 5 and rows 0, 5, ..., 25 before repeating. It holds its list by reference, so
    // the list must outlive it.
    const std::size_t stride = std::max<std::size_t>(1, rows.size() / std::max<std::size_t>(1, wanted));
    return [&rows, stride, next = std::size_t{0}]() mutable { return rows[(next++ * stride) % rows.size()]; };
  };
  // Each group holds kMissingPerGroup missing rows, one command, one archive row and
  // registersPerGroup minus five shared rows, in that order.
  const std::size_t sharedPerGroup = registersPerGroup - kMissingPerGroup - 2;
  auto nextMissing = picker(missing, groups * kMissingPerGroup);
  auto nextShared = picker(shared, groups * sharedPerGroup);
  std::vector<PlannedGroup> plan(groups);
  std::set<std::string_view> managers;
  for (std::size_t g = 0; g < groups; ++g) {
    PlannedGroup& group = plan[g];
    group.name = "Moved Group " + std::to_string(g + 1);
    group.startingAddress = kFirstAddress + spacing * static_cast<std::int64_t>(g);
    group.dataType = g % 2 == 0 ? 1 : 0;
    for (std::size_t i = 0; i < kMissingPerGroup; ++i) group.rows.push_back(nextMissing());
    // Commands and archive rows cycle by group number, repeating when groups outnumber them.
    group.rows.push_back(commands[g % commands.size()]);
    group.rows.push_back(archive[g % archive.size()]);
    for (std::size_t i = 0; i < sharedPerGroup; ++i) group.rows.push_back(nextShared());
    for (const CatalogueRow* row : group.rows) managers.insert(trimBlanksAndControls(row->manager));
  }
  // The design is written against the `from` catalogue, so its firmware and model are those of the
  // source.
  ExampleSummary summary = writeDesign(file, from, "Moved Design", plan);
  summary.managers = managers.size();
  return summary;
}

}  // namespace tolvane::example
