/*
 * Writes the register manual's HTML in pieces. Free helpers encode design texts and format dates,
 * register sizes and hex addresses. BodyWriter appends whole CR LF lines for the title, the index,
 * the units table and the register tables to one body string that the caller owns. The cell,
 * paragraph and span classes come from StyleCode, so one writer serves both styles. The section
 * writers open a table and leave it open: the caller appends rows and then calls CloseTable, and
 * End closes the div that Title opens. Design texts are HTML-encoded in UTF-8 first and converted
 * to Windows-1252 last; fixed texts are only converted.
 */
#include "app/outputs/manual_html.h"

#include <array>
#include <charconv>

#include <fmt/format.h>

#include "app/model/registers/constants.h"
#include "app/model/registers/register_size.h"
#include "app/model/rules/group_rules.h"
#include "app/model/support/text_encoding.h"
#include "app/outputs/manual_head.h"

namespace tolvane::manual {
namespace {

// Indexed by month minus one in FormatCreatedDate.
constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// A table opening with no width, shared by SectionHeading and the register tables. The paragraph
// or table it opens is ended by CloseTable.
constexpr std::string_view kTableOpen =
    "<table class='MsoNormalTable celltable' border='0' cellspacing='0' cellpadding='0'>";

}  // namespace

// Splits at each CR LF; a lone LF stays inside its line. A final line end adds no empty line, an
// empty text gives no lines, and "a\r\n\r\nb" gives "a", "", "b".
Lines SplitLines(std::string_view text) {
  Lines lines;
  while (!text.empty()) {
    const auto end = text.find(kLineEnd);
    if (end == std::string_view::npos) {
      lines.emplace_back(text);
      break;
    }
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end + kLineEnd.size());
  }
  return lines;
}

// Works byte by byte, so any other UTF-8 sequence is copied unchanged.
void AppendHtmlEncoded(std::string& out, std::string_view text) {
  const std::size_t size = text.size();
  for (std::size_t i = 0; i < size; ++i) {
    const char c = text[i];
    switch (c) {
      case '&': out += "&amp;"; continue;
      case '<': out += "&lt;"; continue;
      case '>': out += "&gt;"; continue;
      case '"': out += "&quot;"; continue;
      default: break;
    }
    // The degree sign, superscript three, superscript two and middle dot
    // (two bytes each in UTF-8) have names of their own.
    if (c == '\xC2' && i + 1 < size) {
      const char* entity = nullptr;
      switch (text[i + 1]) {
        case '\xB0': entity = "&deg;"; break;
        case '\xB3': entity = "&sup3;"; break;
        case '\xB2': entity = "&sup2;"; break;
        case '\xB7': entity = "&middot;"; break;
        default: break;
      }
      if (entity != nullptr) {
        out += entity;
        // Skips the second byte of the pair, which the entity replaces.
        ++i;
        continue;
      }
    }
    out += c;
  }
}

std::string HtmlEncode(std::string_view text) {
  std::string out;
  // The encoded text is at least as long as the input, so this saves the first few reallocations.
  out.reserve(text.size());
  AppendHtmlEncoded(out, text);
  return out;
}

std::string FormatCreatedDate(int year, int month, int day) {
  // A month outside 1 to 12 falls back to index 0, so it prints as January rather than reading
  // outside the array.
  const auto index = static_cast<std::size_t>(month >= 1 && month <= 12 ? month - 1 : 0);
  // {:04} pads the year to four digits: a year of 987 prints as 0987. The day is printed as is.
  return fmt::format("{} {}, {:04}", kMonthNames[index], day, year);
}

std::string_view StyleCode(StyleRow row, Style style) {
  // The row number picks the table row and the style number picks the column: New is 0 and Old is
  // 1.
  return tolvane::HtmlStyleCodes[static_cast<std::size_t>(row)][static_cast<std::size_t>(style)];
}

std::string_view RegisterSizeText(int dataType) { return isSixteenBit(dataType) ? "16-Bit" : "32-Bit"; }

// 42 gives "002A"; 74565 gives "12345", longer than four digits and not cut.
std::string HexAddress(std::uint32_t address) { return fmt::format("{:04X}", address); }

std::string_view RequestRowDescription(RowKind kind) {
  // Any kind other than ArchiveReserved gets the interval text, including kinds that are not
  // archive kinds.
  return kind == RowKind::ArchiveReserved ? "-    Reserved" : "-    Interval Request (of the above)";
}

