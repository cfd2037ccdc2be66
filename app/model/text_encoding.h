#pragma once
// Texts are UTF-8 inside the program. Some files are 8-bit Windows-1252
// text with CR LF line ends (manual, CSV twin, build-check header,
// exceptions log); these helpers convert at that border.
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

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

// How far a write goes before it returns. Either way the new contents
// replace the old in one step (a temporary file renamed over the file), so
// a write that fails or is killed leaves the old file as it was.
enum class WriteMode {
  Durable,  // and on the disk: for what the user keeps (settings, designs)
  Replace,  // the disk is left to the system: for outputs made again from
            // the design at any time (manual, map, log, backup copies)
};

// Writes a UTF-8 text as Windows-1252 with CR LF line ends, replacing an
// existing file. Throws std::runtime_error on failure.
void writeAnsiTextFile(const std::filesystem::path& file, std::string_view utf8Text,
                       WriteMode mode = WriteMode::Durable);
// Reads such a file back: Windows-1252 to UTF-8, CR LF to "\n".
// Throws std::runtime_error when the file cannot be read.
[[nodiscard]] std::string readAnsiTextFile(const std::filesystem::path& file);

// Writes bytes to a file atomically: a temporary file in the same folder,
// flushed when durable, then renamed over the target. Throws
// std::runtime_error.
void writeFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                         WriteMode mode = WriteMode::Durable);
// The same for a file made of several pieces, written in order.
void writeFileAtomically(const std::filesystem::path& file, std::initializer_list<std::string_view> pieces,
                         WriteMode mode = WriteMode::Durable);

// Makes the file's contents durable. Throws std::runtime_error.
void flushFile(const std::filesystem::path& file);

// Puts the file at `temporary` in the place of `file` in one step: the
// name shows the old contents or the new, never neither. Throws
// std::runtime_error; the temporary file is then gone too.
void moveIntoPlace(const std::filesystem::path& temporary, const std::filesystem::path& file);

// The temporary file a write of `file` goes through: a short name of its
// own in the same folder, whatever the length of the file's name, and the
// same every time, so that a write killed half-way leaves nothing that the
// next write of the file does not remove.
[[nodiscard]] std::filesystem::path temporaryPathFor(const std::filesystem::path& file);

}  // namespace tolvane
