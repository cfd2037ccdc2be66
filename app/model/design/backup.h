#pragma once
// Copies of a design database (SQLite online backup, main to main).
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/atomic_write.h"

namespace tolvane {

// The time-stamped backup name of a design copied to destination: the
// extension of the file name (not of any folder) is replaced by
// "_" yyyymmdd "_" hhnn "_" firmware ".sbck"; "/", "\" and control
// characters of the firmware text become "_". A file name without an
// extension is returned unchanged.
[[nodiscard]] std::filesystem::path backupFileName(const std::filesystem::path& destination,
                                                   std::string_view firmware, const std::tm& localTime);

// The file backupDatabase of source to destination writes (with stamp: to
// backupFileName of it at localTime), or no value when that file is the
// source itself, which is never copied onto itself.
[[nodiscard]] std::optional<std::filesystem::path> backupTarget(const std::filesystem::path& source,
                                                                const std::filesystem::path& destination,
                                                                std::string_view firmware, bool stamp,
                                                                const std::tm& localTime);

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

}  // namespace tolvane
