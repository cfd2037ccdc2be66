#pragma once
// Copies of a design database (SQLite online backup, main to main) and the
// recent-files list kept in the settings file.
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/text_encoding.h"

namespace tolvane {

class SettingsFile;

// The time-stamped backup name of a design copied to destination: the
// extension of the file name (not of any folder) is replaced by
// "_" yyyymmdd "_" hhnn "_" firmware ".sbck"; "/", "\" and control
// characters of the firmware text become "_". A file name without an
// extension is returned unchanged.
[[nodiscard]] std::filesystem::path backupFileName(const std::filesystem::path& destination,
                                                   std::string_view firmware, const std::tm& localTime);

// Copies the whole database at source to destination (with stamp: to
// backupFileName of it at the current local time), creating the file or
// replacing its contents. Returns the path written, or no value when that
// path is the source itself (nothing is copied onto itself). Throws
// std::runtime_error on failure, after removing a copy it had started. The
// copy is durable unless the mode says it is an output made again at will.
std::optional<std::filesystem::path> backupDatabase(const std::filesystem::path& source,
                                                    const std::filesystem::path& destination,
                                                    std::string_view firmware, bool stamp);
// The same with a given time, for callers that fix the clock.
std::optional<std::filesystem::path> backupDatabase(const std::filesystem::path& source,
                                                    const std::filesystem::path& destination,
                                                    std::string_view firmware, bool stamp,
                                                    const std::tm& localTime, WriteMode mode = WriteMode::Durable);

inline constexpr std::string_view kRecentFilesSection = "Recent Files";

// Erases [Recent Files] and writes H0, H1, ... in list order.
void saveRecentFiles(SettingsFile& settings, const std::vector<std::string>& recentFiles);
// Appends the non-empty values of H0 to H3 to the list (not cleared first).
void loadRecentFiles(const SettingsFile& settings, std::vector<std::string>& recentFiles);

}  // namespace tolvane
