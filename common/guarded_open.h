#pragma once
// The one door by which the program resolves a path that may lead through
// folders other users write to. A path is walked one name at a time from "/"
// (or the current folder) on folder descriptors the walk holds, so nothing
// renamed or swapped behind the walk can lead it elsewhere, and every entry
// is judged on the descriptor the walk goes on with:
//
// - A symbolic link, wherever it stands in the path, is followed only when
//   it is trusted where it stands (TrustedInFolder: its folder is not one
//   everyone or a group may write to, or the link belongs to the running
//   user, the folder's owner or root) and, in a folder everyone or a group
//   may write to, has no other name (a hard link), and at most 40 links in
//   all, as the system itself.
// - The file at the end is looked at first, and nothing but a regular file
//   is opened; the open follows no link, never waits (a FIFO swapped in
//   meanwhile never blocks) and takes no terminal, and what it opened is
//   judged on its descriptor: it must be a regular file (a folder, FIFO,
//   device or socket is refused whoever owns it), in a folder shared for
//   such a file (common/shared_folder.h) belong to the running user, the
//   folder's owner or the one more owner the caller trusts, and in a folder
//   everyone or a group may write to have no other name (a hard link).
//   Nothing is truncated before that judgement.
//
// This is the rule of fs.protected_symlinks and fs.protected_regular, and
// what fs.protected_hardlinks would have kept out, held by the program
// whatever the system's setting.
#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

#include "common/shared_folder.h"

namespace tavrox {

enum class GuardRefusal {
  None,
  ForeignLink,        // another user's link in a folder everyone or a group may write to
  ForeignFile,        // another user's file in a folder shared for it
  NotARegularFile,    // a folder, FIFO, device or socket where a file was wanted
  Link,               // a link at the end where the caller follows none (O_NOFOLLOW)
  TooManyLinks,       // more links than the system follows
  LinkWithOtherName,  // a link with another name in a folder everyone or a group may write to
  FileWithOtherName,  // a file with another name in a folder everyone or a group may write to
  Failed,             // any other failure; `error` holds its errno
};

// What a walk refused, for words: the kind, its errno (EPERM for the two
// foreign kinds and the two with another name, ELOOP for links, EINVAL or
// EISDIR for what is not a regular file) and the entry it stopped at,
// spelled as the walk reached it (relative when the path was).
struct GuardFailure {
  GuardRefusal refusal = GuardRefusal::None;
  int error = 0;
  std::filesystem::path entry;
};

// An open file reached through the door. Owns its descriptor (closed on
// destruction unless released).
struct GuardedOpen : GuardFailure {
  int fd = -1;
  // The file reached, every link resolved (relative when the path was and
  // no link led to an absolute path).
  std::filesystem::path resolved;
  struct stat status {};  // of the descriptor, once opened

  GuardedOpen() = default;
  GuardedOpen(GuardedOpen&& other) noexcept;
  GuardedOpen& operator=(GuardedOpen&& other) noexcept;
  GuardedOpen(const GuardedOpen&) = delete;
  GuardedOpen& operator=(const GuardedOpen&) = delete;
  ~GuardedOpen();

  [[nodiscard]] bool ok() const noexcept { return fd >= 0; }
  [[nodiscard]] int release() noexcept;
};

// Whether a link under the last name is followed by OpenGuardedFolder.
enum class LastLink { Kept, Followed };

// The folder a path's last name stands in, held open (O_PATH), and that
// name, for creating, opening or renaming in that folder by *at calls.
// Owns its descriptor.
struct GuardedFolder : GuardFailure {
  int fd = -1;
  std::string name;  // the last name; empty for "/" or a path ending in "/"
  std::filesystem::path resolved;  // the folder's path / name, links resolved
  struct stat folderStatus {};     // of the folder's descriptor

  GuardedFolder() = default;
  GuardedFolder(GuardedFolder&& other) noexcept;
  GuardedFolder& operator=(GuardedFolder&& other) noexcept;
  GuardedFolder(const GuardedFolder&) = delete;
  GuardedFolder& operator=(const GuardedFolder&) = delete;
  ~GuardedFolder();

