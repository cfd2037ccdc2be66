#include "app/outputs/page_string.h"

#include "app/model/text_encoding.h"

namespace tolvane::manual {

std::string PageContentFromCp1252(std::string_view cp1252Body) {
  constexpr std::string_view kOpening = "var pagecontent = \"";
  constexpr std::string_view kClosing = "\";";
  std::string page;
  page.reserve(kOpening.size() + cp1252Body.size() + kClosing.size());
  page += kOpening;
  for (const char c : cp1252Body) {
    if (c == '\r' || c == '\n') continue;
    if (c == '\\') page += '\\';
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      page += c;
    } else {
      page += cp1252CharAsUtf8(byte);
    }
  }
  page += kClosing;
  return page;
}

std::string BuildPageContent(std::string_view utf8Body) {
  // The page holds what the manual file holds: a character the 8-bit code
  // page lacks is a "?" in both.
  return PageContentFromCp1252(utf8ToCp1252(utf8Body));
}

}  // namespace tolvane::manual
