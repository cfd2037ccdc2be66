#pragma once
// An ini file: the program's settings and the batch job file.
//
// Reading follows the usual profile rules: section and key names compare
// without regard to ASCII case, the first occurrence of a section or key
// wins, names and values are trimmed, and one pair of quotes around a value
// is dropped. ';' starts a comment line. LF and CR LF are accepted, and the
// encodings of settings_encoding.h: UTF-16 with its byte-order mark, UTF-8
// with or without it, and lines that are not UTF-8 read as Windows-1252. A
// file that is not text at all is refused and left as it is.
//
// Every write goes through to the file at once, atomically (a temporary file
// beside it, then rename), in the encoding and with the line ends the file
// came in (but a Windows-1252 file given a character that code page lacks
// becomes UTF-8 with its mark, all of it), and keeps the lines it does not
// change. Several objects may serve the same file: each
// read and write first picks up what another one wrote. A file the user
// marked read-only is never written (SettingsFileReadOnly).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/settings/settings_encoding.h"

namespace tolvane {

struct SettingsValue {
  std::string section;
  std::string key;
  std::string value;
};

// A write refused because the settings file is read-only: no one may write
// it (mode 0444), or this user may not. The file is left as it is; the
// object holds the new value all the same.
class SettingsFileReadOnly : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SettingsFile {
 public:
  // Reads the file when it exists; a missing file is an empty one.
  explicit SettingsFile(std::filesystem::path path);

  [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }
  // Points the object at another file and reads it.
  void setPath(std::filesystem::path path);
  // Reads the file again (other writers may have changed it).
  void reload();

  [[nodiscard]] std::optional<std::string> find(std::string_view section, std::string_view key) const;
  [[nodiscard]] std::string readString(std::string_view section, std::string_view key,
                                       std::string_view defaultValue) const;
  // Decimal with an optional sign, or hexadecimal after "$" or "0x", wrapped
  // to 32 bits; anything else gives the default.
  [[nodiscard]] std::int32_t readInteger(std::string_view section, std::string_view key,
                                         std::int32_t defaultValue) const;
  // An integer that is not zero; text such as "true" gives the default.
  [[nodiscard]] bool readBool(std::string_view section, std::string_view key, bool defaultValue) const;
  [[nodiscard]] bool sectionExists(std::string_view section) const;
  [[nodiscard]] std::vector<std::string> keys(std::string_view section) const;

  // Writers throw std::runtime_error when the file cannot be written (and
  // SettingsFileReadOnly when it is read-only); the object then still holds
  // the new value.
  void writeString(std::string_view section, std::string_view key, std::string_view value);
  void writeInteger(std::string_view section, std::string_view key, std::int32_t value);
  void writeBool(std::string_view section, std::string_view key, bool value);
  // Writes the values in their order, as writeString would one by one, with
  // a single rewrite of the file.
  void writeStrings(const std::vector<SettingsValue>& values);
  void eraseSection(std::string_view section);
  void deleteKey(std::string_view section, std::string_view key);

 private:
  // Sets a value in the lines held; save() writes them. False when the
  // lines already held it.
  bool putValue(std::string_view section, std::string_view key, std::string_view value);
  // save(), unless the file is read-only.
  void store();
  void save();
  void loadFromDisk() const;
  // Reads the file again when it changed since it was last read or written.
  void refresh() const;

  struct FileStamp {
    bool exists = false;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
  };
  [[nodiscard]] FileStamp currentStamp() const;

  std::filesystem::path path_;
  mutable std::vector<std::string> lines_;  // the file as read, UTF-8, without line ends
  mutable SettingsEncoding encoding_ = SettingsEncoding::Utf8;
  mutable SettingsLineEnd lineEnd_ = SettingsLineEnd::Lf;
  mutable FileStamp stamp_;
};

// Parses an integer as readInteger does; no value when the text is not one.
[[nodiscard]] std::optional<std::int32_t> parseIniInteger(std::string_view text);

// Where the program's settings live: the file named by TOLVANE_SETTINGS
// when set; else the program's path with its extension replaced by ".INI"
// when that folder is writable; else $XDG_CONFIG_HOME/Tolvane/Tolvane.INI
// (~/.config when the variable is not set, the home as homeFolder() finds
// it). Throws std::runtime_error, saying so, when there is no home either.
[[nodiscard]] std::filesystem::path settingsFilePath(const std::filesystem::path& programFile);

}  // namespace tolvane
