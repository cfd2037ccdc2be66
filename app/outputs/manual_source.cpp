#include "app/outputs/manual_source.h"

#include <optional>

#include "app/model/design_database.h"
#include "app/model/design_services.h"
#include "app/model/design_state.h"
#include "app/model/progress.h"
#include "app/model/register_fields.h"
#include "app/model/settings_file.h"
#include "app/model/units.h"
#include "app/outputs/manual_html.h"

namespace tolvane::manual {
namespace {

constexpr std::uint32_t kInvalidId = 0xEEEEEEEEu;

RowKind KindOf(const tolvane::RegisterRow& row) {
  if (row.registerId == kInvalidId) return RowKind::Invalid;
  if (row.registerId != kPseudoRegisterId) return RowKind::Ordinary;
  if (!isArchivePseudoRegister(row.registerId, row.tagIdStr)) return RowKind::Pseudo;
  bool archive = false;
  bool archiveTr = false;
  checkHistoryTag(row.tagIdStr, archive, archiveTr);
  return archiveTr ? RowKind::ArchiveReserved : RowKind::Archive;
}

}  // namespace

Design ReadDesign(DesignDatabase& database, const SettingsFile& programSettings, ProgressSink* progress) {
  Design design;
  design.mapName = database.setting("MapName").value_or("");
  NullProgress silent;
  ProgressScope scope(progress != nullptr ? *progress : silent, database.countRegisters());
  for (const GroupRow& groupRow : database.groups()) {
    Group group;
    group.name = groupRow.blockName;
    group.startingAddress = static_cast<std::uint32_t>(groupRow.startingAddress);
    group.dataType = groupRow.dataType;
    for (const tolvane::RegisterRow& registerRow : database.registers(groupRow.blockId)) {
      const RegisterDisplayFields fields = registerDisplayFields(registerRow, groupRow);
      RegisterRow row;
      row.kind = KindOf(registerRow);
      row.tagId = registerRow.tagIdStr;
      row.registerText = registerRow.registerStr;
      row.name = fields.realRegisterName;
      row.dataType = fields.dataTypeStr;
      row.units = registerRow.unitStr;
      row.category = fields.categoryStr;
      row.access = fields.rwStr;
      group.rows.push_back(std::move(row));
      scope.step();
    }
    design.groups.push_back(std::move(group));
  }
  for (std::uint32_t c = 0; c < kUnitCategoryCount; ++c) {
    const auto config = static_cast<std::uint16_t>(
        programSettings.readInteger("TavroK UNITS", std::to_string(c), DefaultUnitConfig[c]) & 0xFFFF);
    design.unitsTable.push_back(
        UnitsRow{std::string(UnitCategoryNames[c]), categoryUnitsText(c, config), categoryRateText(c, config)});
  }
  return design;
}

Options ReadOptions(const SettingsFile& programSettings, Style style, const std::tm& localTime) {
  Options options;
  options.style = style;
  options.includeDescriptionTagId = programSettings.readBool(kGenerateSection, kIncludeDescriptionTagIdKey, false);
  options.saveCsv = programSettings.readBool(kGenerateSection, kSaveManualCsvKey, false);
  options.createdDate = FormatCreatedDate(localTime.tm_year + 1900, localTime.tm_mon + 1, localTime.tm_mday);
  return options;
}

ManualTexts WriteManual(const ManualRequest& request, DesignState& state, DesignDatabase& database,
                        const SettingsFile& programSettings, int catalogueFirmwareNumber, const std::tm& localTime,
                        ProgressSink* progress) {
  state.pageContent.clear();
  const Style style = ChooseStyle(state.deviceModelName, catalogueFirmwareNumber);
  const Options options = ReadOptions(programSettings, style, localTime);
  ManualTexts texts = BuildManual(ReadDesign(database, programSettings, progress), options, request.job);
  if (request.keepPageString) state.pageContent = texts.pageContent;
  SaveManual(texts, request.manualPath, style, request.job);
  return texts;
}

}  // namespace tolvane::manual
