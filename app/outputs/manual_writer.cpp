/*
 * Turns a Design snapshot and Options into the manual's texts and writes them to disk. BuildManual
 * walks the design once, in a fixed order: the validation opening, the title, the group index, the
 * units table, then one table per group. Each group table feeds the HTML body, the CSV and the
 * header lines together. Every line passes through a single shared buffer, which is converted from
 * UTF-8 to Windows-1252 and ended with CR LF. SaveManual then writes the page, CSV and header
 * files, the last two on worker threads.
 */
#include "app/outputs/manual_writer.h"

#include <future>

#include "app/model/registers/constants.h"
#include "app/model/registers/register_size.h"
#include "app/model/support/text_encoding.h"
#include "app/outputs/manual_csv.h"
#include "app/outputs/manual_html.h"
#include "app/outputs/page_string.h"
#include "app/outputs/validation_header.h"
#include "common/atomic_write.h"

namespace tolvane::manual {

Style ChooseStyle(std::string_view deviceModelName, int firmwareNumber) {
  // Old style needs both conditions: the default target and a firmware number below the limit.
  return deviceModelName == tolvane::DefaultTargetText && firmwareNumber < 3006 ? Style::Old : Style::New;
}

namespace {

// Room for the texts of a design, so that they grow without copies.
constexpr std::size_t kBodyBytesPerRow = 900;
constexpr std::size_t kBodyBytesPerGroup = 3000;
constexpr std::size_t kCsvBytesPerRow = 120;
constexpr std::size_t kHeaderBytesPerRow = 110;

}  // namespace

ManualTexts BuildManual(const Design& design, const Options& options, const ValidationJob* job) {
  ManualTexts texts;
  // Lines are made in UTF-8 and kept in the files' code page.
  std::string line;
  // Appends the shared line in the files' code page with its line end. It then clears the line, so
  // every line starts empty.
  const auto keep = [&line](std::string& text) {
    tolvane::appendUtf8AsCp1252(text, line);
    text += kLineEnd;
    line.clear();
  };
  // Each line is copied into the shared buffer first, because keep only reads from there.
  const auto keepLines = [&line, &keep](std::string& text, const Lines& lines) {
    for (const std::string& each : lines) {
      line = each;
      keep(text);
    }
  };
  // The opening is made even when there are no groups. SaveManual still writes nothing in that
  // case.
  if (job != nullptr) {
    Lines opening;
    AppendValidationOpening(opening, *job);
    keepLines(texts.header, opening);
  }
  // hasGroups stays false here, which makes SaveManual skip every file.
  if (design.groups.empty()) return texts;
  texts.hasGroups = true;

  std::size_t rows = 0;
  for (const Group& group : design.groups) rows += group.rows.size();
  // For example, 2 groups holding 10 rows reserve 3000 × 4 + 900 × 10 = 21000 bytes.
  texts.body.reserve(kBodyBytesPerGroup * (design.groups.size() + 2) + kBodyBytesPerRow * rows);
  // The extra row's worth is room for the CSV header line.
  if (options.saveCsv) texts.csv.reserve(kCsvBytesPerRow * (rows + 1));
  if (job != nullptr) texts.header.reserve(texts.header.size() + kHeaderBytesPerRow * rows);

  BodyWriter writer(texts.body, options.style);
  // The CSV header is appended as it stands, without code page conversion.
  if (options.saveCsv) AppendLine(texts.csv, kCsvHeader);  // plain ASCII

  writer.Title(design.mapName, options.createdDate);

  // Groups without register rows get neither an index row nor a table, but
  // they keep their position in the section numbering.
  const int lastGroup = static_cast<int>(design.groups.size()) - 1;
  // The index uses each group's position among all groups, so empty groups leave gaps in the
  // numbering. The last-row flag compares against the final group.
  for (int i = 0; i <= lastGroup; ++i) {
    const Group& group = design.groups[static_cast<std::size_t>(i)];
    if (!group.rows.empty()) writer.GroupIndexRow(i, group, i == lastGroup);
  }
  writer.CloseTable();

  bool hasArchive = false;
  for (const Group& group : design.groups) {
    for (const RegisterRow& row : group.rows) hasArchive = hasArchive || isArchive(row.kind);
  }
  // The units table is written only when at least one row's kind satisfies isArchive.
  if (hasArchive) {
    writer.UnitsTableHead();
    for (std::size_t c = 0; c < design.unitsTable.size(); ++c) {
      // The final row gets the last-row flag so the table can be closed off correctly.
      writer.UnitsTableRow(design.unitsTable[c], c + 1 == design.unitsTable.size());
    }
    writer.CloseTable();
  }

  Lines groupLines;
  for (int j = 0; j <= lastGroup; ++j) {
    const Group& group = design.groups[static_cast<std::size_t>(j)];
    // Empty groups are skipped here as in the index, and j keeps the same numbering.
    if (group.rows.empty()) continue;
    writer.GroupTableHead(j, group);
    if (job != nullptr) {
      groupLines.clear();
      AppendValidationGroupOpening(groupLines, group);
      keepLines(texts.header, groupLines);
    }
    // The section field depends only on the group, so it is made once per group.
    const std::string section = CsvSectionField(group);
    // The running address counts documented registers only: invalid rows
    // leave no gap. It counts in 64 bits, as the window does, so that an
    // address beyond 0 to 65535 never wraps round into it.
    std::int64_t address = group.startingAddress;
    for (const RegisterRow& row : group.rows) {
      if (row.kind == RowKind::Invalid) continue;
      writer.RegisterRowLines(address, row, options.includeDescriptionTagId);
      if (options.saveCsv) {
        AppendCsvRegisterLine(line, section, address, row, options.includeDescriptionTagId);
        keep(texts.csv);
      }
      // Only Ordinary rows go into the validation header. Pseudo and archive rows are left out.
      if (job != nullptr && row.kind == RowKind::Ordinary) {
        line = ValidationRegisterLine(row);
        keep(texts.header);
      }
      // An archive row also gets a request row at the same address, in the page and in the CSV.
      if (isArchive(row.kind)) {
        writer.RequestRow(address, row);
        if (options.saveCsv) {
          AppendCsvRequestLine(line, section, address, row);
          keep(texts.csv);
        }
      }
      // If the group's data type takes 2 addresses per register, a group starting at 1000 numbers
      // its rows 1000, 1002, 1004 and so on.
      address = addressPlus(address, addressesPerRegister(group.dataType));
    }
    if (job != nullptr) {
      groupLines.clear();
      AppendValidationGroupClosing(groupLines);
      keepLines(texts.header, groupLines);
    }
    writer.CloseTable();
  }
  writer.End();
  // The header ends with one empty line.
  if (job != nullptr) texts.header += kLineEnd;
  // The page string is built from the finished code-page body, after End.
  if (options.pageString) texts.pageContent = PageContentFromCp1252(texts.body);
  return texts;
}

// For example, "out.pmap" with "_Validation.h" gives "out_Validation.h", and "a.b.c" with ".csv"
// gives "a.b.csv". A name starting with its only dot, such as ".x", keeps nothing but the ending.
std::filesystem::path ReplaceExtension(const std::filesystem::path& path, std::string_view ending) {
  std::string name = path.filename().string();
  const auto dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  name += ending;
  return path.parent_path() / name;
}

void SaveText(const std::filesystem::path& file, std::string_view cp1252Text) {
  tolvane::writeFileAtomically(file, cp1252Text, tolvane::WriteMode::Replace);
}

void SaveManual(const ManualTexts& texts, const std::filesystem::path& manualPath, Style style,
                const ValidationJob* job) {
  // Returning before any write leaves existing files from earlier runs untouched.
  if (!texts.hasGroups) return;
  // The three files are written side by side.
  std::future<void> csv;
  // The CSV text is empty exactly when the options did not ask for it, since BuildManual fills it
  // only then.
  if (!texts.csv.empty()) {
    // The lambdas hold references to texts, manualPath and job. A std::async future waits in its
    // destructor, so the references stay valid even when the page write below throws.
    csv = std::async(std::launch::async, [&] { SaveText(ReplaceExtension(manualPath, ".csv"), texts.csv); });
  }
  std::future<void> header;
  if (job != nullptr) {
    header = std::async(std::launch::async,
                        [&] { SaveText(ReplaceExtension(job->outputFile, "_Validation.h"), texts.header); });
  }
  // The head and tail are plain ASCII: the page is written as it stands.
  tolvane::writeFileAtomically(manualPath, {PageHead(style), texts.body, kPageTail},
                               tolvane::WriteMode::Replace);
  // get rethrows an exception from a worker. A CSV failure surfaces first, and the header future's
  // destructor still waits for its write.
  if (csv.valid()) csv.get();
  if (header.valid()) header.get();
}

}  // namespace tolvane::manual
