#include "app/model/settings/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/algorithm/string/predicate.hpp>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <locale>
#include <stdexcept>
#include <system_error>

#include "app/model/settings/paths.h"
#include "app/model/support/text_encoding.h"
#include "common/atomic_write.h"
#include "common/guarded_open.h"

namespace tolvane {

namespace fs = std::filesystem;

namespace {

// Section and key names compare without regard to ASCII case, whatever
// the user's locale.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return boost::algorithm::iequals(a, b, std::locale::classic());
}

// Blanks and control characters at both ends go.
std::string_view trim(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

// The section a line opens, if it is a section header.
std::optional<std::string_view> sectionName(std::string_view line) {
  line = trim(line);
  if (line.size() < 2 || line.front() != '[') return std::nullopt;
  const auto close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return trim(line.substr(1, close - 1));
}

struct Entry {
  std::string_view key;
  std::string_view value;
};

std::optional<Entry> keyLine(std::string_view line) {
  const std::string_view trimmed = trim(line);
  if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[') return std::nullopt;
  const auto equals = trimmed.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return Entry{trim(trimmed.substr(0, equals)), trim(trimmed.substr(equals + 1))};
}

std::string_view unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return value;
}

// Lines [begin, end) of the first section of that name, the header excluded.
struct SectionRange {
  std::size_t header;
  std::size_t begin;
  std::size_t end;
};

std::optional<SectionRange> findSection(const std::vector<std::string>& lines, std::string_view section,
                                        std::size_t from = 0) {
  for (std::size_t i = from; i < lines.size(); ++i) {
    const auto name = sectionName(lines[i]);
    if (!name || !equalsIgnoringCase(*name, section)) continue;
    std::size_t end = i + 1;
    while (end < lines.size() && !sectionName(lines[end])) ++end;
    return SectionRange{i, i + 1, end};
  }
  return std::nullopt;
}

std::optional<std::size_t> findKey(const std::vector<std::string>& lines, const SectionRange& range,
                                   std::string_view key) {
  for (std::size_t i = range.begin; i < range.end; ++i) {
    const auto entry = keyLine(lines[i]);
    if (entry && equalsIgnoringCase(entry->key, key)) return i;
  }
  return std::nullopt;
}

// Why a file cannot be read, in the user's words.
std::string readFailureReason(int error) {
  switch (error) {
    case EISDIR:
      return "it is a folder, not a file";
    case EACCES:
    case EPERM:
      return "permission to read it is denied";
    default:
      return std::system_category().message(error);
  }
}

[[noreturn]] void throwUnreadable(const fs::path& file, std::string_view reason) {
  throw std::runtime_error("The file \"" + file.string() + "\" cannot be read: " + std::string(reason) + ".");
}

[[noreturn]] void throwUnreadable(const fs::path& file, int error) { throwUnreadable(file, readFailureReason(error)); }

// Reads the whole file into bytes; false when there is no file. Any other
// failure throws, naming the file and the reason: an unreadable file must
// not pass for an empty one (the next write would replace it), and a pipe
// or a device is no settings file (refused without waiting for a writer).
// The file is opened through the guarded door: another user's link or file
// in a folder everyone may write to is not taken.
bool readWholeFile(const fs::path& file, std::string& bytes) {
  tavrox::GuardedOpen opened = tavrox::OpenGuarded(file, O_RDONLY);
  if (!opened.ok()) {
    switch (opened.refusal) {
      case tavrox::GuardRefusal::Failed:
        if (opened.error == ENOENT || opened.error == ENOTDIR) return false;
        throwUnreadable(file, opened.error);
      case tavrox::GuardRefusal::NotARegularFile:
        if (opened.error == EISDIR) throwUnreadable(file, EISDIR);
        throwUnreadable(file, "it is not an ordinary file");
      default: throwUnreadable(file, tavrox::GuardRefusalWords(opened));
    }
  }
  const int descriptor = opened.release();
  const auto closeFile = [descriptor] { ::close(descriptor); };
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      closeFile();
      throwUnreadable(file, error);
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  closeFile();
  return true;
}

// Whether the user marked the file not to be changed: no write permission
// for anyone (which root, who may write it all the same, respects too), or
// none for this user. A missing file is not read-only: it is made.
bool isReadOnlyFile(const fs::path& file) {
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(file.c_str(), W_OK) != 0;
}

}  // namespace

std::optional<std::int32_t> parseIniInteger(std::string_view text) {
  text = trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (!text.empty() && text.front() == '$') {
    base = 16;
    text.remove_prefix(1);
  } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  std::uint64_t magnitude = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  // Decimal values must fit 32 bits with their sign; hexadecimal ones may
  // use all 32 bits and wrap, as "$FFFFFFFF" means -1.
  if (base == 10 && magnitude > (negative ? 0x80000000ull : 0x7FFFFFFFull)) return std::nullopt;
  if (base == 16 && magnitude > 0xFFFFFFFFull) return std::nullopt;
  std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
  if (negative) bits = 0u - bits;
  return static_cast<std::int32_t>(bits);
}

SettingsFile::SettingsFile(fs::path path) : path_(std::move(path)) { reload(); }

void SettingsFile::setPath(fs::path path) {
  path_ = std::move(path);
  reload();
}

void SettingsFile::reload() { loadFromDisk(); }

void SettingsFile::loadFromDisk() const {
  // Nothing held changes until the file has been read: one that cannot be
  // read is tried (and refused) again by the next call, never taken for an
  // empty file that the next write would replace.
  const FileStamp stamp = currentStamp();
  SettingsText text;
  std::string bytes;
  if (readWholeFile(path_, bytes)) {
    std::optional<SettingsText> decoded = decodeSettingsText(bytes);
    if (!decoded) throwUnreadable(path_, "it holds bytes that are not text");
    text = std::move(*decoded);
  }
  lines_ = std::move(text.lines);
  encoding_ = text.encoding;
  lineEnd_ = text.lineEnd;
  stamp_ = stamp;
}

SettingsFile::FileStamp SettingsFile::currentStamp() const {
  struct stat info {};
  if (::stat(path_.c_str(), &info) != 0) return {};
  return FileStamp{true, static_cast<std::uint64_t>(info.st_ino), static_cast<std::int64_t>(info.st_size),
                   static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

void SettingsFile::refresh() const {
  if (currentStamp() != stamp_) loadFromDisk();
}

std::optional<std::string> SettingsFile::find(std::string_view section, std::string_view key) const {
  refresh();
  const auto range = findSection(lines_, section);
  if (!range) return std::nullopt;
  const auto line = findKey(lines_, *range, key);
  if (!line) return std::nullopt;
  return std::string(unquote(keyLine(lines_[*line])->value));
}

std::string SettingsFile::readString(std::string_view section, std::string_view key,
                                     std::string_view defaultValue) const {
  auto value = find(section, key);
  return value ? std::move(*value) : std::string(defaultValue);
}

std::int32_t SettingsFile::readInteger(std::string_view section, std::string_view key,
                                       std::int32_t defaultValue) const {
  const auto value = find(section, key);
  if (!value) return defaultValue;
  return parseIniInteger(*value).value_or(defaultValue);
}

bool SettingsFile::readBool(std::string_view section, std::string_view key, bool defaultValue) const {
  return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool SettingsFile::sectionExists(std::string_view section) const {
  refresh();
  return findSection(lines_, section).has_value();
}

std::vector<std::string> SettingsFile::keys(std::string_view section) const {
  refresh();
  std::vector<std::string> result;
  const auto range = findSection(lines_, section);
  if (!range) return result;
  for (std::size_t i = range->begin; i < range->end; ++i) {
    const auto entry = keyLine(lines_[i]);
    if (!entry) continue;
    bool seen = false;
    for (const auto& known : result) seen = seen || equalsIgnoringCase(known, entry->key);
    if (!seen) result.emplace_back(entry->key);
  }
  return result;
}

void SettingsFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
  refresh();
  if (putValue(section, key, value)) store();
}

void SettingsFile::writeStrings(const std::vector<SettingsValue>& values) {
  refresh();
  bool changed = false;
  for (const auto& entry : values) changed = putValue(entry.section, entry.key, entry.value) || changed;
  if (changed) store();
}

bool SettingsFile::putValue(std::string_view section, std::string_view key, std::string_view value) {
  // A line break inside a value would start a line of its own.
  std::string text(value);
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  std::string line = std::string(trim(key)) + "=" + text;
  if (const auto range = findSection(lines_, section)) {
    if (const auto existing = findKey(lines_, *range, key)) {
      // The file already says so: nothing to write.
      if (lines_[*existing] == line) return false;
      lines_[*existing] = std::move(line);
    } else {
      // After the section's last entry, before blank lines that part it
      // from the next section.
      std::size_t at = range->end;
      while (at > range->begin && trim(lines_[at - 1]).empty()) --at;
      lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
    }
  } else {
    if (!lines_.empty() && !trim(lines_.back()).empty()) lines_.emplace_back();
    lines_.push_back("[" + std::string(trim(section)) + "]");
    lines_.push_back(std::move(line));
  }
  return true;
}

void SettingsFile::writeInteger(std::string_view section, std::string_view key, std::int32_t value) {
  writeString(section, key, std::to_string(value));
}

void SettingsFile::writeBool(std::string_view section, std::string_view key, bool value) {
  writeString(section, key, value ? "1" : "0");
}

void SettingsFile::eraseSection(std::string_view section) {
  refresh();
  bool changed = false;
  while (const auto range = findSection(lines_, section)) {
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(range->header),
                 lines_.begin() + static_cast<std::ptrdiff_t>(range->end));
    changed = true;
  }
  if (changed) store();
}

void SettingsFile::deleteKey(std::string_view section, std::string_view key) {
  refresh();
  const auto range = findSection(lines_, section);
  if (!range) return;
  const auto line = findKey(lines_, *range, key);
  if (!line) return;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*line));
  store();
}

