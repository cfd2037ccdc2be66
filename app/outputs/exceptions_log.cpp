/*
 * Builds the exceptions log that sits beside a map, starting with a nine-line header. The header
 * centres the product name, the notice and the creation time within a fixed width, measured in
 * UTF-8 characters rather than bytes. The owner then adds finding lines, and save joins them all
 * and replaces the file in one write.
 */
#include "app/outputs/exceptions_log.h"

#include <fmt/format.h>

#include "app/model/support/text_encoding.h"
#include "app/outputs/manual_writer.h"

namespace tolvane {
namespace {

constexpr int kCentreWidth = 46;
constexpr std::size_t kRuleWidth = 47;

// Characters, not bytes: the log is written in an 8-bit code page.
int characterCount(std::string_view utf8) noexcept {
  int count = 0;
  for (char c : utf8) {
    // Only bytes that are not UTF-8 continuation bytes (10xxxxxx) are counted, so "é" (two bytes)
    // counts as one character.
    if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u) ++count;
  }
  return count;
}

}  // namespace

const ProductInfo& thisProduct() {
  static const ProductInfo product{"Tolvane", "1.0.0", "Copyright (c) Quarlen. All rights reserved."};
  return product;
}

std::string BlankText(int count) { return count > 0 ? std::string(static_cast<std::size_t>(count), ' ') : std::string(); }

std::string centredLogLine(std::string_view text) {
  // For a 20-character text: (46 - 20) / 2 = 13 blanks plus the leading one gives 14. For a longer
  // text the count goes negative and BlankText returns empty.
  return " " + BlankText((kCentreWidth - characterCount(text)) / 2) + std::string(text);
}

std::string logTimestamp(const std::tm& t) {
  // std::tm counts years from 1900 and months from 0, so both are shifted for display.
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                     t.tm_min, t.tm_sec);
}

std::filesystem::path exceptionsLogPath(const std::filesystem::path& mapPath) {
  return manual::ReplaceExtension(mapPath, "_Exceptions.log");
}

ExceptionsLog::ExceptionsLog(const ProductInfo& product, const std::tm& createdOn) {
  const std::string rule(kRuleWidth, '=');
  lines_ = {
      rule,
      centredLogLine(product.name + " " + product.version),
      centredLogLine(product.legalNotice),
      "",
      "                Exceptions Log",
      "",
      centredLogLine("Created on: " + logTimestamp(createdOn)),
      rule,
      "",
  };
}

void ExceptionsLog::save(const std::filesystem::path& file) const {
  std::string text;
  for (const std::string& line : lines_) {
    // Every line ends with a newline, the last one included.
    text += line;
    text += '\n';
  }
  writeAnsiTextFile(file, text, WriteMode::Replace);
}

}  // namespace tolvane
