#include "app/outputs/page_string.h"

#include "app/model/text_encoding.h"

namespace tolvane::manual {

std::string BuildPageContent(const std::vector<std::string>& body) {
  std::string page = "var pagecontent = \"";
  for (const std::string& line : body) {
    for (char c : line) {
      if (c == '\r' || c == '\n') continue;
      if (c == '\\') page += '\\';
      page += c;
    }
  }
  page += "\";";
  // The page holds what the manual file holds: a character the 8-bit code
  // page lacks is a "?" in both.
  return cp1252ToUtf8(utf8ToCp1252(page));
}

}  // namespace tolvane::manual
