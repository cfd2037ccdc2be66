#include "app/model/settings/settings_encoding.h"

#include <boost/locale/encoding_utf.hpp>

#include "app/model/support/text_encoding.h"

namespace tolvane {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";

// How the file's first line ends; a file without a line end takes LF, as
// the program writes a new file.
SettingsLineEnd firstLineEnd(std::string_view text) {
  const auto newline = text.find('\n');
  const bool crLf = newline != std::string_view::npos && newline > 0 && text[newline - 1] == '\r';
  return crLf ? SettingsLineEnd::CrLf : SettingsLineEnd::Lf;
}

// One line's text as UTF-8. Bytes a value brought in that are not UTF-8 (a
// file name, say) count as Windows-1252, as they would read back from an
// 8-bit file.
std::string lineText(const std::string& line) { return decodeLegacyText(line); }

// The lines in Windows-1252, each ended; no value when one of them does not
// read back as the same text: a character the code page lacks, or bytes
// that would pass for UTF-8 ("Ã¤" is C3 A4), as the reader takes each line
// that is UTF-8 for UTF-8.
std::optional<std::string> windows1252Text(const std::vector<std::string>& lines, std::string_view end) {
  std::string bytes;
  for (const std::string& line : lines) {
    const std::string text = lineText(line);
    const std::string narrow = utf8ToCp1252(text);
    if (decodeLegacyText(narrow) != text) return std::nullopt;
    bytes += narrow;
    bytes += end;
  }
  return bytes;
}

// Lines at LF, a CR before it dropped; each line as 8-bit text reads.
std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const auto newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(decodeLegacyText(line));
    if (newline == std::string_view::npos) break;
    text.remove_prefix(newline + 1);
  }
  return lines;
}

// UTF-16 bytes (without their mark) as UTF-8; no value when they are not
// whole, well-formed UTF-16 without NUL characters.
std::optional<std::string> utf16ToUtf8(std::string_view bytes, bool littleEndian) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    const auto unit = static_cast<char16_t>(littleEndian ? first | (second << 8) : (first << 8) | second);
    if (unit == u'\0') return std::nullopt;
    units.push_back(unit);
  }
  try {
    return boost::locale::conv::utf_to_utf<char>(units.data(), units.data() + units.size(), boost::locale::conv::stop);
  } catch (const boost::locale::conv::conversion_error&) {
    return std::nullopt;
  }
}

}  // namespace

std::optional<SettingsText> decodeSettingsText(std::string_view bytes) {
  SettingsText text;
  if (bytes.starts_with(kUtf16LittleEndianMark) || bytes.starts_with(kUtf16BigEndianMark)) {
    const bool littleEndian = bytes.starts_with(kUtf16LittleEndianMark);
    text.encoding = littleEndian ? SettingsEncoding::Utf16LittleEndian : SettingsEncoding::Utf16BigEndian;
    const std::optional<std::string> utf8 = utf16ToUtf8(bytes.substr(2), littleEndian);
    if (!utf8) return std::nullopt;
    text.lineEnd = firstLineEnd(*utf8);
    text.lines = splitLines(*utf8);
    return text;
  }
  if (bytes.starts_with(kUtf8Mark)) {
    text.encoding = SettingsEncoding::Utf8WithMark;
    bytes.remove_prefix(kUtf8Mark.size());
  } else if (!isValidUtf8(bytes)) {
    text.encoding = SettingsEncoding::Windows1252;
  }
  if (bytes.find('\0') != std::string_view::npos) return std::nullopt;
  text.lineEnd = firstLineEnd(bytes);
  text.lines = splitLines(bytes);
  return text;
}

SettingsEncoding encodingToWrite(const std::vector<std::string>& lines, SettingsEncoding encoding) {
  if (encoding == SettingsEncoding::Windows1252 && !windows1252Text(lines, "\n")) {
    return SettingsEncoding::Utf8WithMark;
  }
  return encoding;
}

std::string encodeSettingsText(const std::vector<std::string>& lines, SettingsEncoding encoding,
                               SettingsLineEnd lineEnd) {
  const std::string_view end = lineEnd == SettingsLineEnd::CrLf ? "\r\n" : "\n";
  if (encoding == SettingsEncoding::Windows1252) {
    if (std::optional<std::string> bytes = windows1252Text(lines, end)) return std::move(*bytes);
    encoding = SettingsEncoding::Utf8WithMark;
  }
  std::string text;
  for (const std::string& line : lines) {
    text += lineText(line);
    text += end;
  }
  switch (encoding) {
    case SettingsEncoding::Utf8:
    case SettingsEncoding::Windows1252:
      return text;
    case SettingsEncoding::Utf8WithMark:
      return std::string(kUtf8Mark) + text;
    case SettingsEncoding::Utf16LittleEndian:
    case SettingsEncoding::Utf16BigEndian:
      break;
  }
  const bool littleEndian = encoding == SettingsEncoding::Utf16LittleEndian;
  std::string bytes(littleEndian ? kUtf16LittleEndianMark : kUtf16BigEndianMark);
  for (const char16_t unit : boost::locale::conv::utf_to_utf<char16_t>(text)) {
    const auto low = static_cast<char>(unit & 0xFF);
    const auto high = static_cast<char>(unit >> 8);
    bytes += littleEndian ? low : high;
    bytes += littleEndian ? high : low;
  }
  return bytes;
}

}  // namespace tolvane
