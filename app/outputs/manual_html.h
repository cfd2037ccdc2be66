#pragma once
// The HTML pieces of the register manual: the encoding of design texts, one
// table cell, and the section writers that append the exact lines of the
// title, the index, the units table and the register tables to the body.
//
// The body is one text in which every line ends with CR LF, kept as the
// file holds it (Windows-1252): a manual of thousands of registers is
// written in one pass into one buffer, design texts converted on the way.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/outputs/manual_design.h"

namespace tolvane::manual {

using Lines = std::vector<std::string>;

// The end of every line of the files the manual writes.
inline constexpr std::string_view kLineEnd = "\r\n";

// Appends parts and one line end to text.
template <typename... Parts>
void AppendLine(std::string& text, const Parts&... parts) {
  ((text += parts), ...);
  text += kLineEnd;
}

// The lines of a text whose lines end with CR LF.
[[nodiscard]] Lines SplitLines(std::string_view text);

// Makes a design text safe as HTML element content: & < > " become entities
// (the apostrophe stays, attribute values are all in apostrophes and hold no
// design text), then the degree sign, superscript three, superscript two and
// middle dot become their named entities. UTF-8 in, UTF-8 out.
[[nodiscard]] std::string HtmlEncode(std::string_view text);
void AppendHtmlEncoded(std::string& out, std::string_view text);

// "December 14, 2026": the month's full English name, the day without a
// leading zero and the four-digit year.
[[nodiscard]] std::string FormatCreatedDate(int year, int month, int day);

// Row names of the style table: each names a class or tag whose text
// depends on the manual style.
enum class StyleRow : int {
  LeftLast = 0, Left = 1, Address = 2, Description = 3, Small = 4, RightLast = 5, Right = 6,
  HeaderLeft = 7, HeaderNarrow = 8, HeaderDescription = 9, HeaderSmall = 10, HeaderRight = 11,
  ParaHeader = 12, ParaCenter = 13, ParaLeft = 14, ParaNormal = 15,
  SpanBlack = 16, SpanRed = 17, SpanEnd = 18, CellAttributes = 19,
};

[[nodiscard]] std::string_view StyleCode(StyleRow row, Style style);

// Writers for one manual style; each appends whole lines to the body, in
// Windows-1252 (the texts they are given are UTF-8).
class BodyWriter {
 public:
  BodyWriter(std::string& body, Style style) : body_(body), style_(style) {}

  void Cell(std::string_view content, std::string_view prefix, std::string_view suffix,
            StyleRow cellClass, StyleRow paragraph, StyleRow span);
  [[nodiscard]] std::string CellOpening(StyleRow cellClass, StyleRow paragraph, StyleRow span) const;
  [[nodiscard]] std::string CellClosing() const;

  void Title(std::string_view mapName, std::string_view createdDate);
  void SectionHeading(std::string_view title, std::string_view first, std::string_view second,
                      std::string_view third);
  void GroupIndexRow(int section, const Group& group, bool lastRow);
  void UnitsTableHead();
  void UnitsTableRow(const UnitsRow& row, bool lastRow);
  void GroupTableHead(int section, const Group& group);
  // A register's rows at `address`; one a map cannot hold shows as the
  // window shows it ("> 65535", "< 0"), in both address cells.
  void RegisterRowLines(std::int64_t address, const RegisterRow& row, bool withTag);
  void RequestRow(std::int64_t address, const RegisterRow& row);
  void CloseTable();
  void End();

 private:
  [[nodiscard]] std::string_view Code(StyleRow row) const { return StyleCode(row, style_); }
  void AppendCellOpening(StyleRow cellClass, StyleRow paragraph, StyleRow span);
  void AppendCellClosing();
  // A design text, HTML-encoded and converted.
  void AppendEncoded(std::string_view text);
  // A cell whose content is a design text.
  void EncodedCell(std::string_view text, StyleRow cellClass, StyleRow paragraph, StyleRow span);
  void AddressCell(std::int64_t address, bool hexadecimal, StyleRow cellClass, StyleRow paragraph, StyleRow span);

  std::string& body_;
  Style style_;
  std::string scratch_;
};

// What the page holds before the body (the style's head and the body tag)
// and after it, each line ended by CR LF.
[[nodiscard]] std::string PageHead(Style style);
inline constexpr std::string_view kPageTail = "  </body>\r\n</html>\r\n";

[[nodiscard]] std::string_view RegisterSizeText(int dataType);
// Upper-case hexadecimal, at least four digits, no prefix.
[[nodiscard]] std::string HexAddress(std::uint32_t address);
[[nodiscard]] std::string_view RequestRowDescription(RowKind kind);

}  // namespace tolvane::manual