  [[nodiscard]] bool ok() const noexcept { return fd >= 0; }
  [[nodiscard]] int release() noexcept;
};

// Opens `path` through the door with the open(2) `flags` and `mode` (O_CREAT
// makes the file in the folder reached). O_NOFOLLOW in `flags` refuses a
// link under the last name (Link) instead of following a trusted one;
// O_NONBLOCK stays on the descriptor only when asked for; O_TRUNC takes
// effect only after the file is judged. `alsoTrusted`: one more owner whose
// file (the last entry only, not links) is taken in a folder everyone may
// write to.
[[nodiscard]] GuardedOpen OpenGuarded(const std::filesystem::path& path, int flags, mode_t mode = 0,
                                      std::optional<uid_t> alsoTrusted = std::nullopt) noexcept;

// Walks to the folder of `path`'s last name by the same rule. With
// LastLink::Followed a link under the last name is followed too (by the
// rule) until the name is no link or does not exist: the folder and name
// returned are then those of the file the links lead to. The last name
// itself is not looked at otherwise: open it with O_NOFOLLOW and judge the
// descriptor (JudgeGuardedFile).
[[nodiscard]] GuardedFolder OpenGuardedFolder(const std::filesystem::path& path,
                                              LastLink last = LastLink::Kept) noexcept;

// Whose file the last name may be.
enum class FileOwner {
  SharedFolderRule,  // in a shared folder, as JudgeGuardedFile says
  Anyone,            // the file the user named, whoever's it is
};

// Opens the last name `name` of a path in the folder held as `folder` (whose
// status is `folderStatus`): the one way both OpenGuarded and the design's
// door open a file. What stands under the name is looked at first, without
// following a link, and nothing but a regular file is opened (opening a
// device may act on it); a link there is refused as Link, for the caller to
// follow by its own rule or not. The open itself follows no link, never
// waits (a FIFO swapped in after the look cannot hold it) and takes no
// terminal, and the descriptor opened is judged again (JudgeGuardedFile, or
// only for being a regular file with FileOwner::Anyone, and whoever's it
// is for having no other name where everyone or a group may write to the
// folder); `what` says what the file is taken as there. `flags` as for
// OpenGuarded; `entry` names the file in a failure and as `resolved`.
[[nodiscard]] GuardedOpen OpenInGuardedFolder(int folder, const struct stat& folderStatus, const std::string& name,
                                              const std::filesystem::path& entry, int flags, mode_t mode = 0,
                                              FileOwner owner = FileOwner::SharedFolderRule,
                                              std::optional<uid_t> alsoTrusted = std::nullopt,
                                              TakenAs what = TakenAs::File) noexcept;

namespace guard_testing {
// Called by OpenInGuardedFolder between its look at the name and the open,
// with the folder held and the name: tests put there what another user's
// program may swap in at that moment. Nothing is called when unset.
using BetweenLookAndOpen = void (*)(int folder, const char* name);
void SetBetweenLookAndOpen(BetweenLookAndOpen hook) noexcept;
}  // namespace guard_testing

// Judges a file opened in a folder held by the door: a regular file, and in
// a folder shared for files taken as `what` (common/shared_folder.h) one of
// the running user, the folder's owner or `alsoTrusted`. `entry` names the
// file in the failure.
[[nodiscard]] GuardFailure JudgeGuardedFile(const struct stat& folderStatus, const struct stat& fileStatus,
                                            const std::filesystem::path& entry,
                                            std::optional<uid_t> alsoTrusted = std::nullopt,
                                            TakenAs what = TakenAs::File);

// A refusal in words, without a head: "the link X belongs to another user
// of the shared folder Y, so it is not followed", "the file X belongs to
// another user of the shared folder Y, so it is left as it is", "the file X
// has another name as well (a hard link), so another user of the shared
// folder Y may have put it there", the same of a link with "; it is not
// followed", "X is not an ordinary file", "X is a link", "X leads through
// too many links", or the system's text of the error. Empty for no failure.
[[nodiscard]] std::string GuardRefusalWords(const GuardFailure& failure);

}  // namespace tavrox
