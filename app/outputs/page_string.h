#pragma once
// The manual body as a script string for the device's web page, embedded in
// the generated map: "var pagecontent = \"...\";" on one line.
#include <string>
#include <string_view>

namespace tolvane::manual {

// From the body as the manual file holds it (Windows-1252): joins the body
// lines, drops every CR and LF (line feeds inside a line too) and doubles
// every backslash, since the device page reads the text as a double-quoted
// script string. The body holds no double quote: attribute values are in
// apostrophes and design texts are HTML-encoded. The result is UTF-8
// limited to the characters of the 8-bit code page the manual file is
// written in.
[[nodiscard]] std::string PageContentFromCp1252(std::string_view cp1252Body);

// The same page string a piece at a time, for a caller that needs no whole
// copy of it (a large manual's page runs to megabytes). The body must stay
// as it is while the pieces are taken.
class PageContentPieces {
 public:
  explicit PageContentPieces(std::string_view cp1252Body) : body_(cp1252Body) {}
  // The next piece (UTF-8); empty once the page string is complete.
  [[nodiscard]] std::string_view next();

 private:
  std::string_view body_;
  std::size_t at_ = 0;
  int part_ = 0;  // 0: the opening is next, 1: the body, 2: done
  std::string piece_;
};

}  // namespace tolvane::manual
