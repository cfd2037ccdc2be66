#include "app/outputs/manual_writer.h"

#include "app/model/constants.h"
#include "app/model/text_encoding.h"
#include "app/outputs/manual_csv.h"
#include "app/outputs/manual_html.h"
#include "app/outputs/page_string.h"
#include "app/outputs/validation_header.h"

namespace tolvane::manual {

Style ChooseStyle(std::string_view deviceModelName, int firmwareNumber) {
  return deviceModelName == tolvane::DefaultTargetText && firmwareNumber < 3006 ? Style::Old : Style::New;
}

ManualTexts BuildManual(const Design& design, const Options& options, const ValidationJob* job) {
  ManualTexts texts;
  if (job != nullptr) AppendValidationOpening(texts.header, *job);
  if (design.groups.empty()) return texts;
  texts.hasGroups = true;

  BodyWriter writer(texts.body, options.style);
  if (options.saveCsv) texts.csv.emplace_back(kCsvHeader);

  writer.Title(design.mapName, options.createdDate);

  // Groups without register rows get neither an index row nor a table, but
  // they keep their position in the section numbering.
  const int lastGroup = static_cast<int>(design.groups.size()) - 1;
  for (int i = 0; i <= lastGroup; ++i) {
    const Group& group = design.groups[static_cast<std::size_t>(i)];
    if (!group.rows.empty()) writer.GroupIndexRow(i, group, i == lastGroup);
  }
  writer.CloseTable();

  bool hasArchive = false;
  for (const Group& group : design.groups) {
    for (const RegisterRow& row : group.rows) hasArchive = hasArchive || isArchive(row.kind);
  }
  if (hasArchive) {
    writer.UnitsTableHead();
    for (std::size_t c = 0; c < design.unitsTable.size(); ++c) {
      writer.UnitsTableRow(design.unitsTable[c], c + 1 == design.unitsTable.size());
    }
    writer.CloseTable();
  }

  for (int j = 0; j <= lastGroup; ++j) {
    const Group& group = design.groups[static_cast<std::size_t>(j)];
    if (group.rows.empty()) continue;
    writer.GroupTableHead(j, group);
    if (job != nullptr) AppendValidationGroupOpening(texts.header, group);
    // The running address counts documented registers only: invalid rows
    // leave no gap.
    std::uint32_t address = group.startingAddress;
    for (const RegisterRow& row : group.rows) {
      if (row.kind == RowKind::Invalid) continue;
      writer.RegisterRowLines(address, row, options.includeDescriptionTagId);
      if (options.saveCsv) texts.csv.push_back(CsvRegisterLine(group, address, row, options.includeDescriptionTagId));
      if (job != nullptr && row.kind == RowKind::Ordinary) texts.header.push_back(ValidationRegisterLine(row));
      if (isArchive(row.kind)) {
        writer.RequestRow(address, row);
        if (options.saveCsv) texts.csv.push_back(CsvRequestLine(group, address, row));
      }
      address += group.dataType == 0 ? 2 : 1;
    }
    if (job != nullptr) AppendValidationGroupClosing(texts.header);
    writer.CloseTable();
  }
  writer.End();
  if (job != nullptr) texts.header.emplace_back();
  texts.pageContent = BuildPageContent(texts.body);
  return texts;
}

std::filesystem::path ReplaceExtension(const std::filesystem::path& path, std::string_view ending) {
  std::string name = path.filename().string();
  const auto dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  name += ending;
  return path.parent_path() / name;
}

void SaveLines(const std::filesystem::path& file, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  tolvane::writeFileAtomically(file, tolvane::utf8ToCp1252(text));
}

void SaveManual(const ManualTexts& texts, const std::filesystem::path& manualPath, Style style,
                const ValidationJob* job) {
  if (!texts.hasGroups) return;
  SaveLines(manualPath, PageLines(texts.body, style));
  if (!texts.csv.empty()) SaveLines(ReplaceExtension(manualPath, ".csv"), texts.csv);
  if (job != nullptr) SaveLines(ReplaceExtension(job->outputFile, "_Validation.h"), texts.header);
}

}  // namespace tolvane::manual
