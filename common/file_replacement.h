#pragma once
// The one way the program and the modules put a file in place: the new
// contents are written under a temporary name beside the file and take the
// file's name in one step once complete, so that the name always shows the
// old contents or the new, never a part of either.
//
// - The temporary name is short (".tolvane-" and 16 hexadecimal digits and
//   ".tmp") whatever the length of the file's name, and its own to each
//   replacement: two writers of one file both succeed, and the contents of
//   the last to finish stand. It names a folder no one else may write to,
//   and the temporary file in it.
// - A writer holds a lock on its temporary file until it is done, so a
//   temporary file whose lock is free is what a killed writer left behind;
//   a replacement removes those of its writer's own in its folder, whatever
//   file they were meant for (another user's are left to that user).
//   Within a LeftoverSweepOnce (a batch job) each folder is swept once.
// - The path is resolved through the guarded walk (common/guarded_open.h):
//   the temporary file is made in, and put in place by renaming within,
//   the folder the walk holds, so no name swapped after the check can lead
//   the write elsewhere.
// - A symbolic link is written through: the file it leads to gets the new
//   contents, and the link stays. Only where it is trusted, though
//   (common/shared_folder.h): in a folder everyone may write to (such as
//   /tmp, with or without the sticky bit) or a team's folder its group may
//   write to, a link is followed only when it belongs to the writer, the
//   folder's owner or root, for every link on the way, a link to a folder
//   as well as one at the end. Another user may put a link there under the
//   name of a file the writer is about to write; such a link is refused,
//   and it and what it leads to are left as they are.
// - The same holds for a regular file under the name in such a folder: one
//   that belongs to another user (not the folder's owner) is refused and
//   left as it is, as the system refuses to open it for writing there. A
//   file with another name (a hard link) is replaced by its name alone:
//   it keeps its contents under its other names.
// - A replaced file keeps its permission bits and group, and when the
//   writer is root its owner too: a root job writing a user's settings file
//   or into a team's folder leaves the files as their owners had them. A
//   writer who is not root keeps the group where it is one of the writer's
//   groups (the system lets no one give a file to a group of others). Only
//   in a folder everyone may write to is the new file always the writer's
//   with the mode any new file gets (the folder owner's file replaced
//   there must not stay writable for the one who could plant it).
// - Something that is not a regular file under the name (a folder, a
//   device, a FIFO) is refused and left as it is.
// - In a folder that is not writable nothing is written and the
//   replacement is refused with its own reason: writing the file in place
//   would leave a half-written file behind whenever the write failed.
// - Only the very file made is written, put in place or removed. In a
//   folder others may write to, another user may rename a file of theirs
//   (or a hard link to another's) over any name there; nothing can be put
//   into the temporary folder, and the file is written, renamed and
//   removed through descriptors held on it and on that folder. A folder
//   swapped in under the temporary name is left as it is.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include <sys/stat.h>

#include "common/guarded_open.h"

namespace tavrox {

enum class ReplaceFailure {
  None,
  NotARegularFile,    // a folder, device, FIFO or socket stands under the name
  ForeignLink,        // a link another user placed in a shared folder
  ForeignFile,        // a file of another user's in a shared folder
  FolderNotWritable,  // the folder takes no new file
  CannotCreate,       // any other reason no temporary file could be made
  CannotWrite,        // writing, flushing or renaming failed
};

class FileReplacement {
 public:
  // Begins replacing `path`: resolves links, checks what stands under the
  // name and creates the locked temporary file. Check ok() before writing.
  explicit FileReplacement(const std::filesystem::path& path);
  // Tries `path`'s place as the constructor would, and writes nothing: no
  // temporary file, no sweep. ok(), failure() and message() tell the same
  // as a replacement would (a folder that takes no new file included).
  [[nodiscard]] static FileReplacement Check(const std::filesystem::path& path);
  ~FileReplacement();  // discards the temporary file unless committed
  FileReplacement(FileReplacement&& other) noexcept;
  FileReplacement& operator=(FileReplacement&&) = delete;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  [[nodiscard]] bool ok() const noexcept { return failure_ == ReplaceFailure::None; }
  [[nodiscard]] ReplaceFailure failure() const noexcept { return failure_; }
  // "cannot write <path>: <reason>", for a replacement that failed.
  [[nodiscard]] std::string message() const;

