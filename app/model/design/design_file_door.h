#pragma once
// The one door by which SQLite reaches the files of a design: an SQLite VFS
// of the program's own over the system's ("unix"), through which every
// connection of the program opens the design, its journal, write-ahead log
// and index, and the temporary files SQLite makes for itself.
//
// SQLite opens these files by name, and not only when a design is opened:
// it looks for a hot journal at the start of every read transaction, opens
// the log and its index when it first needs them, and makes the journal of
// each change. A check of a name made before any of that can be raced. The
// door instead opens every such file itself, one name at a time on held
// folders (another user's link in a folder everyone or a group may write to is not
// followed), without following a link under the last name and without
// waiting (a FIFO never blocks), and judges the descriptor SQLite then
// reads and writes:
//
// - the design itself: a regular file, whoever owns it;
// - a journal, log or index beside it: a regular file, and in a folder
//   everyone or a group may write to one of the writer, the folder's owner
//   or the design's owner (anyone may leave one there, and SQLite would
//   roll it into the design or read its pages as the design's);
// - a file SQLite made for itself: a regular file, and in a folder
//   everyone may write to the writer's own or the folder owner's;
// - each of them, in a folder everyone or a group may write to, with no
//   other name (a hard link): another user may have given there a file of
//   anyone's, the writer's own included, the name SQLite opens.
//
// A file refused is left as it is, as is the design: SQLite reports that it
// could not open (or remove) a file, and takeDoorRefusal() tells why in the
// caller's thread, for words (design_failure.h).
#include <sys/types.h>

#include <filesystem>
#include <optional>

namespace tolvane {

// What the door refused, and where.
struct DoorRefusal {
  enum class Kind {
    ForeignLink,        // another user's link in a shared folder, not followed
    ForeignFile,        // another user's file in a shared folder
    Link,               // a link under a name no link may stand (it is not followed)
    NotAFile,           // a folder, FIFO, device or socket where a file belongs
    TooManyLinks,       // more links on the way than the system follows
    LinkWithOtherName,  // a link with another name (a hard link) in a shared folder, not followed
    FileWithOtherName,  // a file with another name (a hard link) in a shared folder
  };
  // What SQLite was after.
  enum class Entry {
    Design,        // the design (or the path to it)
    BesideDesign,  // its journal, log or index
    OwnFile,       // a file SQLite made for itself
  };
  Kind kind = Kind::NotAFile;
  Entry entry = Entry::Design;
  std::filesystem::path file;    // the entry refused, as SQLite named it
  std::filesystem::path folder;  // the folder it stands in
  std::optional<uid_t> owner;    // of the file refused, as the door found it
};

// Registers the door with SQLite. Registering rewrites SQLite's table of
// system calls, which nothing guards against a thread using it: the
// program's entry calls this while it has one thread, before any design is
// opened (and so do the test programs that open designs). Later calls do
// nothing; throws when SQLite has no unix VFS.
void registerDesignFileDoor();

// The door's name for SQLite, for a design and what stands beside it.
// Registers the door if nothing did yet.
[[nodiscard]] const char* designFileDoor();

// The door's last refusal in this thread, for the one who tells it (once);
// nothing when it has taken a file since. Every file SQLite opens or
// removes through the door begins anew, so an SQLite failure that it could
// not open a file (SQLITE_CANTOPEN) or remove one (SQLITE_IOERR_DELETE) is
// the refusal's when there is one.
[[nodiscard]] std::optional<DoorRefusal> takeDoorRefusal() noexcept;

}  // namespace tolvane
