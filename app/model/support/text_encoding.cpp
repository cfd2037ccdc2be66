/*
 * Converts text between the program's UTF-8 and Windows-1252 without a conversion library. For
 * Windows-1252 to UTF-8, a table built once on first use holds the UTF-8 bytes of each of the 256
 * byte values. For the other direction, each UTF-8 sequence is checked and decoded one at a time,
 * and a character the code page lacks becomes '?'. isValidUtf8 and decodeSequence keep the same
 * well-formedness rules, so they agree on what counts as a character. The file helpers add the
 * line-end handling around the conversions: CR LF is made before encoding on write, and dropped
 * before decoding on read.
 */
#include "app/model/support/text_encoding.h"


#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "common/atomic_write.h"

namespace tolvane {

namespace fs = std::filesystem;

namespace {

// Windows-1252 bytes 0x80-0x9F and the characters they stand for; the five
// bytes the code page leaves undefined stand for the C1 controls of the same
// number here (and are never produced from text).
constexpr std::uint16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// These five bytes stand for nothing in the code page; cp1252ByteOf checks them so that text
// holding the matching C1 controls becomes '?' and never maps back to these bytes.
bool isUndefinedCp1252(unsigned byte) noexcept {
  return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

// The UTF-8 text of every Windows-1252 byte, built once.
struct Cp1252Utf8Table {
  // Each row holds up to three UTF-8 bytes with no terminator; only the first length[b] of them
  // count.
  char bytes[256][4]{};
  std::uint8_t length[256]{};
  Cp1252Utf8Table() {
    for (unsigned b = 0; b < 256; ++b) {
      // Bytes outside 0x80-0x9F stand for the code point of the same number. The entries are
      // 16-bit, so no character needs more than three bytes. Example: 0xE9 takes the two-byte
      // branch and gives 0xC3 0xA9.
      const std::uint32_t point = b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : b;
      char* out = bytes[b];
      if (point < 0x80) {
        out[0] = static_cast<char>(point);
        length[b] = 1;
      } else if (point < 0x800) {
        out[0] = static_cast<char>(0xC0 | (point >> 6));
        out[1] = static_cast<char>(0x80 | (point & 0x3F));
        length[b] = 2;
      } else {
        out[0] = static_cast<char>(0xE0 | (point >> 12));
        out[1] = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (point & 0x3F));
        length[b] = 3;
      }
    }
  }
};

// A function-local static: it is built on the first call, and that initialization is safe when
// several threads make the first call at once.
const Cp1252Utf8Table& cp1252Utf8Table() {
  static const Cp1252Utf8Table table;
  return table;
}

// The Windows-1252 byte of a character; -1 when the code page lacks it.
int cp1252ByteOf(std::uint32_t point) noexcept {
  if (point < 0x80 || (point >= 0xA0 && point <= 0xFF)) return static_cast<int>(point);
  for (unsigned i = 0; i < 32; ++i) {
    if (kHighControls[i] == point && !isUndefinedCp1252(0x80 + i)) return static_cast<int>(0x80 + i);
  }
  return -1;
}

// Length of the UTF-8 sequence a lead byte starts; 0 for a byte that
// starts none.
std::size_t sequenceLength(unsigned char lead) noexcept {
  // 0xC0 and 0xC1 could only start overlong two-byte forms, and 0xF5 and above only points past
  // U+10FFFF, so like the continuation bytes 0x80-0xBF they start nothing.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Decodes the well-formed sequence at the start of bytes (at least one byte,
// not ASCII); false when there is none.
bool decodeSequence(const unsigned char* bytes, std::size_t available, std::size_t& length,
                    std::uint32_t& point) noexcept {
  length = sequenceLength(bytes[0]);
  if (length == 0 || length > available) return false;
  // The lead byte keeps 7 - length payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
  // four.
  point = bytes[0] & (0x7Fu >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if ((bytes[k] & 0xC0) != 0x80) return false;
    point = (point << 6) | (bytes[k] & 0x3Fu);
  }
  // Refuses overlong three- and four-byte forms, points past U+10FFFF and UTF-16 surrogates;
  // overlong two-byte forms were already refused by their lead byte.
  if ((length == 3 && point < 0x800) || (length == 4 && (point < 0x10000 || point > 0x10FFFF)) ||
      (point >= 0xD800 && point <= 0xDFFF)) {
    return false;
  }
  return true;
}

// The bytes are the start of a sequence that the end of the text cut off.
bool isCutOffSequence(const unsigned char* bytes, std::size_t available) noexcept {
  const std::size_t length = sequenceLength(bytes[0]);
  // Counts only a sequence shorter than its lead byte asks for whose present bytes are all
  // continuation bytes, so a truncated ending gives one '?' and not one per byte.
  if (length == 0 || available >= length) return false;
  for (std::size_t k = 1; k < available; ++k) {
    if ((bytes[k] & 0xC0) != 0x80) return false;
  }
  return true;
}

bool isAscii(std::string_view bytes) noexcept {
  for (char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

bool isValidUtf8(std::string_view bytes) noexcept {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    std::size_t length;
    std::uint32_t point;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      length = 2, point = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3, point = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4, point = c & 0x07;
    } else {
      return false;
    }
    if (i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      point = (point << 6) | (next & 0x3F);
    }
    if ((length == 3 && point < 0x800) || (length == 4 && (point < 0x10000 || point > 0x10FFFF)) ||
        (point >= 0xD800 && point <= 0xDFFF)) {
      return false;
    }
    i += length;
  }
  return true;
}

void appendUtf8AsCp1252(std::string& out, std::string_view utf8) {
  out.reserve(out.size() + utf8.size());
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t size = utf8.size();
  std::size_t i = 0;
  while (i < size) {
    // ASCII runs are copied in one append, as they are the same bytes in both encodings.
    if (bytes[i] < 0x80) {
      std::size_t end = i + 1;
      while (end < size && bytes[end] < 0x80) ++end;
      out.append(utf8.data() + i, end - i);
      i = end;
      continue;
    }
    std::size_t length = 0;
    std::uint32_t point = 0;
    if (decodeSequence(bytes + i, size - i, length, point)) {
      i += length;
      // Tag characters are invisible marks: they are dropped, not replaced.
      if (point >= 0xE0000 && point <= 0xE007F) continue;
      const int byte = cp1252ByteOf(point);
      out.push_back(byte < 0 ? '?' : static_cast<char>(byte));
      continue;
    }
    // E2 41 42 gives "?AB": the bad lead gives one '?' and the scan resumes at the next byte. A
    // text ending in E2 82 gives a single '?' and the loop stops.
    out.push_back('?');
    if (isCutOffSequence(bytes + i, size - i)) break;
    ++i;
  }
}

std::string utf8ToCp1252(std::string_view utf8) {
  std::string output;
  appendUtf8AsCp1252(output, utf8);
  return output;
}

std::string_view cp1252CharAsUtf8(unsigned char byte) noexcept {
  const Cp1252Utf8Table& table = cp1252Utf8Table();
  // A view into the static table, valid for the rest of the program, holding length[byte] bytes
  // with no terminator.
  return {table.bytes[byte], table.length[byte]};
}

std::string cp1252ToUtf8(std::string_view cp1252) {
  // Pure ASCII comes back as a copy with no lookups. The reserve allows half again the size, since
  // bytes 0xA0-0xFF each become two UTF-8 bytes.
  if (isAscii(cp1252)) return std::string(cp1252);
  const Cp1252Utf8Table& table = cp1252Utf8Table();
  std::string output;
  output.reserve(cp1252.size() + cp1252.size() / 2);
  for (const char c : cp1252) {
    const auto byte = static_cast<unsigned char>(c);
    output.append(table.bytes[byte], table.length[byte]);
  }
  return output;
}

std::string decodeLegacyText(std::string_view bytes) {
  // "caf\xE9" fails the check, because 0xE9 leads a three-byte sequence with nothing after it. It
  // is therefore read as Windows-1252 and gives "café" in UTF-8.
  return isValidUtf8(bytes) ? std::string(bytes) : cp1252ToUtf8(bytes);
}

std::string toCrLf(std::string_view text) {
  std::string output;
  output.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) output.push_back('\r');
    output.push_back(text[i]);
  }
  return output;
}

void writeAnsiTextFile(const fs::path& file, std::string_view utf8Text, WriteMode mode) {
  // Line ends are made first; the encoder copies ASCII unchanged, so every CR LF pair reaches the
  // file as made.
  writeFileAtomically(file, utf8ToCp1252(toCrLf(utf8Text)), mode);
}

std::string readAnsiTextFile(const fs::path& file) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) throw std::runtime_error("cannot read " + file.string());
  std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  if (stream.bad()) throw std::runtime_error("cannot read " + file.string());
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Only a CR directly before LF is dropped: "a\r\r\nb" becomes "a\r\nb".
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text.push_back(bytes[i]);
  }
  return cp1252ToUtf8(text);
}

std::string_view trimBlanksAndControls(std::string_view text) noexcept {
  // Every byte up to 0x20, NUL included, counts as blank. DEL and bytes from 0x80 up are kept, so
  // a UTF-8 character at either end is never cut. The result views the caller's text.
  const auto isSpace = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace tolvane
