#pragma once
// The CSV twin of the register manual: one line per documented row, in the
// order of the HTML rows, ready for a spreadsheet.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/outputs/manual_design.h"

namespace tolvane::manual {

inline constexpr std::string_view kCsvHeader =
    "Register Section,Register (Decimal),Register (Hex),Description,Data Type,Units,Category,Access";

// RFC 4180 quoting: doubles every double quote and encloses the text in
// double quotes; an empty text gives two double quotes.
[[nodiscard]] std::string CsvQuote(std::string_view text);

// A field that is written bare unless it holds a comma, a double quote or a
// line break, which would otherwise shift or split the columns.
[[nodiscard]] std::string CsvField(std::string_view text);

// The line of a documented register row at `address`. An address a map
// cannot hold shows as the window shows it ("> 65535", "< 0"), in both
// address fields.
[[nodiscard]] std::string CsvRegisterLine(const Group& group, std::int64_t address, const RegisterRow& row,
                                          bool withTag);
// The line of an archive register's second row, at `address` + 1.
[[nodiscard]] std::string CsvRequestLine(const Group& group, std::int64_t address, const RegisterRow& row);

// The first field of every line of a group.
[[nodiscard]] std::string CsvSectionField(const Group& group);
// The same lines appended to a text (without a line end); `section` is
// CsvSectionField of the row's group.
void AppendCsvRegisterLine(std::string& csv, std::string_view section, std::int64_t address, const RegisterRow& row,
                           bool withTag);
void AppendCsvRequestLine(std::string& csv, std::string_view section, std::int64_t address, const RegisterRow& row);

}  // namespace tolvane::manual