  // The system's error number behind failure() (ENOSPC for a full disk).
  [[nodiscard]] int error() const noexcept { return error_; }

  // The file whose contents are replaced (links resolved), and the
  // temporary file, for words and tests: nothing is to be written through
  // that name (see Write).
  [[nodiscard]] const std::filesystem::path& target() const noexcept { return target_; }
  [[nodiscard]] const std::filesystem::path& temporary() const noexcept { return temporary_; }
  // The folder the walk holds (an O_PATH descriptor, for *at calls) and the
  // temporary name in it (of the temporary folder, and of the file in
  // that); -1 and empty once failed or done.
  [[nodiscard]] int folder() const noexcept { return dir_; }
  [[nodiscard]] const std::string& temporaryName() const noexcept { return temporaryName_; }

  // Appends bytes to the temporary file; false once anything has failed.
  bool Write(std::span<const std::byte> bytes) noexcept;
  bool Write(std::string_view bytes) noexcept { return Write(std::as_bytes(std::span(bytes))); }

  // Gives the temporary file the file's name; with `durable` its contents
  // are on the disk first. False when anything failed: the temporary file
  // is then removed and the file left as it was.
  [[nodiscard]] bool Commit(bool durable) noexcept;
  // Removes the temporary file; the file stays as it was.
  void Discard() noexcept;

 private:
  struct CheckOnly {};
  FileReplacement(const std::filesystem::path& path, CheckOnly);
  // Walks to the file's folder and judges what stands under its name; true
  // when the file may be replaced.
  bool Resolve() noexcept;
  bool CreateTemporary() noexcept;
  // Gives the new file the replaced file's owner and group (a root writer).
  void KeepOwnerAndGroup() noexcept;
  // Gives the new file the replaced file's group where the writer may.
  void KeepGroup() noexcept;
  void Fail(ReplaceFailure failure, int error) noexcept;
  void CloseFolder() noexcept;
  // Removes the temporary folder, emptied, and lets go of it.
  void RemoveTemporaryFolder() noexcept;

  std::filesystem::path requested_;
  std::filesystem::path target_;
  std::filesystem::path temporary_;
  GuardFailure refused_;  // the walk's refusal (the link not followed, the file refused), for the message
  int dir_ = -1;          // the folder the file stands in, held
  std::string name_;      // the file's name in it
  std::string temporaryName_;
  bool sharedFolder_ = false;  // a folder shared for files taken as they stand
  int fd_ = -1;
  int inside_ = -1;  // the temporary folder, held
  bool existed_ = false;
  std::uint32_t mode_ = 0;
  std::uint32_t owner_ = 0;
  std::uint32_t group_ = 0;
  ReplaceFailure failure_ = ReplaceFailure::None;
  int error_ = 0;
};

// The name of a replacement's temporary file, for a 64-bit number.
[[nodiscard]] std::string TemporaryReplacementName(std::uint64_t number);
// Whether a file name is a replacement's temporary name, or one with
// "-journal" after it (what SQLite keeps beside a database written there).
[[nodiscard]] bool IsTemporaryReplacementName(std::string_view name) noexcept;
// Removes the temporary files of replacements in `folder` that no writer
// holds any more, with their folders, and their journals: only the running
// user's own regular files and folders closed to others, judged on the
// descriptor opened; links are never followed. Never waits for a writer.
void RemoveLeftoverReplacements(const std::filesystem::path& folder) noexcept;

namespace replacement_testing {
// Called once a replacement has made and locked its temporary file, with the
// folder held, the temporary name (of the temporary folder there) and the
// name of the file replaced: tests put there what another user's program
// may swap in at that moment.
// Nothing is called when unset.
using AfterTemporaryMade = void (*)(int folder, const char* temporaryName, const char* fileName);
void SetAfterTemporaryMade(AfterTemporaryMade hook) noexcept;
}  // namespace replacement_testing

// While one lives, each folder is swept of leftovers at most once, by the
// first replacement made in it: a job that writes several files into one
// folder lists it once. Without one, every replacement sweeps its folder.
class LeftoverSweepOnce {
 public:
  LeftoverSweepOnce();
  ~LeftoverSweepOnce();
  LeftoverSweepOnce(const LeftoverSweepOnce&) = delete;
  LeftoverSweepOnce& operator=(const LeftoverSweepOnce&) = delete;
};

}  // namespace tavrox
