#include "app/outputs/manual_csv.h"

#include <fmt/format.h>

#include "app/outputs/manual_html.h"

namespace tolvane::manual {
namespace {

std::string Line(const Group& group, std::uint32_t address, std::string_view description, const RegisterRow& row) {
  // The hexadecimal column is a formula so that spreadsheets show the
  // address in hex without a prefix; it is written as a quoted field.
  return fmt::format("{},{},\"=DEC2HEX({},4)\",{},{},{},{},{}", CsvField(HtmlEncode(group.name)), address, address,
                     description, CsvField(row.dataType), CsvQuote(row.units), CsvQuote(row.category),
                     CsvField(row.access));
}

}  // namespace

std::string CsvQuote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string CsvField(std::string_view text) {
  return text.find_first_of(",\"\r\n") == std::string_view::npos ? std::string(text) : CsvQuote(text);
}

std::string CsvRegisterLine(const Group& group, std::uint32_t address, const RegisterRow& row, bool withTag) {
  std::string description = row.name;
  if (withTag) description += " (" + row.tagId + ")";
  return Line(group, address, CsvField(description), row);
}

std::string CsvRequestLine(const Group& group, std::uint32_t address, const RegisterRow& row) {
  // Unlike the HTML row, the CSV description starts with a blank.
  return Line(group, address + 1, CsvQuote(" " + std::string(RequestRowDescription(row.kind))), row);
}

}  // namespace tolvane::manual
