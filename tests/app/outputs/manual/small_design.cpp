/*
 * Builds the shared test inputs: row makers, a five-group design, options and a validation job
 * used by the golden, walk and header tests. Ordinary sets every display field from its arguments,
 * while OfKind fills fixed placeholder texts chosen by the row kind. SmallDesign mixes both data
 * types, groups without rows in the middle and at the end, and names and units holding &, <, >,
 * quotes and non-ASCII signs, so encoding is exercised in every output.
 */
#include "small_design.h"

namespace tolvane::manual::testing {

RegisterRow Ordinary(std::string tag, std::string id, std::string name, std::string type, std::string units,
                     std::string category, std::string access) {
  RegisterRow row;
  row.kind = RowKind::Ordinary;
  row.tagId = std::move(tag);
  row.registerText = std::move(id);
  row.name = std::move(name);
  row.dataType = std::move(type);
  row.units = std::move(units);
  row.category = std::move(category);
  row.access = std::move(access);
  return row;
}

RegisterRow OfKind(RowKind kind, std::string tag, std::string name) {
  RegisterRow row;
  row.kind = kind;
  row.tagId = std::move(tag);
  // Only Invalid rows get 0xEEEEEEEE; every other kind gets 0xFFFFFFFF.
  row.registerText = kind == RowKind::Invalid ? "0xEEEEEEEE" : "0xFFFFFFFF";
  row.name = std::move(name);
  // Kinds that isArchive accepts are INT16, and every other kind is INT32.
  row.dataType = isArchive(kind) ? "INT16" : "INT32";
  row.units = "";
  row.category = "NONE";
  row.access = "R/W";
  return row;
}

Design SmallDesign() {
  Design design;
  design.mapName = "Plant A&B";

  Group run{"Meter Run 1", 7000, 0, {}};
  run.rows.push_back(Ordinary("m32_FR_FR1_Holding_Temperature", "0x21101105", "FR1: Holding: Temperature", "Float",
                              "\u00B0C", "TEMP", "RO"));
  run.rows.push_back(OfKind(RowKind::Invalid, "m32_FR_FR1_Holding_Gone", "FR1: Holding: Gone"));
  run.rows.push_back(Ordinary("m32_FR_FR1_Config_VolumeUnits", "0x21101201", "FR1: Config: Volume, m\u00B3",
                              "INT32", "m\u00B3/d", "GVOL", "R/W"));
  design.groups.push_back(run);

  design.groups.push_back(Group{"Spare", 7100, 1, {}});

  // Group index 2 is the only group with archive rows, and the walk test erases it by that index,
  // so its position must stay.
  Group archive{"Daily <Archive>", 7200, 0, {}};
  archive.rows.push_back(OfKind(RowKind::Archive, "PMIh_FA01_Pointers", "Daily Archive Pointers"));
  archive.rows.push_back(OfKind(RowKind::ArchiveReserved, "PMIh_TR01_Reserved", "Trend Reserved"));
  archive.rows.push_back(OfKind(RowKind::Pseudo, "PMIh_CMD_Command", "Command \"Go\""));
  archive.rows.push_back(Ordinary("m32_MM_MC_Info_FirmwareVersion", "0x10000101", "System: Firmware Version",
                                  "String[8]", "", "NONE", "RO"));
  design.groups.push_back(archive);

  Group totals{"Totals", 7300, 1, {}};
  totals.rows.push_back(Ordinary("m32_FR_FR1_Accum_Volume", "0x21104101", "FR1: Accum: Volume", "Float", "m\u00B3",
                                 "GVOL", "RO"));
  totals.rows.push_back(Ordinary("m32_FR_FR1_Accum_Energy", "0x21104102", "FR1: Accum: Energy", "Float", "MJ", "ENER",
                                 "RO"));
  design.groups.push_back(totals);

  design.groups.push_back(Group{"Unused, last", 7400, 0, {}});

  design.unitsTable = {
      {"No Units", "", "per second"},
      {"Uncorrected Gas Volume", "m\u00B3", "per day"},
      {"Temperature", "\u00B0C", "n/a"},
  };
  return design;
}

Options SmallOptions(Style style) {
  Options options;
  options.style = style;
  options.createdDate = "March 5, 2024";
  // CSV is on, so SaveManual also writes the CSV that the golden test compares.
  options.saveCsv = true;
  return options;
}

ValidationJob SmallJob() {
  ValidationJob job;
  // The file stem Plant becomes the validation header's title, and the text 3.541 is checked there
  // as 3541.
  job.outputFile = "/maps/Plant.pmap";
  job.firmware = "3.541";
  job.includeManual = true;
  job.assetXmlCode = "0x00001234";
  return job;
}

}  // namespace tolvane::manual::testing
