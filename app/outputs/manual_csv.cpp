#include "app/outputs/manual_csv.h"

#include <charconv>

#include "app/model/registers/register_size.h"
#include "app/model/rules/group_rules.h"
#include "app/outputs/manual_html.h"

namespace tolvane::manual {
namespace {

void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

bool NeedsQuotes(std::string_view text) { return text.find_first_of(",\"\r\n") != std::string_view::npos; }

void AppendField(std::string& out, std::string_view text) {
  if (NeedsQuotes(text)) {
    AppendQuoted(out, text);
  } else {
    out += text;
  }
}

void AppendNumber(std::string& out, std::int64_t value) {
  char digits[16];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, static_cast<std::size_t>(end - digits));
}

// Everything of a line but its description: the section, the address (the
// hexadecimal column is a formula so that spreadsheets show the address in
// hex without a prefix; it is written as a quoted field), and the data
// type, units, category and access of the row.
void AppendLineStart(std::string& out, std::string_view section, std::int64_t address) {
  out += section;
  out += ',';
  if (!isMapAddress(address)) {
    const std::string shown = registerAddressText(address);
    out += shown;
    out += ',';
    out += shown;
    out += ',';
    return;
  }
  AppendNumber(out, address);
  out += ",\"=DEC2HEX(";
  AppendNumber(out, address);
  out += ",4)\",";
}

void AppendLineEnd(std::string& out, const RegisterRow& row) {
  out += ',';
  AppendField(out, row.dataType);
  out += ',';
  AppendQuoted(out, row.units);
  out += ',';
  AppendQuoted(out, row.category);
  out += ',';
  AppendField(out, row.access);
}

}  // namespace

std::string CsvQuote(std::string_view text) {
  std::string out;
  AppendQuoted(out, text);
  return out;
}

std::string CsvField(std::string_view text) {
  std::string out;
  AppendField(out, text);
  return out;
}

std::string CsvSectionField(const Group& group) { return CsvField(HtmlEncode(group.name)); }

std::string CsvRegisterLine(const Group& group, std::int64_t address, const RegisterRow& row, bool withTag) {
  std::string line;
  AppendCsvRegisterLine(line, CsvSectionField(group), address, row, withTag);
  return line;
}

std::string CsvRequestLine(const Group& group, std::int64_t address, const RegisterRow& row) {
  std::string line;
  AppendCsvRequestLine(line, CsvSectionField(group), address, row);
  return line;
}

void AppendCsvRegisterLine(std::string& out, std::string_view section, std::int64_t address, const RegisterRow& row,
                           bool withTag) {
  AppendLineStart(out, section, address);
  if (withTag) {
    AppendField(out, row.name + " (" + row.tagId + ")");
  } else {
    AppendField(out, row.name);
  }
  AppendLineEnd(out, row);
}

void AppendCsvRequestLine(std::string& out, std::string_view section, std::int64_t address, const RegisterRow& row) {
  AppendLineStart(out, section, addressPlus(address, 1));
  // Unlike the HTML row, the CSV description starts with a blank.
  AppendQuoted(out, " " + std::string(RequestRowDescription(row.kind)));
  AppendLineEnd(out, row);
}

}  // namespace tolvane::manual
