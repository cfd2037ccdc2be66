#pragma once
// The manual body as a script string for the device's web page, embedded in
// the generated map: "var pagecontent = \"...\";" on one line.
#include <string>
#include <string_view>

namespace tolvane::manual {

// Joins the body lines, drops every CR and LF (line feeds inside a line
// too) and doubles every backslash, since the device page reads the text as
// a double-quoted script string. The body holds no double quote: attribute
// values are in apostrophes and design texts are HTML-encoded. The result
// is UTF-8 limited to the characters of the 8-bit code page the manual file
// is written in.
[[nodiscard]] std::string BuildPageContent(std::string_view utf8Body);

// The same from the body as the manual file holds it (Windows-1252).
[[nodiscard]] std::string PageContentFromCp1252(std::string_view cp1252Body);

}  // namespace tolvane::manual
