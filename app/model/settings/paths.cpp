/*
 * Finds the program's own file, the user's home folder and the default data folders under it, and
 * normalises file paths for storing in the settings. homeFolder feeds defaultDataFolder, and the
 * maps and configurations folders are built on that. folderWithDelimiter uses absoluteFilePath to
 * make a relative path absolute before taking its folder. Filesystem calls use error_code
 * overloads, so failures become empty or fallback results instead of exceptions.
 */
#include "app/model/settings/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <boost/algorithm/string/predicate.hpp>

#include <cerrno>
#include <cstdlib>
#include <locale>
#include <system_error>
#include <vector>

namespace tolvane {

namespace fs = std::filesystem;

fs::path programFilePath() {
  std::error_code error;
  // Any error, such as a system without /proc, gives an empty path.
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path{} : self;
}

namespace {

std::string withDelimiter(std::string folder) {
  // "/home/a" becomes "/home/a/", and an empty folder becomes "/".
  if (folder.empty() || folder.back() != '/') folder.push_back('/');
  return folder;
}

}  // namespace

std::optional<std::string> homeFolder() {
  // A set but empty HOME is passed over and the password database is tried.
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  // The reentrant lookup: the plain one shares one static result between threads.
  const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf returns -1 when it has no suggestion, and 16384 bytes is used then.
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  constexpr std::size_t kLargestEntry = 1u << 20;
  // Doubles on ERANGE, for example from 16384 up to 1048576 bytes. At that size a further ERANGE
  // ends the loop with found still null.
  while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
         buffer.size() < kLargestEntry) {
    buffer.resize(buffer.size() * 2);
  }
  // No value when the lookup failed or the entry has no home.
  if (found != nullptr && found->pw_dir != nullptr && *found->pw_dir != '\0') return found->pw_dir;
  return std::nullopt;
}

// With no home this is the relative "./Quarlen Data/Tolvane/".
std::string defaultDataFolder() { return withDelimiter(homeFolder().value_or(".")) + "Quarlen Data/Tolvane/"; }
std::string defaultMapsFolder() { return defaultDataFolder() + "Maps/"; }
std::string defaultConfigurationsFolder() { return defaultDataFolder() + "Configurations/"; }

std::string folderWithDelimiter(const fs::path& file) {
  // A folder is remembered for a later dialog, started from anywhere: a
  // path relative to today's current folder would lead elsewhere then, and
  // a bare name's empty folder would read as the root.
  const fs::path whole = file.is_absolute() ? file : absoluteFilePath(file);
  // "/a/b.tvd" gives "/a/". A file in the root gives "/", because withDelimiter does not double
  // the slash.
  return withDelimiter(whole.parent_path().string());
}

bool hasExtension(const fs::path& file, std::string_view extension) {
  const std::string actual = file.filename().extension().string();
  // The classic locale keeps the comparison to ASCII case folding whatever the user's locale.
  // extension() includes the dot and only the last one, so "a.tar.gz" compares as ".gz".
  return boost::algorithm::iequals(actual, extension, std::locale::classic());
}

fs::path absoluteFilePath(const fs::path& file) {
  if (file.empty()) return file;
  std::error_code error;
  const fs::path absolute = fs::absolute(file, error);
  if (error) return file;
  // Only the folder is resolved, so a link that is the file itself keeps its own name.
  const fs::path folder = fs::weakly_canonical(absolute.parent_path(), error);
  // A folder that cannot be resolved still gives an absolute path with "." and ".." removed
  // lexically.
  if (error) return absolute.lexically_normal();
  return folder / absolute.filename();
}

bool isExistingFile(const fs::path& file) {
  std::error_code error;
  // An error, such as a folder without permission, counts as no file.
  return !file.empty() && fs::is_regular_file(file, error);
}

}  // namespace tolvane
