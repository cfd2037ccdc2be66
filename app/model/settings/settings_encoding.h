#pragma once
// The text of a settings file with the encoding and the line ends it came
// in, so that a file the program updates is written back as it was saved.
//
// A file that starts with a UTF-16 byte-order mark (as Windows editors save
// "Unicode" text) is UTF-16 in the mark's byte order, as the Windows
// profile functions read it; any other file is 8-bit text: UTF-8 (with or
// without its mark), and lines that are not UTF-8 read as Windows-1252.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

enum class SettingsEncoding {
  Utf8,         // 8-bit text that is UTF-8 throughout (plain ASCII too), without a mark
  Utf8WithMark,
  Windows1252,  // 8-bit text with bytes that are not UTF-8, as an older Windows editor saves it
  Utf16LittleEndian,
  Utf16BigEndian,
};

enum class SettingsLineEnd {
  Lf,
  CrLf,
};

struct SettingsText {
  SettingsEncoding encoding = SettingsEncoding::Utf8;
  // The end of the file's first line; a file of one line or none takes LF.
  SettingsLineEnd lineEnd = SettingsLineEnd::Lf;
  std::vector<std::string> lines;  // UTF-8, without their line ends
};

// The lines of a settings file (LF or CR LF ends); no value when the bytes
// are not text at all: they hold a NUL character, or UTF-16 that is cut off
// or has half a surrogate pair.
[[nodiscard]] std::optional<SettingsText> decodeSettingsText(std::string_view bytes);

// The encoding the lines are written in: the file's own, but UTF-8 with its
// mark for a Windows-1252 file one line of which that code page cannot hold
// (or whose bytes would read back as UTF-8). One line in UTF-8 among
// Windows-1252 bytes would make a file that is neither, which no editor
// reads whole; the mark keeps the file UTF-8 when it is read again.
[[nodiscard]] SettingsEncoding encodingToWrite(const std::vector<std::string>& lines, SettingsEncoding encoding);

// The bytes of the lines in the encoding encodingToWrite gives, with its
// byte-order mark, each line ended as asked. Every line reads back as the
// text it holds.
[[nodiscard]] std::string encodeSettingsText(const std::vector<std::string>& lines, SettingsEncoding encoding,
                                             SettingsLineEnd lineEnd);

}  // namespace tolvane
