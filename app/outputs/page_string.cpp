#include "app/outputs/page_string.h"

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
  return page;
}

}  // namespace tolvane::manual