void SettingsFile::store() {
  if (isReadOnlyFile(path_)) {
    throw SettingsFileReadOnly("the settings file " + path_.string() + " is read-only, so it is left as it is");
  }
  save();
}

void SettingsFile::save() {
  // The folder is made first (a home folder's .config may not be there
  // yet); when it cannot be made, that is the reason the user needs, not
  // the missing file it leads to.
  if (path_.has_parent_path()) {
    std::error_code error;
    fs::create_directories(path_.parent_path(), error);
    if (error) {
      throw std::runtime_error("cannot write " + path_.string() + ": the folder " + path_.parent_path().string() +
                               " could not be made: " + error.message());
    }
  }
  // A Windows-1252 file that must become UTF-8 stays so: the object holds
  // the encoding the file now has, as reading it again would give.
  const SettingsEncoding encoding = encodingToWrite(lines_, encoding_);
  writeFileAtomically(path_, encodeSettingsText(lines_, encoding, lineEnd_));
  encoding_ = encoding;
  stamp_ = currentStamp();
}

fs::path settingsFilePath(const fs::path& programFile) {
  if (const char* named = std::getenv("TOLVANE_SETTINGS"); named && *named) return named;
  if (!programFile.empty()) {
    fs::path beside = programFile;
    beside.replace_extension(".INI");
    const fs::path folder = beside.has_parent_path() ? beside.parent_path() : fs::path(".");
    if (::access(folder.c_str(), W_OK) == 0) return beside;
  }
  fs::path config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
    config = xdg;
  } else if (const std::optional<std::string> home = homeFolder()) {
    config = fs::path(*home) / ".config";
  } else {
    // A path relative to the current folder would put the settings
    // wherever a job happens to be started.
    throw std::runtime_error(
        "The program's settings have no place: its folder is not writable, HOME is not set and the account has no "
        "home folder. Set HOME, or name the settings file in TOLVANE_SETTINGS.");
  }
  return config / "Tolvane" / "Tolvane.INI";
}

}  // namespace tolvane
