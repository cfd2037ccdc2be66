#pragma once
// Folders and files the program finds by itself.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tolvane {

// The running program's own file (/proc/self/exe); empty when unknown.
[[nodiscard]] std::filesystem::path programFilePath();

// The user's home folder: $HOME when set, else the account's home from the
// password database; no value when neither names one.
[[nodiscard]] std::optional<std::string> homeFolder();

// ~/Quarlen Data/Tolvane/ (see homeFolder; the current folder when there is
// no home), with a trailing "/".
[[nodiscard]] std::string defaultDataFolder();
// Default of [Common] MapsDirectory: ~/Quarlen Data/Tolvane/Maps/
[[nodiscard]] std::string defaultMapsFolder();
// Default of [Common] ConfigurationsDirectory: ~/Quarlen Data/Tolvane/Configurations/
[[nodiscard]] std::string defaultConfigurationsFolder();

// The folder of a file with its trailing "/", as the settings store folders:
// from the root, a relative path taken from the current folder.
[[nodiscard]] std::string folderWithDelimiter(const std::filesystem::path& file);

// ASCII case-insensitive test of the last extension of the file name
// (".tvd" matches "a.TVD" and "a.Tvd"; a folder's dots are not looked at).
[[nodiscard]] bool hasExtension(const std::filesystem::path& file, std::string_view extension);

// The file's path from the root, as it names the same file from any
// current folder: the folder resolved as the system resolves it (".." and
// links), the file keeping its own name. The path as given when the current
// folder cannot be found.
[[nodiscard]] std::filesystem::path absoluteFilePath(const std::filesystem::path& file);

// A regular file exists at the path (folders do not count).
[[nodiscard]] bool isExistingFile(const std::filesystem::path& file);

}  // namespace tolvane
