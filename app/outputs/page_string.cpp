#include "app/outputs/page_string.h"

#include "app/model/support/text_encoding.h"

namespace tolvane::manual {
namespace {

constexpr std::string_view kOpening = "var pagecontent = \"";
constexpr std::string_view kClosing = "\";";
// Body bytes that go into one piece.
constexpr std::size_t kPieceBytes = 64 * 1024;

// The page text of a stretch of the body.
void appendPageText(std::string& page, std::string_view cp1252Body) {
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
}

}  // namespace

std::string_view PageContentPieces::next() {
  if (part_ == 0) {
    part_ = 1;
    return kOpening;
  }
  while (part_ == 1 && at_ < body_.size()) {
    const std::string_view slice = body_.substr(at_, kPieceBytes);
    at_ += slice.size();
    piece_.clear();
    appendPageText(piece_, slice);
    // A slice of line ends alone gives no text; the next one may.
    if (!piece_.empty()) return piece_;
  }
  if (part_ == 1) {
    part_ = 2;
    return kClosing;
  }
  return {};
}

std::string PageContentFromCp1252(std::string_view cp1252Body) {
  std::string page;
  page.reserve(kOpening.size() + cp1252Body.size() + kClosing.size());
  page += kOpening;
  appendPageText(page, cp1252Body);
  page += kClosing;
  return page;
}

}  // namespace tolvane::manual