// Writes "<td ", the style's cell attributes, class='…', the paragraph tag and the span opening.
// AppendCellClosing writes the matching span end and closes p and td, so the two calls must always
// be paired.
void BodyWriter::AppendCellOpening(StyleRow cellClass, StyleRow paragraph, StyleRow span) {
  body_ += "<td ";
  body_ += Code(StyleRow::CellAttributes);
  body_ += "class='";
  body_ += Code(cellClass);
  body_ += "'><p class='";
  body_ += Code(paragraph);
  body_ += "'>";
  body_ += Code(span);
}

void BodyWriter::AppendCellClosing() {
  body_ += Code(StyleRow::SpanEnd);
  body_ += "</p></td>";
}

std::string BodyWriter::CellOpening(StyleRow cellClass, StyleRow paragraph, StyleRow span) const {
  std::string text;
  // Uses a temporary writer over a local string, so body_ and this writer's scratch_ are left
  // untouched.
  BodyWriter(text, style_).AppendCellOpening(cellClass, paragraph, span);
  return text;
}

std::string BodyWriter::CellClosing() const {
  std::string text;
  BodyWriter(text, style_).AppendCellClosing();
  return text;
}

// The content is converted but not HTML-encoded, so callers pass only fixed texts or fields that
// are written without entities. AppendLine puts the suffix and then a line end, so every cell ends
// its own line even when the suffix is empty.
void BodyWriter::Cell(std::string_view content, std::string_view prefix, std::string_view suffix,
                      StyleRow cellClass, StyleRow paragraph, StyleRow span) {
  body_ += prefix;
  AppendCellOpening(cellClass, paragraph, span);
  body_ += kLineEnd;
  tolvane::appendUtf8AsCp1252(body_, content);
  body_ += kLineEnd;
  AppendCellClosing();
  AppendLine(body_, suffix);
}

void BodyWriter::AppendEncoded(std::string_view text) {
  // scratch_ is reused by every call, so the body is not given a new buffer per text. Encoding
  // runs before conversion because the two-byte pairs are matched in UTF-8.
  scratch_.clear();
  AppendHtmlEncoded(scratch_, text);
  tolvane::appendUtf8AsCp1252(body_, scratch_);
}

// Like Cell with an empty prefix and suffix, but the text is HTML-encoded. It is used for units
// and for the group's non-numeric address.
void BodyWriter::EncodedCell(std::string_view text, StyleRow cellClass, StyleRow paragraph, StyleRow span) {
  AppendCellOpening(cellClass, paragraph, span);
  body_ += kLineEnd;
  AppendEncoded(text);
  body_ += kLineEnd;
  AppendCellClosing();
  body_ += kLineEnd;
}

void BodyWriter::AddressCell(std::int64_t address, bool hexadecimal, StyleRow cellClass, StyleRow paragraph,
                             StyleRow span) {
  AppendCellOpening(cellClass, paragraph, span);
  body_ += kLineEnd;
  // Addresses that isMapAddress rejects are written as registerAddressText gives them, encoded: ">
  // 65535" becomes "&gt; 65535". The same text appears in both address cells.
  if (!isMapAddress(address)) {
    AppendEncoded(registerAddressText(address));
    body_ += kLineEnd;
    AppendCellClosing();
    body_ += kLineEnd;
    return;
  }
  // A map address is at most 65535, five decimal digits, so the buffer is ample. to_chars writes
  // no terminator, and its end marks the length.
  char digits[16];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, address, hexadecimal ? 16 : 10);
  const auto length = static_cast<std::size_t>(end - digits);
  if (hexadecimal) {
    // Upper case, at least four digits.
    if (length < 4) body_.append(4 - length, '0');
    for (std::size_t i = 0; i < length; ++i) {
      body_ += static_cast<char>(digits[i] >= 'a' ? digits[i] - 'a' + 'A' : digits[i]);
    }
  } else {
    body_.append(digits, length);
  }
  body_ += kLineEnd;
  AppendCellClosing();
  body_ += kLineEnd;
}

// Opens the WordSection1 div that End closes. It then starts the index table through
// SectionHeading and leaves it open for the GroupIndexRow rows. The map name is encoded; the date
// is only converted.
void BodyWriter::Title(std::string_view mapName, std::string_view createdDate) {
  AppendLine(body_, "<div class='WordSection1'>");
  AppendLine(body_,
             "<table class='MsoNormalTable celltable' border='0' cellspacing='0' cellpadding='0' width = '820'>"
             "<tr><td>");
  AppendLine(body_, "<p class='", Code(StyleRow::ParaCenter),
             "'><b><u> <span style='font-size:20.0pt;line-height:100%;'>");
  AppendEncoded(mapName);
  body_ += kLineEnd;
  AppendLine(body_, "</span></u></b></p>");
  AppendLine(body_, "<p class='", Code(StyleRow::ParaCenter),
             "'><b><i> <span style='font-size:16.0pt;line-height:125%;'>");
  body_ += "Created: ";
  tolvane::appendUtf8AsCp1252(body_, createdDate);
  body_ += kLineEnd;
  AppendLine(body_, "</br><HR></span></i></b></p></td></tr></table>");
  SectionHeading("Register Group Indexes", "Register Sections", "Starting Address", "Register Size");
}

