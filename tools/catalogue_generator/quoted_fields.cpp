/*
 * Splits the lines of a description file into quoted texts and bare words, and gives checked
 * access to them. readFieldLines reads the file line by line, numbers each line from 1, splits it
 * with splitFields and keeps only lines that hold a field. The FieldLine accessors then check
 * presence, kind, width and range of a field by index. Every failure goes through FieldLine::fail,
 * which throws a std::runtime_error that names the file and line.
 */
#include "tools/catalogue_generator/quoted_fields.h"

#include <charconv>
#include <fstream>
#include <stdexcept>

namespace tavrox::gen::quoted {

void FieldLine::fail(std::string_view message) const {
  throw std::runtime_error(file.string() + ":" + std::to_string(number) + ": " + std::string(message));
}

const std::string& FieldLine::text(std::size_t index) const {
  if (index >= fields.size()) fail("field " + std::to_string(index + 1) + " is missing");
  if (!fields[index].quoted) fail("field " + std::to_string(index + 1) + " must be a quoted text");
  return fields[index].text;
}

// The width counts the closing NUL: with width 16 a text may have 15 characters, and a
// 16-character text fails with "its field holds 15".
const std::string& FieldLine::fieldText(std::size_t index, std::size_t width, bool allowEmpty) const {
  const std::string& t = text(index);
  if (t.empty() && !allowEmpty) fail("field " + std::to_string(index + 1) + " must not be empty");
  if (t.size() + 1 > width)
    fail("\"" + t + "\" has " + std::to_string(t.size()) + " characters; its field holds " +
         std::to_string(width - 1));
  // Where char is signed, bytes 0x80 and above are negative and fail the first test, so both ends
  // of the range are rejected.
  for (char c : t)
    if (c < 0x20 || c > 0x7E) fail("\"" + t + "\" holds a character that is not printable ASCII");
  return t;
}

const std::string& FieldLine::word(std::size_t index) const {
  if (index >= fields.size()) fail("field " + std::to_string(index + 1) + " is missing");
  if (fields[index].quoted) fail("field " + std::to_string(index + 1) + " must not be quoted");
  return fields[index].text;
}

// With the default max every 32-bit value passes; with max 255, "300" or "0x100" fails as out of
// range.
std::uint32_t FieldLine::number32(std::size_t index, std::uint32_t max) const {
  const std::string& w = word(index);
  std::uint32_t value = 0;
  if (!parseNumber(w, value)) fail("\"" + w + "\" is not a number");
  if (value > max) fail("\"" + w + "\" is out of range");
  return value;
}

void FieldLine::expectFieldCount(std::size_t count) const {
  if (fields.size() != count)
    fail("expected " + std::to_string(count) + " fields, found " + std::to_string(fields.size()));
}

bool parseNumber(std::string_view word, std::uint32_t& value) {
  int base = 10;
  // The size test needs a digit after "0x": a bare "0x" stays base 10, from_chars stops after the
  // "0" and the end check rejects it.
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    word.remove_prefix(2);
    base = 16;
  }
  if (word.empty()) return false;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value, base);
  // from_chars takes no sign and no leading blank, reports overflow as an error, and the end check
  // rejects trailing characters such as the "a" of "12a".
  return ec == std::errc{} && end == word.data() + word.size();
}

std::vector<Field> splitFields(std::string_view line, const FieldLine& where) {
  std::vector<Field> fields;
  std::size_t i = 0;
  const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (i < line.size()) {
    if (isBlank(line[i])) {
      ++i;
      continue;
    }
    // A "#" reached here is outside any quotes; one inside a quoted text is skipped by the search
    // for the closing quote.
    if (line[i] == '#') break;
    if (line[i] == '"') {
      // There is no escape: the text ends at the next double quote, and it is kept with its
      // blanks.
      const std::size_t close = line.find('"', i + 1);
      if (close == std::string_view::npos) where.fail("unterminated quoted text");
      fields.push_back({std::string(line.substr(i + 1, close - i - 1)), true});
      i = close + 1;
      // "a"b and "a""b" fail, while "a"# and "a" followed by a blank are accepted.
      if (i < line.size() && !isBlank(line[i]) && line[i] != '#') where.fail("text must be followed by a blank");
      continue;
    }
    std::size_t end = i;
    while (end < line.size() && !isBlank(line[end]) && line[end] != '"' && line[end] != '#') ++end;
    fields.push_back({std::string(line.substr(i, end - i)), false});
    i = end;
  }
  return fields;
}

std::vector<FieldLine> readFieldLines(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::vector<FieldLine> lines;
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    // Every line read is counted, blank and comment lines too, so the number in an error matches
    // the line in the file.
    FieldLine line{file, ++number, {}};
    // The line is passed before its fields are set so that splitFields can fail with this file and
    // line number.
    line.fields = splitFields(text, line);
    if (!line.fields.empty()) lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace tavrox::gen::quoted
