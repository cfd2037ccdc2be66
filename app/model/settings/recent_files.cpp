/*
 * Keeps the recent-files list in memory as strings, newest first, and mirrors it to [Recent Files]
 * keys made of a prefix and an index. addRecentFile changes only the vector. saveRecentFiles
 * rewrites the section from it, and loadRecentFiles appends entries read back from the first
 * kMaxRecentFiles keys.
 */
#include "app/model/settings/recent_files.h"

#include <algorithm>
#include <utility>

#include "app/model/settings/settings_file.h"
#include "app/model/settings/settings_keys.h"

namespace tolvane {

void addRecentFile(std::vector<std::string>& recentFiles, const std::string& path) {
  const auto existing = std::find(recentFiles.begin(), recentFiles.end(), path);
  if (existing != recentFiles.end()) recentFiles.erase(existing);
  // Adding C to [A,B,C,D] gives [C,A,B,D]. Adding E then gives [E,C,A,B,D], which is trimmed to
  // four.
  recentFiles.insert(recentFiles.begin(), path);
  if (recentFiles.size() > kMaxRecentFiles) recentFiles.resize(kMaxRecentFiles);
}

void saveRecentFiles(SettingsFile& settings, const std::vector<std::string>& recentFiles) {
  // Erased first so that keys left from a longer earlier list, such as indices 2 and 3 after
  // shrinking to two entries, do not linger.
  settings.eraseSection(kRecentFilesSection);
  for (std::size_t i = 0; i < recentFiles.size(); ++i) {
    settings.writeString(kRecentFilesSection, std::string(kRecentFileKeyPrefix) + std::to_string(i), recentFiles[i]);
  }
}

void loadRecentFiles(const SettingsFile& settings, std::vector<std::string>& recentFiles) {
  for (std::size_t i = 0; i < kMaxRecentFiles; ++i) {
    std::string path =
        settings.readString(kRecentFilesSection, std::string(kRecentFileKeyPrefix) + std::to_string(i), "");
    // Empty values are skipped, so a missing key moves later entries up. Calling this twice on one
    // list duplicates them.
    if (!path.empty()) recentFiles.push_back(std::move(path));
  }
}

}  // namespace tolvane