// Writes the heading table, then opens the data table with its three header cells. The table stays
// open, and CloseTable must end it.
void BodyWriter::SectionHeading(std::string_view title, std::string_view first, std::string_view second,
                                std::string_view third) {
  AppendLine(body_,
             "<br/><br/><table class='MsoNormalTable celltable' border='0' cellspacing='0' cellpadding='0' width = "
             "'820'><tr><td>");
  AppendLine(body_, "<p><b><span style='font-size:14.0pt;line-height:115%;'>");
  tolvane::appendUtf8AsCp1252(body_, title);
  body_ += kLineEnd;
  AppendLine(body_, "</br></span></b></p></td></tr></table>");
  // Opens the paragraph and the table on one line; CloseTable writes "</table></p>" to close both.
  AppendLine(body_, "<p class='", Code(StyleRow::ParaLeft), "'>", kTableOpen);
  Cell(first, "<tr class='cellrow'>", "", StyleRow::HeaderLeft, StyleRow::ParaHeader, StyleRow::SpanRed);
  Cell(second, "", "", StyleRow::HeaderRight, StyleRow::ParaHeader, StyleRow::SpanRed);
  Cell(third, "", "</tr>", StyleRow::HeaderRight, StyleRow::ParaHeader, StyleRow::SpanRed);
}

// The link targets "#Section" plus the number, which GroupTableHead writes as the anchor id. Both
// must be given the same section number for the same group. lastRow switches to the classes that
// draw the table's lower edge.
void BodyWriter::GroupIndexRow(int section, const Group& group, bool lastRow) {
  const StyleRow left = lastRow ? StyleRow::LeftLast : StyleRow::Left;
  const StyleRow right = lastRow ? StyleRow::RightLast : StyleRow::Right;
  body_ += "<tr class='cellrow'>";
  AppendCellOpening(left, StyleRow::ParaNormal, StyleRow::SpanBlack);
  body_ += kLineEnd;
  AppendLine(body_, "<a href='#Section", std::to_string(section), "'>");
  AppendEncoded(group.name);
  body_ += kLineEnd;
  body_ += "</a>";
  AppendCellClosing();
  body_ += kLineEnd;
  // The stored text replaces the number and is encoded, since it is a design text.
  if (group.addressNotANumber) {
    // Text the design holds, shown as the window shows it.
    EncodedCell(*group.addressNotANumber, right, StyleRow::ParaCenter, StyleRow::SpanBlack);
  } else {
    Cell(std::to_string(group.startingAddress), "", "", right, StyleRow::ParaCenter, StyleRow::SpanBlack);
  }
  Cell(RegisterSizeText(group.dataType), "", "</tr>", right, StyleRow::ParaCenter, StyleRow::SpanBlack);
}

void BodyWriter::UnitsTableHead() {
  SectionHeading("Enron Archive Record Units", "Categories", "Units", "Scalar for Rates");
}

// Only the units are encoded, since they can hold the degree sign and superscripts; category and
// rate are only converted.
void BodyWriter::UnitsTableRow(const UnitsRow& row, bool lastRow) {
  const StyleRow left = lastRow ? StyleRow::LeftLast : StyleRow::Left;
  const StyleRow right = lastRow ? StyleRow::RightLast : StyleRow::Right;
  Cell(row.category, "<tr class='cellrow'>", "", left, StyleRow::ParaNormal, StyleRow::SpanBlack);
  EncodedCell(row.units, right, StyleRow::ParaCenter, StyleRow::SpanBlack);
  Cell(row.rate, "", "</tr>", right, StyleRow::ParaCenter, StyleRow::SpanBlack);
}

