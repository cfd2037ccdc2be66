/*
 * Builds the manual's input and runs it through the writer. ReadDesign turns the design database
 * into a Design snapshot: the map name, each group in table order with its register rows as
 * display texts, and one units row per unit category. ReadOptions takes the generate switches and
 * the creation date from the program settings. PrepareManual chooses the style, combines the
 * options with the snapshot and calls BuildManual. WriteManual then passes those texts to
 * SaveManual.
 */
#include "app/outputs/manual_source.h"

#include <optional>
#include <vector>

#include "app/model/design/design_database.h"
#include "app/model/design/design_state.h"
#include "app/model/design/register_fields.h"
#include "app/model/registers/units.h"
#include "app/model/settings/general_options.h"
#include "app/model/settings/settings_file.h"
#include "app/model/settings/settings_keys.h"
#include "app/model/support/progress.h"
#include "app/outputs/manual_html.h"

namespace tolvane::manual {
namespace {

constexpr std::uint32_t kInvalidId = 0xEEEEEEEEu;

// The tests run in order. The invalid id comes first, then any id other than the pseudo id counts
// as Ordinary. A pseudo row that is not an archive pseudo register is Pseudo. Archive rows split
// on the second flag that checkHistoryTag sets.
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

Design ReadDesign(DesignReader database, const SettingsFile& programSettings, ProgressSink* progress,
                  const std::vector<tolvane::RegisterRow>* known) {
  Design design;
  // A design without a MapName setting gets an empty name rather than a failure.
  design.mapName = database.setting("MapName").value_or("");
  // One read of the register table (none when the caller read it already).
  std::vector<tolvane::RegisterRow> read;
  // `read` stays empty when the caller passes rows, and `registers` refers to whichever vector
  // holds them. So `known` must stay alive for the whole call.
  if (known == nullptr) read = database.allRegisters();
  const std::vector<tolvane::RegisterRow>& registers = known != nullptr ? *known : read;
  // The rows are keyed by group block id, so each group below finds its run with a single lookup.
  const auto rowsOfGroup = tolvane::registersByGroup(registers);

  // With no sink given, the silent one keeps the scope working. Its total is every register row
  // read.
  NullProgress silent;
  ProgressScope scope(progress != nullptr ? *progress : silent, registers.size());
  const std::vector<GroupRow> groups = database.groups();
  design.groups.reserve(groups.size());
  for (const GroupRow& groupRow : groups) {
    Group& group = design.groups.emplace_back();
    group.name = groupRow.blockName;
    group.startingAddress = groupRow.startingAddress;
    group.addressNotANumber = groupRow.addressNotANumber;
    group.dataType = groupRow.dataType;
    const auto run = rowsOfGroup.find(groupRow.blockId);
    // A group without rows is still kept, with an empty row list. The writer needs its position
    // for the section numbers.
    if (run == rowsOfGroup.end()) continue;
    group.rows.reserve(run->second.size());
    for (const tolvane::RegisterRow& registerRow : run->second) {
      // The display texts come from the row together with its group.
      RegisterDisplayFields fields = registerDisplayFields(registerRow, groupRow);
      RegisterRow& row = group.rows.emplace_back();
      // Invalid rows are kept here too. BuildManual skips them when it writes and when it counts
      // addresses.
      row.kind = KindOf(registerRow);
      row.tagId = registerRow.tagIdStr;
      row.registerText = registerRow.registerStr;
      // The fields struct is local to each pass, so its strings are moved instead of copied.
      row.name = std::move(fields.realRegisterName);
      row.dataType = std::move(fields.dataTypeStr);
      row.units = registerRow.unitStr;
      row.category = std::move(fields.categoryStr);
      row.access = std::move(fields.rwStr);
      scope.step();
    }
  }
  // Category c gives both the row's name and its index into the unit settings. Each category's
  // texts follow the unit config read for it.
  for (std::uint32_t c = 0; c < kUnitCategoryCount; ++c) {
    const std::uint16_t config = defaultUnitConfig(c, programSettings);
    design.unitsTable.push_back(
        UnitsRow{std::string(UnitCategoryNames[c]), categoryUnitsText(c, config), categoryRateText(c, config)});
  }
  return design;
}

Options ReadOptions(const SettingsFile& programSettings, Style style, const std::tm& localTime) {
  Options options;
  options.style = style;
  options.includeDescriptionTagId =
      programSettings.readBool(kGenerateSection, kIncludeDescriptionTagIdKey, kIncludeDescriptionTagIdDefault);
  options.saveCsv = programSettings.readBool(kGenerateSection, kSaveManualCsvKey, kSaveManualCsvDefault);
  // tm_year counts from 1900 and tm_mon from 0, so both are shifted before formatting.
  options.createdDate = FormatCreatedDate(localTime.tm_year + 1900, localTime.tm_mon + 1, localTime.tm_mday);
  return options;
}

PreparedManual PrepareManual(const ManualRequest& request, const DesignState& state, DesignReader database,
                             const SettingsFile& programSettings, int catalogueFirmwareNumber,
                             const std::tm& localTime, ProgressSink* progress) {
  PreparedManual prepared;
  // The style is chosen first because ReadOptions stores it in the options.
  prepared.style = ChooseStyle(state.deviceModelName, catalogueFirmwareNumber);
  Options options = ReadOptions(programSettings, prepared.style, localTime);
  // The page string comes from the request, not from the settings.
  options.pageString = request.keepPageString;
  prepared.texts =
      BuildManual(ReadDesign(database, programSettings, progress, request.registers), options, request.job);
  return prepared;
}

ManualTexts WriteManual(const ManualRequest& request, const DesignState& state, DesignReader database,
                        const SettingsFile& programSettings, int catalogueFirmwareNumber, const std::tm& localTime,
                        ProgressSink* progress) {
  // If saving throws, the exception propagates and no texts are returned.
  PreparedManual prepared =
      PrepareManual(request, state, database, programSettings, catalogueFirmwareNumber, localTime, progress);
  SaveManual(prepared.texts, request.manualPath, prepared.style, request.job);
  // SaveManual only reads the texts, so they can be moved out afterwards.
  return std::move(prepared.texts);
}

}  // namespace tolvane::manual
