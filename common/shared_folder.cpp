#include "common/shared_folder.h"

#include <sys/stat.h>
#include <unistd.h>

namespace tavrox {

bool SharedFolder(const struct stat& folderStatus, TakenAs what) noexcept {
  // A team's own outputs stand in its folder as its members left them: a
  // regular file there is as much the team's as the writer's.
  const mode_t othersWrite = what == TakenAs::File ? S_IWOTH : (S_IWOTH | S_IWGRP);
  return (folderStatus.st_mode & othersWrite) != 0;
}

bool TrustedInFolder(const struct stat& folderStatus, const struct stat& status, TakenAs what,
                     std::optional<uid_t> alsoTrusted) noexcept {
  if (!SharedFolder(folderStatus, what)) return true;
  const uid_t owner = status.st_uid;
  if (owner == ::geteuid() || owner == folderStatus.st_uid) return true;
  if (what == TakenAs::Link) return owner == 0;
  return alsoTrusted && owner == *alsoTrusted;
}

}  // namespace tavrox
