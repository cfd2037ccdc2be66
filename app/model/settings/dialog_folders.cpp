#include "app/model/settings/dialog_folders.h"

#include <filesystem>
#include <system_error>

#include "app/model/settings/paths.h"

namespace tolvane {

namespace fs = std::filesystem;

namespace {

// The folder with its trailing "/" and without "." or ".." steps, so that
// two spellings of one folder compare equal.
fs::path comparable(const std::string& folder) { return (fs::path(folder) / "").lexically_normal(); }

bool isDefaultFolder(const std::string& folder) {
  const fs::path wanted = comparable(folder);
  return wanted == comparable(defaultConfigurationsFolder()) || wanted == comparable(defaultMapsFolder());
}

}  // namespace

std::string dialogStartFolder(const std::string& folder) {
  std::error_code error;
  if (!folder.empty() && fs::is_directory(folder, error)) return folder;
  if (!folder.empty() && isDefaultFolder(folder)) {
    fs::create_directories(folder, error);
    if (fs::is_directory(folder, error)) return folder;
  }
  // Without a home, the current folder.
  return homeFolder().value_or(".");
}

}  // namespace tolvane
