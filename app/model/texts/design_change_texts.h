#pragma once
// Messages for a change of the design that was not made, or a read of it
// that failed: the design was held by another program or cannot be
// written, or another window changed what the change was about. SQLite's
// own texts never reach the user.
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

// What was not done, said after why when the design's files refused a
// file beside the design.
inline constexpr std::string_view kChangeNotMade = "the change was not made.";
inline constexpr std::string_view kGroupNotShown = "the group could not be shown.";
inline constexpr std::string_view kRegistersNotRead = "the registers of the group could not be read for editing.";
inline constexpr std::string_view kManualNotWritten = "the manual was not written.";
inline constexpr std::string_view kOptionsNotSaved =
    "the options were not saved and no register's units were changed.";

// A group the user went to could not be read: the window goes on showing
// the group it showed.
inline constexpr std::string_view kGroupNotShownBusy =
    "The design is being used by another program.\nThe group could not be shown; please try again in a moment.";
inline constexpr std::string_view kGroupNotShownFailed =
    "The design file could not be read.\nThe group could not be shown.";
inline constexpr std::string_view kGroupNotShownDamaged = "The design file is damaged.\nThe group could not be shown.";
// Edit Registers could not read the group's registers: no editor opens.
inline constexpr std::string_view kRegistersNotReadBusy =
    "The design is being used by another program.\nThe registers of the group could not be read for editing; please "
    "try again in a moment.";
inline constexpr std::string_view kRegistersNotReadFailed =
    "The design file could not be read.\nThe registers of the group could not be read for editing.";
inline constexpr std::string_view kRegistersNotReadDamaged =
    "The design file is damaged.\nThe registers of the group could not be read for editing.";

// Create Manual Only could not read the design: no design was changed,
// and no manual was written.
inline constexpr std::string_view kManualNotWrittenBusy =
    "The design is being changed by another program.\nThe manual was not written; please try again in a moment.";
inline constexpr std::string_view kManualNotWrittenFailed =
    "The design file could not be read.\nThe manual was not written.";
inline constexpr std::string_view kManualNotWrittenDamaged = "The design file is damaged.\nThe manual was not written.";
inline constexpr std::string_view kManualNotWrittenInputOutputError =
    "The design file could not be read: the disk reported an error.\nThe manual was not written.";

// General Options with "Apply to All Registers": the options and the
// registers' units are stored together, and when the design refuses the
// units, neither is. Should the settings file then refuse its old options
// back, the user is told exactly what was kept.
inline constexpr std::string_view kOptionsDesignBusy =
    "The design is being changed by another program.\nThe options were not saved and no register's units were "
    "changed; please try again in a moment.";
inline constexpr std::string_view kOptionsDesignReadOnly =
    "The design file is read-only.\nThe options were not saved and no register's units were changed.";
inline constexpr std::string_view kOptionsDesignDiskFull =
    "The design file could not be written: the disk is full.\nThe options were not saved and no register's units "
    "were changed.";
inline constexpr std::string_view kOptionsDesignDamaged =
    "The design file is damaged.\nThe options were not saved and no register's units were changed.";
inline constexpr std::string_view kOptionsDesignFailed =
    "The design file could not be read or written.\nThe options were not saved and no register's units were "
    "changed.";
inline constexpr std::string_view kOptionsSavedUnitsNotApplied =
    "The options were saved, but the design could not be written: no register's units were changed.\nDefault "
    "Units gives a group the new default units.";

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
// Edit Registers found the design moved to another target by another
// window since this one loaded its catalogue: nothing was lost, and the
// editor that opens next offers the registers of the design's own target.
inline constexpr std::string_view kTargetChangedBeforeEdit =
    "The target of this design was changed in another window meanwhile.\nThe design is now shown on its new "
    "target, and the editor offers the registers of that target.";
// Add Group from a window that counted fewer groups than the design holds:
// another window added the last ones the design has room for.
inline constexpr std::string_view kGroupLimitReached =
    "The design already holds 128 groups, the most it can hold: groups were added in another window "
    "meanwhile.\nNo group was added.";
// Another window added an archive request to a group whose register size
// this window still offered to change: such a group keeps its size.
inline constexpr std::string_view kRegisterSizeFixed =
    "This group now holds an archive request, added in another window meanwhile: its register size cannot be "
    "changed.\nThe change was not made.";

}  // namespace tolvane::texts
