/*
 * Turns catalogue rows picked in the editor into the register rows a group stores. rowsForRegister
 * applies the archive rule, swaps command and archive ids for their stored form, rewrites the
 * attributes through the input-category settings, expands a text register into one row per
 * element, and fills in units and names. insertionPlan joins these rows and renumbers ModbusID
 * across the whole plan.
 */
#include "app/model/catalogue/register_insertion.h"

#include <fmt/format.h>

#include "app/model/catalogue/retarget.h"
#include "app/model/design/register_fields.h"
#include "app/model/design/register_units.h"
#include "app/model/registers/register_attributes.h"
#include "app/model/registers/units.h"
#include "app/model/settings/general_options.h"
#include "app/model/settings/settings_file.h"
#include "common/catalog_record.h"
#include "common/register_id.h"

namespace tolvane {
namespace {

constexpr std::uint8_t kCommandManager = 0xE;
constexpr std::uint8_t kEnronManager = 0xF;
constexpr std::uint32_t kGroupFieldMask = 0x1FF00000u;
constexpr std::uint32_t kGroupFieldShift = 20;
constexpr RegisterAttributes kTextAttributes{0x400u};  // data kind 4, category 0
constexpr std::uint32_t kRealDateCategory = 19;
constexpr std::uint32_t kRealTimeCategory = 20;
constexpr std::int32_t kFloatDataType = 1;
constexpr std::string_view kEventArchiveCounterTag = "PMIh_EventArchive_Counter";

// Reads bits 20 to 28 of the flags as a number; zero means the field is unset.
std::uint32_t groupField(std::uint32_t modbusFlags) noexcept {
  return (modbusFlags & kGroupFieldMask) >> kGroupFieldShift;
}

bool isPseudo(std::uint32_t registerId) noexcept {
  const std::uint8_t manager = tavrox::managerOf(registerId);
  return manager == kCommandManager || manager == kEnronManager;
}

// The id a command or archive register is stored with.
std::uint32_t pseudoRegisterId(const CatalogueRow& picked, const CatalogueTable& catalogue) {
  // A set group field marks a request, which is stored under the fixed pseudo id rather than a
  // real one.
  if (groupField(picked.modbusFlags) != 0) return kPseudoRegisterId;
  // Otherwise the first catalogue row with the same tag supplies the id; an empty tag finds no row
  // and gets the invalid mark.
  const CatalogueRow* found = catalogue.findByTagId(picked.tagId);
  return found != nullptr ? found->registerId : tavrox::kInvalidRegisterId;
}

}  // namespace

std::string arrayElementName(std::string_view name, std::uint32_t element, std::uint32_t count) {
  const std::string suffix = fmt::format(" [{} of {}]", element + 1, count);
  // The room never goes below zero: if the suffix is as long as the limit, the name is dropped
  // entirely. Example: element 0 of 3 gives " [1 of 3]", nine characters, so the name is cut to
  // the limit minus nine code points.
  const std::size_t room = kRegisterNameMaxChars > suffix.size() ? kRegisterNameMaxChars - suffix.size() : 0;
  return std::string(cutToCodePoints(name, room)) + suffix;
}

std::vector<RegisterRow> rowsForRegister(const CatalogueRow& picked, const InsertionRules& rules) {
  std::uint32_t id = picked.registerId;
  const bool enron = tavrox::managerOf(id) == kEnronManager;
  // Archive requests are dropped only in 32-bit groups, and the counter tag is spared.
  if (enron && rules.groupDataType == 1 && groupField(picked.modbusFlags) != 0 &&
      picked.tagId != kEventArchiveCounterTag) {
    return {};
  }
  // The id is swapped before any row is made, so every element's id counts up from the stored
  // form.
  if (isPseudo(id)) id = pseudoRegisterId(picked, rules.catalogue);

  const SettingsFile& settings = rules.settings;
  RegisterAttributes attributes(applyInputCategory(picked.tagId, picked.className, picked.instance,
                                                   picked.attributes, settings, rules.olderFirmware));
  std::uint32_t flags = picked.modbusFlags;
  std::uint32_t count = 1;
  // A text register becomes count rows with the fixed text attributes, and its flags' group field
  // is raised by one.
  if (attributes.isText()) {
    count = attributes.textElements();
    attributes = kTextAttributes;
    flags += MakeBitField(1, kGroupFieldMask, kGroupFieldShift);
  }

  // The category is read after the text swap, so a text register takes its category and units from
  // the text attributes.
  const std::uint32_t category = attributes.category();
  const std::uint16_t unitConfig = defaultUnitConfig(category, settings);
  const std::string name =
      composeRegisterName(attributes.bits(), picked.className, count < 2 ? picked.map : std::string_view(),
                          picked.instance, picked.registerName, &settings);

  RegisterRow row;
  row.blockId = rules.blockId;
  row.registerStr = formatRegisterStr(id);
  row.tagIdStr = std::string(picked.tagId);
  row.attributes = attributes.bits();
  row.modbusFlags = flags;
  row.rw = tavrox::modbus_flags::isReadOnly(flags) ? 0 : 1;
  // Real date and real time categories are stored with the float data type; every other category
  // keeps the attributes' data kind.
  row.dataType = (category == kRealDateCategory || category == kRealTimeCategory)
                     ? kFloatDataType
                     : static_cast<std::int32_t>(attributes.dataKind());
  row.size = 1;
  row.unitConfig = unitConfig;
  row.unitStr = GetUnitsText(attributes.word(), unitConfig);

  // Every element starts as a copy of row, so all of them share the base id's RegisterStr. Each
  // then gets its own ModbusID, id plus i and name. Example: base id B with three elements gives
  // ids B, B+1 and B+2, named " [1 of 3]" through " [3 of 3]".
  std::vector<RegisterRow> rows(count, row);
  for (std::uint32_t i = 0; i < count; ++i) {
    rows[i].modbusId = static_cast<std::int32_t>(i);
    rows[i].registerId = id + i;
    rows[i].registerName = count < 2 ? name : arrayElementName(name, i, count);
  }
  return rows;
}

std::vector<RegisterRow> insertionPlan(std::span<const CatalogueRow* const> picked, const InsertionRules& rules) {
  std::vector<RegisterRow> plan;
  for (const CatalogueRow* row : picked) {
    for (RegisterRow& element : rowsForRegister(*row, rules)) {
      // The per-register ModbusIDs are replaced by positions in the whole plan. One plain pick
      // followed by a three-element text pick gives 0, then 1, 2, 3; a pick the archive rule drops
      // adds nothing.
      element.modbusId = static_cast<std::int32_t>(plan.size());
      plan.push_back(std::move(element));
    }
  }
  return plan;
}

}  // namespace tolvane