// The anchor here is the target of the index link with the same section number. After the header
// row the table stays open for RegisterRowLines and RequestRow, and CloseTable must follow.
void BodyWriter::GroupTableHead(int section, const Group& group) {
  AppendLine(body_,
             "<br/><br/><table class='MsoNormalTable celltable' border='0' cellspacing='0' cellpadding='0' width = "
             "'825'>");
  AppendLine(body_, "<tr><td width='660'><b><i> <span style='font-size:14.0pt;line-height:115%'>");
  AppendLine(body_, "<a id='Section", std::to_string(section), "'>");
  AppendEncoded(group.name);
  body_ += kLineEnd;
  AppendLine(body_,
             "</br></br></a></span></i></b></td><td width='165'><b><i> <span "
             "style='font-size:14.0pt;line-height:115%;'>");
  AppendLine(body_, "Register Size: ", RegisterSizeText(group.dataType));
  AppendLine(body_, "</br></br></a></span></i></b></td></tr></table>");
  AppendLine(body_, kTableOpen);
  AppendLine(body_, "<tr class='cellrow'>");
  Cell("Register (Decimal)", "", "", StyleRow::HeaderNarrow, StyleRow::ParaHeader, StyleRow::SpanRed);
  Cell("Register (Hex)", "", "", StyleRow::HeaderNarrow, StyleRow::ParaHeader, StyleRow::SpanRed);
  Cell("Description", "", "", StyleRow::HeaderDescription, StyleRow::ParaHeader, StyleRow::SpanRed);
  Cell("Data Type", "", "", StyleRow::HeaderSmall, StyleRow::ParaHeader, StyleRow::SpanRed);
  Cell("Units", "", "", StyleRow::HeaderSmall, StyleRow::ParaHeader, StyleRow::SpanRed);
  Cell("Access", "", "", StyleRow::HeaderSmall, StyleRow::ParaHeader, StyleRow::SpanRed);
  AppendLine(body_, "</tr>");
}

void BodyWriter::RegisterRowLines(std::int64_t address, const RegisterRow& row, bool withTag) {
  AppendLine(body_, "<tr class='cellrow'>");
  // The same address is written twice, decimal then hex: 300 gives "300" and "012C".
  AddressCell(address, false, StyleRow::Address, StyleRow::ParaCenter, StyleRow::SpanBlack);
  AddressCell(address, true, StyleRow::Address, StyleRow::ParaCenter, StyleRow::SpanBlack);
  AppendCellOpening(StyleRow::Description, StyleRow::ParaNormal, StyleRow::SpanBlack);
  body_ += kLineEnd;
  AppendEncoded(row.name);
  if (withTag) {
    // A line feed inside the line: the cell reads as two lines in the file,
    // and the page string joins them.
    body_ += "\n(";
    AppendEncoded(row.tagId);
    body_ += ')';
  }
  body_ += kLineEnd;
  AppendCellClosing();
  body_ += kLineEnd;
  Cell(row.dataType, "", "", StyleRow::Small, StyleRow::ParaCenter, StyleRow::SpanBlack);
  EncodedCell(row.units, StyleRow::Small, StyleRow::ParaCenter, StyleRow::SpanBlack);
  Cell(row.access, "", "", StyleRow::Small, StyleRow::ParaCenter, StyleRow::SpanBlack);
  AppendLine(body_, "</tr>");
}

void BodyWriter::RequestRow(std::int64_t address, const RegisterRow& row) {
  // The second row sits one address above the register's own row; addressPlus does the step. Its
  // description is a fixed text and is not encoded.
  const std::int64_t next = addressPlus(address, 1);
  AppendLine(body_, "<tr class='cellrow'>");
  AddressCell(next, false, StyleRow::Address, StyleRow::ParaCenter, StyleRow::SpanBlack);
  AddressCell(next, true, StyleRow::Address, StyleRow::ParaCenter, StyleRow::SpanBlack);
  Cell(RequestRowDescription(row.kind), "", "", StyleRow::Description, StyleRow::ParaNormal, StyleRow::SpanBlack);
  Cell(row.dataType, "", "", StyleRow::Small, StyleRow::ParaCenter, StyleRow::SpanBlack);
  EncodedCell(row.units, StyleRow::Small, StyleRow::ParaCenter, StyleRow::SpanBlack);
  Cell(row.access, "", "", StyleRow::Small, StyleRow::ParaCenter, StyleRow::SpanBlack);
  AppendLine(body_, "</tr>");
}

void BodyWriter::CloseTable() { AppendLine(body_, "</table></p>"); }

// Closes the div that Title opened. kPageTail follows.
void BodyWriter::End() {
  AppendLine(body_, "      <p></p>");
  AppendLine(body_, "    </div>");
}

std::string PageHead(Style style) {
  std::string head;
  // A generic lambda, so one helper takes all three arrays even though their sizes differ.
  const auto add = [&head](const auto& lines) {
    for (const std::string_view line : lines) AppendLine(head, line);
  };
  add(kHeadOpening);
  // Any style other than Old gets the new classes.
  if (style == Style::Old) {
    add(kOldStyleClasses);
  } else {
    add(kNewStyleClasses);
  }
  add(kHeadClosing);
  AppendLine(head, "<body lang='EN-US' class='c18'>");
  return head;
}

}  // namespace tolvane::manual
