#pragma once
// Captions and messages of the main window that its rules decide or that
// more than one command shows. The forms hold the fixed captions of their
// widgets; the texts here are the ones code picks.
#include <string_view>

namespace tolvane::texts {

// --- start ---
// Written on the console when the window cannot open: a build server or a
// remote shell has no display, and the user meant a job.
inline constexpr std::string_view kNoDisplayFound =
    "Tolvane: no display was found (DISPLAY and WAYLAND_DISPLAY are not set), so the window cannot open; "
    "a batch job needs none: Tolvane <job file>";
// The display is named but cannot be used; Qt's lines before this one say why.
inline constexpr std::string_view kDisplayNotUsable =
    "Tolvane: the display could not be used, so the window cannot open; a batch job needs none: Tolvane <job file>";

// --- title, target and status ---
inline constexpr std::string_view kWindowCaption = "Tolvane";
inline constexpr std::string_view kNoMapLoaded = "<No Map Loaded>";
inline constexpr std::string_view kUnknownTarget = "Target: <Unknown>";
inline constexpr std::string_view kNewerFirmwareNote = "Note: A newer firmware version exists";
inline constexpr std::string_view kCurrentFilePrefix = "Current File: ";

// --- groups pane ---
inline constexpr std::string_view kGroupsDefinedSuffix = " groups defined";
// Ten leading blanks and a carriage return, as the label stores them.
inline constexpr std::string_view kGroupSizeWarning =
    "          Warning: \rOnly the first 100 groups will be written to Map file with this target.";
inline constexpr std::string_view kDeleteGroupQuestion =
    "Are you sure you wish to delete this group\nand all the associated registers?";

inline constexpr std::string_view kAddressBlankEditor = "Starting Address must not be blank";
inline constexpr std::string_view kAddressBlankBox = "Starting Address must not be blank.\nPlease enter a value > 0.";
inline constexpr std::string_view kAddressZeroEditor = "Starting Address must be > 0";
inline constexpr std::string_view kAddressZeroBox = "Starting Address must be > 0.\nPlease enter a value > 0.";
// The map file holds 16-bit addresses: a larger starting address could
// never be written.
inline constexpr std::string_view kAddressTooLargeEditor = "Starting Address must be <= 65535";
inline constexpr std::string_view kAddressTooLargeBox =
    "Starting Address must be <= 65535.\nPlease enter a value <= 65535.";
// The address cell of a register a map cannot hold: never a number
// wrapped round into the range, only what lies beyond it; the cell's hint
// says why (the cell may be too narrow for the whole text).
inline constexpr std::string_view kAddressAboveMap = "> 65535";
inline constexpr std::string_view kAddressBelowMap = "< 0";
inline constexpr std::string_view kAddressOutsideMapHint = "Outside 0 to 65535: no map holds this address";
// Add Group suggests an address after the last group's registers only:
// the user typed nothing, so the refusal says what to do instead.
inline constexpr std::string_view kNoRoomAfterLastGroup =
    "There is no free starting address after the last group.\nPlease move a group to a lower starting address, "
    "then add the group again.";
// A group whose stored starting address is no number (made by other means):
// its registers have no address to show.
inline constexpr std::string_view kAddressOfNoNumber = "?";
inline constexpr std::string_view kAddressNotANumberHint =
    "The group's starting address is not a number: no map holds the group until it is given one";
inline constexpr std::string_view kAddressNotUniqueEditor = "Starting Address must be unique";
inline constexpr std::string_view kAddressNotUniqueBox =
    "Starting Address must be unique.\nPlease enter a different one.";

// --- file commands ---
// "File may be in use. ..." is kFileInUseMessage of design_open.h.
inline constexpr std::string_view kFileDoesNotExist = "File does not exist";
inline constexpr std::string_view kRecentFileDoesNotExist = "File does not exist.";
inline constexpr std::string_view kDatabaseCurrentlyOpen =
    "Database is currently open in Tolvane\nand cannot be overwritten.";
inline constexpr std::string_view kOverwriteQuestion =
    "New database file already exists. Are you\nsure you wish to overwrite this database?";
inline constexpr std::string_view kCopySameName =
    "You cannot copy a Database using the same name.\nPlease enter a different database.";
inline constexpr std::string_view kCopySourceMissing =
    "Database does not exist.\nPlease enter an existing database.";
// Before the reason (the settings file is read-only), shown once.
inline constexpr std::string_view kSettingsNotStored =
    "Changes of the settings are used until the program ends, but not stored:\n";
inline constexpr std::string_view kDefaultUnitsQuestion =
    "Are you sure you wish to change all registers \nwithin the selected group to default units?";

// --- file dialogs ---
inline constexpr std::string_view kDatabaseFilter = "Tolvane Database Files (*.tvd)|*.tvd";
inline constexpr std::string_view kDatabaseExtension = "*.tvd";
inline constexpr std::string_view kOpenDatabaseTitle = "Select Database to Open";
inline constexpr std::string_view kCopySourceTitle = "Select Existing Database to Copy";
inline constexpr std::string_view kSaveDatabaseTitle = "Save Database As";
inline constexpr std::string_view kMapFilter = "Generated Map Files (*.pmap)|*.pmap";
inline constexpr std::string_view kMapExtension = "*.pmap";
inline constexpr std::string_view kSelectMapTitle = "Select Generated Map";
inline constexpr std::string_view kSaveMapTitle = "Save Generated Map As";
inline constexpr std::string_view kManualFilter = "Manual Files (*.html)|*.html";
inline constexpr std::string_view kManualExtension = "*.html";
inline constexpr std::string_view kSaveManualTitle = "Save Manual As";

// --- help ---
// The brand word and the product name.
inline constexpr std::string_view kAboutTitle = "Quarlen Tolvane";
// Help, Manual with no manual where the settings put it; the path follows.
inline constexpr std::string_view kManualNotFound = "The user manual was not found:\n";

// --- progress ---
inline constexpr std::string_view kProgressCaption = "Please Wait";
inline constexpr std::string_view kProgressTitle = "Processing";

}  // namespace tolvane::texts
