#pragma once
// Texts are UTF-8 inside the program. Some files are 8-bit Windows-1252
// text with CR LF line ends (manual, CSV twin, build-check header,
// exceptions log); these helpers convert at that border.
#include <filesystem>
#include <string>
#include <string_view>

namespace tolvane {

[[nodiscard]] bool isValidUtf8(std::string_view bytes) noexcept;

// A character Windows-1252 lacks becomes '?'; invalid UTF-8 bytes too.
[[nodiscard]] std::string utf8ToCp1252(std::string_view utf8);
// The five bytes Windows-1252 leaves undefined map to the C1 controls.
[[nodiscard]] std::string cp1252ToUtf8(std::string_view cp1252);
// UTF-8 when the bytes are valid UTF-8, else read as Windows-1252 (files and
// rows written by older versions of the program hold 8-bit text).
[[nodiscard]] std::string decodeLegacyText(std::string_view bytes);

// "\n" (and "\r\n") become "\r\n".
[[nodiscard]] std::string toCrLf(std::string_view text);

// Writes a UTF-8 text as Windows-1252 with CR LF line ends, replacing an
// existing file (through a temporary file and rename, so a failed write
// leaves the old file). Throws std::runtime_error on failure.
void writeAnsiTextFile(const std::filesystem::path& file, std::string_view utf8Text);
// Reads such a file back: Windows-1252 to UTF-8, CR LF to "\n".
// Throws std::runtime_error when the file cannot be read.
[[nodiscard]] std::string readAnsiTextFile(const std::filesystem::path& file);

// Writes bytes to a file atomically: a temporary file in the same folder,
// flushed, then renamed over the target. Throws std::runtime_error.
void writeFileAtomically(const std::filesystem::path& file, std::string_view bytes);

}  // namespace tolvane
