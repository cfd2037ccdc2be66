#include "common/shared_folder.h"

#include <sys/stat.h>
#include <unistd.h>

namespace tavrox {

std::optional<bool> TrustedInFolder(const std::filesystem::path& entry, const struct stat& status,
                                    std::optional<uid_t> alsoTrusted) noexcept {
  const std::filesystem::path folder = entry.has_parent_path() ? entry.parent_path() : std::filesystem::path(".");
  struct stat folderStatus {};
  if (::stat(folder.c_str(), &folderStatus) != 0) return std::nullopt;
  return TrustedInFolder(folderStatus, status, alsoTrusted);
}

bool TrustedInFolder(const struct stat& folderStatus, const struct stat& status,
                     std::optional<uid_t> alsoTrusted) noexcept {
  if ((folderStatus.st_mode & S_IWOTH) == 0) return true;
  return status.st_uid == ::geteuid() || status.st_uid == folderStatus.st_uid || status.st_uid == alsoTrusted;
}

}  // namespace tavrox
