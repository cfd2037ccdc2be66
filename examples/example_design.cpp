#include "examples/example_design.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "app/model/catalogue_library.h"
#include "app/model/catalogue_table.h"
#include "app/model/design_database.h"
#include "app/model/design_services.h"
#include "app/model/register_fields.h"
#include "app/model/retarget.h"
#include "app/model/settings_file.h"
#include "app/model/units.h"
#include "common/catalog_record.h"
#include "common/register_id.h"

namespace tolvane::example {
namespace {

constexpr std::size_t kRegistersPerGroup = 6;
constexpr std::size_t kCatalogueGroups = 10;
constexpr std::size_t kArchiveRegisters = 4;

bool isCommand(const CatalogueRow& row) { return tavrox::managerOf(row.registerId) == 0xE; }
bool isArchive(const CatalogueRow& row) { return tavrox::managerOf(row.registerId) == 0xF; }
std::uint32_t flagsField(std::uint32_t flags) { return (flags >> 20) & 0x1FFu; }

// The row the register-group editor stores when a catalogue register is
// added to a group (texts are left out: they would need one row each).
RegisterRow registerRowFor(const CatalogueRow& row, std::int32_t position, const SettingsFile& settings,
                           bool olderFirmware) {
  std::uint32_t id = row.registerId;
  // Pseudo registers that stand for request registers carry no id of their own.
  if ((isCommand(row) || isArchive(row)) && flagsField(row.modbusFlags) != 0) id = kPseudoRegisterId;
  const std::uint32_t attributes =
      applyInputCategory(row.tagId, row.className, row.instance, row.attributes, settings, olderFirmware);
  const std::uint32_t category = attributes & 0x3Fu;
  const auto unitConfig = static_cast<std::uint16_t>(
      category < kUnitCategoryCount ? DefaultUnitConfig[category] & 0xFFFF : 0);

  RegisterRow out;
  out.modbusId = position;
  out.registerId = id;
  out.registerStr = formatRegisterStr(id);
  out.tagIdStr = std::string(row.tagId);
  out.registerName =
      composeRegisterName(attributes, row.className, row.map, row.instance, row.registerName, &settings);
  out.attributes = attributes;
  out.modbusFlags = row.modbusFlags;
  const auto kind = static_cast<std::int32_t>(tavrox::attributes::dataKind(attributes));
  out.dataType = (category == 19 || category == 20) ? 1 : kind;
  out.unitStr = GetUnitsText(static_cast<std::uint16_t>(attributes & 0xFFFF), unitConfig);
  out.rw = tavrox::modbus_flags::isReadOnly(row.modbusFlags) ? 0 : 1;
  out.size = 1;
  out.unitConfig = unitConfig;
  return out;
}

struct PlannedGroup {
  std::string name;
  std::int64_t startingAddress = 0;
  std::int32_t dataType = 0;
  std::vector<const CatalogueRow*> rows;
};

std::string trimmed(std::string_view text) { return std::string(trimBlanksAndControls(text)); }

}  // namespace

ExampleSummary createExampleDesign(const std::filesystem::path& file, const std::string& firmware,
                                   const std::string& model) {
  const CatalogueTable catalogue = CatalogueTable::load(tavroxRegistersLibrary(), firmware, model);

  // Integer and floating-point registers of the catalogue, by manager in
  // catalogue order; commands and archive registers apart.
  std::vector<std::string> managerOrder;
  std::map<std::string, std::vector<const CatalogueRow*>> byManager;
  std::vector<const CatalogueRow*> commands;
  std::vector<const CatalogueRow*> archive;
  for (const CatalogueRow& row : catalogue.registerRows()) {
    if (row.tagId.empty()) continue;
    if (isCommand(row)) {
      if (tavrox::attributes::dataKind(row.attributes) != tavrox::DataKind::Text) commands.push_back(&row);
      continue;
    }
    if (isArchive(row)) {
      if (archive.size() < kArchiveRegisters) archive.push_back(&row);
      continue;
    }
    if (tavrox::attributes::dataKind(row.attributes) > tavrox::DataKind::Float) continue;
    const std::string manager = trimmed(row.manager);
    auto [entry, added] = byManager.try_emplace(manager);
    if (added) managerOrder.push_back(manager);
    entry->second.push_back(&row);
  }

  // Spread each manager's picks over its whole list, so that the groups
  // show several classes and categories rather than the first few rows.
  for (auto& [manager, rows] : byManager) {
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
      group.dataType = plan.size() % 2 == 0 ? 1 : 0;
      group.startingAddress = 1000 + 100 * static_cast<std::int64_t>(plan.size());
      next += count;
      plan.push_back(std::move(group));
      progress = true;
    }
  }
  if (plan.empty()) throw std::runtime_error("the catalogue of " + model + " " + firmware + " offers no register");
  if (!commands.empty()) plan.push_back(PlannedGroup{"Commands", 900, 1, commands});
  if (!archive.empty()) plan.push_back(PlannedGroup{"Daily Archive", 701, 0, archive});

  std::error_code ignored;
  std::filesystem::remove(file, ignored);
  DesignDatabase database;
  database.create(file, NewDesignSettings{firmware, model, "North Field Meter Station"});
  SettingsFile defaults(std::filesystem::path{});
  ExampleSummary summary;
  summary.managers = usedManagers;
  database.inTransaction([&] {
    for (const PlannedGroup& planned : plan) {
      GroupRow group;
      group.blockName = planned.name;
      group.startingAddress = planned.startingAddress;
      group.dataType = planned.dataType;
      group.isOverlapping = false;
      const std::int64_t blockId = database.insertGroup(group);
      std::int32_t position = 0;
      for (const CatalogueRow* row : planned.rows) {
        RegisterRow stored = registerRowFor(*row, position++, defaults, catalogue.isOlderFirmware());
        stored.blockId = blockId;
        database.insertRegister(stored);
        ++summary.registers;
      }
      ++summary.groups;
    }
  });
  database.close();
  return summary;
}

}  // namespace tolvane::example
