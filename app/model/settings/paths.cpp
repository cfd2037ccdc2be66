#include "app/model/settings/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <boost/algorithm/string/predicate.hpp>

#include <cstdlib>
#include <locale>
#include <system_error>

namespace tolvane {

namespace fs = std::filesystem;

fs::path programFilePath() {
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path{} : self;
}

std::string homeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return ".";
}

namespace {

std::string withDelimiter(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder.push_back('/');
  return folder;
}

}  // namespace

std::string defaultDataFolder() { return withDelimiter(homeFolder()) + "Quarlen Data/Tolvane/"; }
std::string defaultMapsFolder() { return defaultDataFolder() + "Maps/"; }
std::string defaultConfigurationsFolder() { return defaultDataFolder() + "Configurations/"; }

std::string folderWithDelimiter(const fs::path& file) {
  return withDelimiter(file.parent_path().string());
}

bool hasExtension(const fs::path& file, std::string_view extension) {
  const std::string actual = file.filename().extension().string();
  return boost::algorithm::iequals(actual, extension, std::locale::classic());
}

fs::path absoluteFilePath(const fs::path& file) {
  if (file.empty()) return file;
  std::error_code error;
  const fs::path absolute = fs::absolute(file, error);
  if (error) return file;
  const fs::path folder = fs::weakly_canonical(absolute.parent_path(), error);
  if (error) return absolute.lexically_normal();
  return folder / absolute.filename();
}

bool isExistingFile(const fs::path& file) {
  std::error_code error;
  return !file.empty() && fs::is_regular_file(file, error);
}

}  // namespace tolvane
