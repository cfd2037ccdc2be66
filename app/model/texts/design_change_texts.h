#pragma once
// Messages for a change of the design that was not made: the design was
// held by another program or cannot be written, or another window changed
// what the change was about. SQLite's own texts never reach the user.
#include <string_view>

namespace tolvane::texts {

// Another program (or another copy of this one) held the design for longer
// than the program waits for it.
inline constexpr std::string_view kDesignBusy =
    "The design is being changed by another program.\nThe change was not made; please try again in a moment.";
inline constexpr std::string_view kDesignReadOnly = "The design file is read-only.\nThe change was not made.";
// The disk (or the user's share of it) has no room for what was written.
inline constexpr std::string_view kDesignDiskFull =
    "The design file could not be written: the disk is full.\nThe change was not made.";
// The file is not (or no longer) a whole SQLite database.
inline constexpr std::string_view kDesignDamaged =
    "The design file is damaged.\nThe change was not made.";
// The system failed to read or write the file (a failing disk, a share
// that went away).
inline constexpr std::string_view kDesignInputOutputError =
    "The design file could not be read or written: the disk reported an error.\nThe change was not made.";
// Any other failure of the design file.
inline constexpr std::string_view kDesignFileFailed =
    "The design file could not be read or written.\nThe change was not made.";

// Another window deleted the group a change was made to.
inline constexpr std::string_view kGroupGone =
    "This group is no longer in the design: it was deleted in another window.\nThe change was not made.";
// Another window changed the registers of a group while the register-group
// editor had them open.
inline constexpr std::string_view kGroupRegistersChanged =
    "The registers of this group were changed in another window meanwhile.\nThe changes made here were not stored.";

// Another window moved the design to another firmware or target while this
// one still offered the registers, units and targets of the one before.
inline constexpr std::string_view kTargetChanged =
    "The target of this design was changed in another window meanwhile.\nThe change was not made.";
// Another window added an archive request to a group whose register size
// this window still offered to change: such a group keeps its size.
inline constexpr std::string_view kRegisterSizeFixed =
    "This group now holds an archive request, added in another window meanwhile: its register size cannot be "
    "changed.\nThe change was not made.";

}  // namespace tolvane::texts
