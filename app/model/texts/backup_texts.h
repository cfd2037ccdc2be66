#pragma once
// Why a copy of the design was not made, said after "cannot back up <design>
// to <copy>: ". SQLite's own texts never reach the user.
#include <string_view>

namespace tolvane::texts {

// Another program (or another copy of this one) held the design for longer
// than the copy waits for it.
inline constexpr std::string_view kBackupBusy =
    "the design is being changed by another program; please try again in a moment";
inline constexpr std::string_view kBackupReadOnly = "the copy cannot be written: the file is read-only";
inline constexpr std::string_view kBackupDiskFull = "the copy cannot be written: the disk is full";
inline constexpr std::string_view kBackupDamaged = "the design file is damaged";
inline constexpr std::string_view kBackupInputOutputError = "the disk reported an error";
inline constexpr std::string_view kBackupFailed = "the design or its copy could not be read or written";
// Said after why, when a file beside the design was refused.
inline constexpr std::string_view kBackupNotMade = "the copy was not made.";

}  // namespace tolvane::texts
