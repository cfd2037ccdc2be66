#pragma once
// Reading of the line-oriented description files of the small catalogue
// lists: each line splits into fields at blanks; a field in double quotes is
// taken verbatim, so leading and trailing blanks of a text survive; "#"
// outside quotes starts a comment. Errors name the file and line.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tavrox::gen::quoted {

struct Field {
  std::string text;
  bool quoted = false;  // written in double quotes (a text), as against a bare word
};

struct FieldLine {
  std::filesystem::path file;
  int number = 0;  // 1-based line number in the file
  std::vector<Field> fields;

  // Throws a std::runtime_error that names the file and line.
  [[noreturn]] void fail(std::string_view message) const;

  // The text of a quoted field; throws when the field is missing or bare.
  const std::string& text(std::size_t index) const;
  // A quoted text bound for a NUL-filled field of `width` bytes: printable
  // ASCII that leaves room for its NUL, and not empty unless allowed.
  const std::string& fieldText(std::size_t index, std::size_t width, bool allowEmpty = false) const;
  // A bare word; throws when the field is missing or quoted.
  const std::string& word(std::size_t index) const;
  // A bare unsigned number, "0x" hexadecimal or decimal, at most `max`.
  std::uint32_t number32(std::size_t index, std::uint32_t max = 0xFFFFFFFFu) const;
  // Throws unless the line has exactly `count` fields.
  void expectFieldCount(std::size_t count) const;
};

// Splits one line; throws (through `fail`) on an unterminated quote.
std::vector<Field> splitFields(std::string_view line, const FieldLine& where);

// Every line of the file that holds a field, in file order. Throws when the
// file cannot be read.
std::vector<FieldLine> readFieldLines(const std::filesystem::path& file);

// Parses an unsigned number in "0x" hexadecimal or decimal; false when the
// whole word is not one.
bool parseNumber(std::string_view word, std::uint32_t& value);

}  // namespace tavrox::gen::quoted
