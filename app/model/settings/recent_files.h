#pragma once
// The recent-files list: the designs opened last, newest first, kept in the
// settings file.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

class SettingsFile;

// The recent-files list keeps this many entries.
inline constexpr std::size_t kMaxRecentFiles = 4;

// Puts path at the top of the recent-files list (moving an entry that is
// already there, compared as exact text) and keeps at most kMaxRecentFiles.
void addRecentFile(std::vector<std::string>& recentFiles, const std::string& path);

// Erases [Recent Files] and writes H0, H1, ... in list order.
void saveRecentFiles(SettingsFile& settings, const std::vector<std::string>& recentFiles);
// Appends the non-empty values of H0 to H3 to the list (not cleared first).
void loadRecentFiles(const SettingsFile& settings, std::vector<std::string>& recentFiles);

}  // namespace tolvane
