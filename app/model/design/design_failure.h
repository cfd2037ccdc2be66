#pragma once
// Why a change of the design was not made, or a read of it failed, told in
// the user's words.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/model/design/design_file_door.h"
#include "app/model/texts/design_change_texts.h"

namespace tolvane {

// A change that met the design as another window left it: a group that is
// no longer there, or registers no longer as an edit found them. Nothing
// was stored; what() is the text to show.
class DesignChangedElsewhere : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The words for SQLite's failures, each keeping its cause: the design held
// by another program, read-only, a full disk, a damaged file, a failing
// disk, anything else; and what was not done, after the reason the design's
// files refused a file beside the design.
struct FailureTexts {
  std::string_view busy;
  std::string_view readOnly;
  std::string_view diskFull;
  std::string_view damaged;
  std::string_view inputOutputError;
  std::string_view failed;
  std::string_view notDone;
};
// Those of a change that was not made.
inline constexpr FailureTexts kChangeFailureTexts{texts::kDesignBusy,    texts::kDesignReadOnly,
                                                  texts::kDesignDiskFull, texts::kDesignDamaged,
                                                  texts::kDesignInputOutputError, texts::kDesignFileFailed,
                                                  texts::kChangeNotMade};
// Those of a read, which changed nothing and so must not say that a change
// was not made: of the group the user went to, and of the registers Edit
// Registers reads. A read fills no disk.
inline constexpr FailureTexts kGroupShowFailureTexts{texts::kGroupNotShownBusy,    texts::kGroupNotShownFailed,
                                                     texts::kGroupNotShownFailed,  texts::kGroupNotShownDamaged,
                                                     texts::kGroupNotShownFailed,  texts::kGroupNotShownFailed,
                                                     texts::kGroupNotShown};
inline constexpr FailureTexts kGroupEditFailureTexts{
    texts::kRegistersNotReadBusy,    texts::kRegistersNotReadFailed, texts::kRegistersNotReadFailed,
    texts::kRegistersNotReadDamaged, texts::kRegistersNotReadFailed, texts::kRegistersNotReadFailed,
    texts::kRegistersNotRead};
// Those of Create Manual Only, which only reads the design: a manual that
// was not written changed no design. (A manual file that cannot be
// written says so in its own words.)
inline constexpr FailureTexts kManualFailureTexts{
    texts::kManualNotWrittenBusy,    texts::kManualNotWrittenFailed, texts::kManualNotWrittenFailed,
    texts::kManualNotWrittenDamaged, texts::kManualNotWrittenInputOutputError, texts::kManualNotWrittenFailed,
    texts::kManualNotWritten};
// Those of General Options, whose options are saved only with the units
// the design's registers take from them.
inline constexpr FailureTexts kOptionsFailureTexts{texts::kOptionsDesignBusy,     texts::kOptionsDesignReadOnly,
                                                   texts::kOptionsDesignDiskFull, texts::kOptionsDesignDamaged,
                                                   texts::kOptionsDesignFailed,   texts::kOptionsDesignFailed,
                                                   texts::kOptionsNotSaved};

// The text that tells the user why a change (or, with its own texts, a
// read) of the design failed: SQLite's failures in the given words (a file
// the design's files refused, what it was and where), every other error its
// own text.
[[nodiscard]] std::string failureMessage(const std::exception& error,
                                         const FailureTexts& texts = kChangeFailureTexts);

// The same text on one line, as the console shows it after "Error: ".
[[nodiscard]] std::string failureLine(const std::exception& error);

// What the design's files refused, in words without a head or a full stop:
// "the file X beside the design belongs to another user of the shared folder
// Y", "the link X belongs to another user of the shared folder Y, so it is
// not followed", "the file X has another name as well (a hard link), so
// another user of the shared folder Y may have put it there", "X is not an
// ordinary file", ... `design` names the design where a file beside it was
// refused ("the design", or "it").
[[nodiscard]] std::string doorRefusalWords(const DoorRefusal& refusal, std::string_view design = "the design");

// The refusal of the design's files behind an SQLite failure that says only
// that it could not open or remove a file; taken, so that it is told once.
[[nodiscard]] std::optional<DoorRefusal> doorRefusalBehind(const std::exception& error);

// Why the design `file` was not opened (or, with `create`, not created):
// the refusal, and that the design is left as it is.
[[nodiscard]] std::string designNotOpenedMessage(const std::filesystem::path& file, const DoorRefusal& refusal,
                                                 bool create = false);

// A journal beside a design that the design's files take (it is the
// writer's, the folder owner's or the design owner's) but that the writer
// may not write: SQLite must undo through it the change a killed writer
// left before it reads the design, and says only that it could not open a
// file.
struct UnwritableJournal {
  std::filesystem::path file;  // spelled as SQLite names it
  uid_t owner = 0;
};

// The journal beside the design `file` (reached as SQLite reaches it) when
// it stands there as a regular file the running user may not write. Asked
// only for the words of an open SQLite could not make.
[[nodiscard]] std::optional<UnwritableJournal> unwritableJournalBeside(const std::filesystem::path& file);

// Why the design `file` was not opened (or created) with such a journal
// beside it: the journal and whose it is, and who can undo the change.
[[nodiscard]] std::string designHeldByJournalMessage(const std::filesystem::path& file,
                                                     const UnwritableJournal& journal, bool create = false);

// A user in words: "the user name (uid N)", or "the user with uid N" where
// the system has no name for the number.
[[nodiscard]] std::string userWords(uid_t user);

}  // namespace tolvane
