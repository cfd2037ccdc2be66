#include "app/outputs/manual_html.h"

#include <array>

#include <fmt/format.h>

#include "app/model/constants.h"
#include "app/outputs/manual_head.h"

namespace tolvane::manual {
namespace {

constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

constexpr std::string_view kTableOpen =
    "<table class='MsoNormalTable celltable' border='0' cellspacing='0' cellpadding='0'>";

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

std::string HtmlEncode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  ReplaceAll(out, "\u00B0", "&deg;");
  ReplaceAll(out, "\u00B3", "&sup3;");
  ReplaceAll(out, "\u00B2", "&sup2;");
  ReplaceAll(out, "\u00B7", "&middot;");
  return out;
}

std::string FormatCreatedDate(int year, int month, int day) {
  const auto index = static_cast<std::size_t>(month >= 1 && month <= 12 ? month - 1 : 0);
  return fmt::format("{} {}, {:04}", kMonthNames[index], day, year);
}

std::string_view StyleCode(StyleRow row, Style style) {
  return tolvane::HtmlStyleCodes[static_cast<std::size_t>(row)][static_cast<std::size_t>(style)];
}

std::string_view RegisterSizeText(int dataType) { return dataType == 0 ? "16-Bit" : "32-Bit"; }

std::string HexAddress(std::uint32_t address) { return fmt::format("{:04X}", address); }

std::string_view RequestRowDescription(RowKind kind) {
  return kind == RowKind::ArchiveReserved ? "-    Reserved" : "-    Interval Request (of the above)";
}

std::string BodyWriter::CellOpening(StyleRow cellClass, StyleRow paragraph, StyleRow span) const {
  return fmt::format("<td {}class='{}'><p class='{}'>{}", Code(StyleRow::CellAttributes), Code(cellClass),
                     Code(paragraph), Code(span));
}

std::string BodyWriter::CellClosing() const { return fmt::format("{}</p></td>", Code(StyleRow::SpanEnd)); }

void BodyWriter::Cell(std::string_view content, std::string_view prefix, std::string_view suffix,
                      StyleRow cellClass, StyleRow paragraph, StyleRow span) {
  body_.push_back(std::string(prefix) + CellOpening(cellClass, paragraph, span));
  body_.emplace_back(content);
  body_.push_back(CellClosing() + std::string(suffix));
}

void BodyWriter::Title(std::string_view mapName, std::string_view createdDate) {
  body_.emplace_back("<div class='WordSection1'>");
  body_.emplace_back(
      "<table class='MsoNormalTable celltable' border='0' cellspacing='0' cellpadding='0' width = '820'><tr><td>");
  body_.push_back(fmt::format("<p class='{}'><b><u> <span style='font-size:20.0pt;line-height:100%;'>",
                              Code(StyleRow::ParaCenter)));
  body_.push_back(HtmlEncode(mapName));
  body_.emplace_back("</span></u></b></p>");
  body_.push_back(fmt::format("<p class='{}'><b><i> <span style='font-size:16.0pt;line-height:125%;'>",
                              Code(StyleRow::ParaCenter)));
  body_.push_back(fmt::format("Created: {}", createdDate));
  body_.emplace_back("</br><HR></span></i></b></p></td></tr></table>");
  SectionHeading("Register Group Indexes", "Register Sections", "Starting Address", "Register Size");
}

void BodyWriter::SectionHeading(std::string_view title, std::string_view first, std::string_view second,
                                std::string_view third) {
  body_.emplace_back(
      "<br/><br/><table class='MsoNormalTable celltable' border='0' cellspacing='0' cellpadding='0' width = "
      "'820'><tr><td>");
  body_.emplace_back("<p><b><span style='font-size:14.0pt;line-height:115%;'>");
  body_.emplace_back(title);
  body_.emplace_back("</br></span></b></p></td></tr></table>");
  body_.push_back(fmt::format("<p class='{}'>{}", Code(StyleRow::ParaLeft), kTableOpen));
  Cell(first, "<tr class='cellrow'>", "", StyleRow::HeaderLeft, StyleRow::ParaHeader, StyleRow::SpanRed);
  Cell(second, "", "", StyleRow::HeaderRight, StyleRow::ParaHeader, StyleRow::SpanRed);
  Cell(third, "", "</tr>", StyleRow::HeaderRight, StyleRow::ParaHeader, StyleRow::SpanRed);
}

void BodyWriter::GroupIndexRow(int section, const Group& group, bool lastRow) {
  const StyleRow left = lastRow ? StyleRow::LeftLast : StyleRow::Left;
  const StyleRow right = lastRow ? StyleRow::RightLast : StyleRow::Right;
  body_.push_back("<tr class='cellrow'>" + CellOpening(left, StyleRow::ParaNormal, StyleRow::SpanBlack));
  body_.push_back(fmt::format("<a href='#Section{}'>", section));
  body_.push_back(HtmlEncode(group.name));
  body_.push_back("</a>" + CellClosing());
  Cell(std::to_string(group.startingAddress), "", "", right, StyleRow::ParaCenter, StyleRow::SpanBlack);
  Cell(RegisterSizeText(group.dataType), "", "</tr>", right, StyleRow::ParaCenter, StyleRow::SpanBlack);
}

void BodyWriter::UnitsTableHead() {
  SectionHeading("Enron Archive Record Units", "Categories", "Units", "Scalar for Rates");
}

void BodyWriter::UnitsTableRow(const UnitsRow& row, bool lastRow) {
  const StyleRow left = lastRow ? StyleRow::LeftLast : StyleRow::Left;
  const StyleRow right = lastRow ? StyleRow::RightLast : StyleRow::Right;
  Cell(row.category, "<tr class='cellrow'>", "", left, StyleRow::ParaNormal, StyleRow::SpanBlack);
  Cell(HtmlEncode(row.units), "", "", right, StyleRow::ParaCenter, StyleRow::SpanBlack);
  Cell(row.rate, "", "</tr>", right, StyleRow::ParaCenter, StyleRow::SpanBlack);
}

void BodyWriter::GroupTableHead(int section, const Group& group) {
  body_.emplace_back(
      "<br/><br/><table class='MsoNormalTable celltable' border='0' cellspacing='0' cellpadding='0' width = "
      "'825'>");
  body_.emplace_back("<tr><td width='660'><b><i> <span style='font-size:14.0pt;line-height:115%'>");
  body_.push_back(fmt::format("<a id='Section{}'>", section));
  body_.push_back(HtmlEncode(group.name));
  body_.emplace_back(
      "</br></br></a></span></i></b></td><td width='165'><b><i> <span "
      "style='font-size:14.0pt;line-height:115%;'>");
  body_.push_back(fmt::format("Register Size: {}", RegisterSizeText(group.dataType)));
  body_.emplace_back("</br></br></a></span></i></b></td></tr></table>");
  body_.emplace_back(kTableOpen);
  body_.emplace_back("<tr class='cellrow'>");
  Cell("Register (Decimal)", "", "", StyleRow::HeaderNarrow, StyleRow::ParaHeader, StyleRow::SpanRed);
  Cell("Register (Hex)", "", "", StyleRow::HeaderNarrow, StyleRow::ParaHeader, StyleRow::SpanRed);
  Cell("Description", "", "", StyleRow::HeaderDescription, StyleRow::ParaHeader, StyleRow::SpanRed);
  Cell("Data Type", "", "", StyleRow::HeaderSmall, StyleRow::ParaHeader, StyleRow::SpanRed);
  Cell("Units", "", "", StyleRow::HeaderSmall, StyleRow::ParaHeader, StyleRow::SpanRed);
  Cell("Access", "", "", StyleRow::HeaderSmall, StyleRow::ParaHeader, StyleRow::SpanRed);
  body_.emplace_back("</tr>");
}

void BodyWriter::RegisterRowLines(std::uint32_t address, const RegisterRow& row, bool withTag) {
  std::string description = HtmlEncode(row.name);
  if (withTag) {
    // A line feed inside the line: the cell reads as two lines in the file,
    // and the page string joins them.
    description += "\n(" + HtmlEncode(row.tagId) + ")";
  }
  body_.emplace_back("<tr class='cellrow'>");
  Cell(std::to_string(address), "", "", StyleRow::Address, StyleRow::ParaCenter, StyleRow::SpanBlack);
  Cell(HexAddress(address), "", "", StyleRow::Address, StyleRow::ParaCenter, StyleRow::SpanBlack);
  Cell(description, "", "", StyleRow::Description, StyleRow::ParaNormal, StyleRow::SpanBlack);
  Cell(row.dataType, "", "", StyleRow::Small, StyleRow::ParaCenter, StyleRow::SpanBlack);
  Cell(HtmlEncode(row.units), "", "", StyleRow::Small, StyleRow::ParaCenter, StyleRow::SpanBlack);
  Cell(row.access, "", "", StyleRow::Small, StyleRow::ParaCenter, StyleRow::SpanBlack);
  body_.emplace_back("</tr>");
}

void BodyWriter::RequestRow(std::uint32_t address, const RegisterRow& row) {
  const std::uint32_t next = address + 1;
  body_.emplace_back("<tr class='cellrow'>");
  Cell(std::to_string(next), "", "", StyleRow::Address, StyleRow::ParaCenter, StyleRow::SpanBlack);
  Cell(HexAddress(next), "", "", StyleRow::Address, StyleRow::ParaCenter, StyleRow::SpanBlack);
  Cell(RequestRowDescription(row.kind), "", "", StyleRow::Description, StyleRow::ParaNormal, StyleRow::SpanBlack);
  Cell(row.dataType, "", "", StyleRow::Small, StyleRow::ParaCenter, StyleRow::SpanBlack);
  Cell(HtmlEncode(row.units), "", "", StyleRow::Small, StyleRow::ParaCenter, StyleRow::SpanBlack);
  Cell(row.access, "", "", StyleRow::Small, StyleRow::ParaCenter, StyleRow::SpanBlack);
  body_.emplace_back("</tr>");
}

void BodyWriter::CloseTable() { body_.emplace_back("</table></p>"); }

void BodyWriter::End() {
  body_.emplace_back("      <p></p>");
  body_.emplace_back("    </div>");
}

Lines PageLines(const Lines& body, Style style) {
  Lines page;
  const auto add = [&page](const auto& lines) { page.insert(page.end(), lines.begin(), lines.end()); };
  add(kHeadOpening);
  if (style == Style::Old) {
    add(kOldStyleClasses);
  } else {
    add(kNewStyleClasses);
  }
  add(kHeadClosing);
  page.emplace_back("<body lang='EN-US' class='c18'>");
  page.insert(page.end(), body.begin(), body.end());
  page.emplace_back("  </body>");
  page.emplace_back("</html>");
  return page;
}

}  // namespace tolvane::manual
