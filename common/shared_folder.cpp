#include "common/shared_folder.h"

#include <sys/stat.h>
#include <unistd.h>

namespace tavrox {

namespace {
// Whether anyone but the folder's owner may put an entry in the folder.
bool othersMayWrite(const struct stat& folderStatus) noexcept {
  return (folderStatus.st_mode & (S_IWOTH | S_IWGRP)) != 0;
}
}  // namespace

bool SharedFolder(const struct stat& folderStatus, TakenAs what) noexcept {
  // A team's own outputs stand in its folder as its members left them: a
  // regular file there is as much the team's as the writer's.
  if (what == TakenAs::File) return (folderStatus.st_mode & S_IWOTH) != 0;
  return othersMayWrite(folderStatus);
}

bool TrustedInFolder(const struct stat& folderStatus, const struct stat& status, TakenAs what,
                     std::optional<uid_t> alsoTrusted) noexcept {
  if (!SharedFolder(folderStatus, what)) return true;
  const uid_t owner = status.st_uid;
  if (owner == ::geteuid() || owner == folderStatus.st_uid) return true;
  if (what == TakenAs::Link) return owner == 0;
  return alsoTrusted && owner == *alsoTrusted;
}

bool NamedElsewhereInSharedFolder(const struct stat& folderStatus, const struct stat& status) noexcept {
  // A team's own files count here too: a member may open a teammate's
  // file, but another name in the folder may be of a file of anyone's. A
  // folder's own link count says nothing of other names.
  return othersMayWrite(folderStatus) && !S_ISDIR(status.st_mode) && status.st_nlink > 1;
}

}  // namespace tavrox
