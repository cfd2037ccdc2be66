#pragma once
// Texts are UTF-8 inside the program. Some files are 8-bit Windows-1252
// text with CR LF line ends (manual, CSV twin, build-check header,
// exceptions log); these helpers convert at that border.
#include <filesystem>
#include <string>
#include <string_view>

#include "common/atomic_write.h"

namespace tolvane {

[[nodiscard]] bool isValidUtf8(std::string_view bytes) noexcept;

// A character Windows-1252 lacks becomes '?'; so does each invalid UTF-8
// byte, and a sequence cut off at the end of the text.
[[nodiscard]] std::string utf8ToCp1252(std::string_view utf8);
// The same, appended to `out`.
void appendUtf8AsCp1252(std::string& out, std::string_view utf8);
// The five bytes Windows-1252 leaves undefined map to the C1 controls.
[[nodiscard]] std::string cp1252ToUtf8(std::string_view cp1252);
// The UTF-8 bytes of one Windows-1252 byte (one to three of them).
[[nodiscard]] std::string_view cp1252CharAsUtf8(unsigned char byte) noexcept;
// UTF-8 when the bytes are valid UTF-8, else read as Windows-1252 (files and
// rows written by older versions of the program hold 8-bit text).
[[nodiscard]] std::string decodeLegacyText(std::string_view bytes);

// "\n" (and "\r\n") become "\r\n".
[[nodiscard]] std::string toCrLf(std::string_view text);

// Writes a UTF-8 text as Windows-1252 with CR LF line ends, replacing an
// existing file. Throws std::runtime_error on failure.
void writeAnsiTextFile(const std::filesystem::path& file, std::string_view utf8Text,
                       WriteMode mode = WriteMode::Durable);
// Reads such a file back: Windows-1252 to UTF-8, CR LF to "\n".
// Throws std::runtime_error when the file cannot be read.
[[nodiscard]] std::string readAnsiTextFile(const std::filesystem::path& file);

// ASCII-only trim: blanks and control characters
// (everything up to ' ') at both ends.
[[nodiscard]] std::string_view trimBlanksAndControls(std::string_view text) noexcept;

}  // namespace tolvane
