#pragma once
// Who may be trusted for what stands in a folder others may write to.
//
// In a folder everyone may write to (such as /tmp, with or without the
// sticky bit) anyone may put a link or a file there under a name another
// user is about to write or open, and without the sticky bit rename
// anything there. A team's folder, which the members of its group may write
// to, lets every member do the same to the others. What the program takes
// from such a folder is taken only when it belongs to one it may trust:
//
// - A link (on the way to a file or under the file's own name) in a folder
//   everyone or a group may write to: the writer's, the folder owner's or
//   root's (root may write any file anyway).
// - A regular file taken as it stands (an output replaced, a file opened)
//   in a folder everyone may write to: the writer's or the folder owner's.
//   A team's folder is no shared one for these: a teammate's output there
//   is replaced, keeping its owner, group and mode.
// - A file beside a design (its journal, log or index) in a folder everyone
//   or a group may write to: the writer's, the folder owner's or the
//   design owner's. SQLite takes such a file into the design, so in a
//   sticky team folder a member could otherwise change, through a journal,
//   a design that member may not write.
// - An entry with another name (a hard link), opened or followed, in a
//   folder everyone or a group may write to: no one's. Where the system
//   lets anyone give a file he may not even read another name
//   (fs.protected_hardlinks off), another user may put a name of anyone's
//   file, the writer's own among them, under the name the writer is about
//   to open; the owner then says nothing of who put it there, and the
//   writer would read or write a file that user may not. A link with
//   another name may be one of root's or the writer's own, given a name
//   in the folder by another user, and counts as no one's too. A file
//   replaced by a rename is never written through, so its other names keep
//   their contents and it stays out of this rule.
//
// This is the rule of fs.protected_symlinks and fs.protected_regular, and
// what fs.protected_hardlinks would have kept out, held whatever the
// system's setting and for team folders too, for the entries the program
// resolves or takes in itself.
#include <sys/types.h>

#include <optional>

struct stat;

namespace tavrox {

// What an entry in a folder is taken as.
enum class TakenAs {
  Link,          // a link followed
  File,          // a regular file opened or replaced as it stands
  BesideDesign,  // a journal, log or index SQLite takes into a design
};

// Whether the folder whose status is `folderStatus` is a shared one for
// entries taken as `what`: one where another user may have put them.
[[nodiscard]] bool SharedFolder(const struct stat& folderStatus, TakenAs what) noexcept;

// Whether the running user may take an entry whose own status (links not
// followed) is `status`, taken as `what`, in the folder whose status is
// `folderStatus` (read from a descriptor held on that folder, so that a
// rename behind the walk cannot lead it elsewhere). `alsoTrusted` is one
// more owner whose entries are taken (for a file beside a design, the
// design's owner); it is not asked for links.
[[nodiscard]] bool TrustedInFolder(const struct stat& folderStatus, const struct stat& status, TakenAs what,
                                   std::optional<uid_t> alsoTrusted = std::nullopt) noexcept;

// Whether an entry whose own status (links not followed) is `status` has
// another name (a hard link) while it stands in the folder whose status is
// `folderStatus` and everyone or a group may write to that folder: such an
// entry is neither opened nor followed there, whoever owns it.
[[nodiscard]] bool NamedElsewhereInSharedFolder(const struct stat& folderStatus, const struct stat& status) noexcept;

}  // namespace tavrox
