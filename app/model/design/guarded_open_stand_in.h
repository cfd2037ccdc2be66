/*
 * Opens the folder that holds a path's last entry as an O_PATH descriptor, first following links
 * at that entry when asked, and judges a file found in such a folder by its type and owner.
 * OpenGuardedFolder returns the descriptor with the folder's stat, the entry's name and its
 * resolved path. On failure it fills the GuardFailure part instead and leaves fd at -1.
 * JudgeGuardedFile takes that folder stat and a file's stat, and returns refusal None when the
 * file passes.
 */
#pragma once
// Stand-in for the program's guarded walk of a path, until it lands.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>

#include "common/shared_folder.h"

namespace tavrox {

enum class GuardRefusal { None, ForeignLink, ForeignFile, NotARegularFile, Link, TooManyLinks, Failed };

struct GuardFailure {
  GuardRefusal refusal = GuardRefusal::None;
  int error = 0;
  std::filesystem::path entry;
};

struct GuardedFolder : GuardFailure {
  int fd = -1;
  std::string name;
  std::filesystem::path resolved;
  struct stat folderStatus {};
  GuardedFolder() = default;
  // fd starts at -1 here, so the swap in the assignment hands the source -1 and its destructor
  // closes nothing.
  GuardedFolder(GuardedFolder&& other) noexcept { *this = std::move(other); }
  GuardedFolder& operator=(GuardedFolder&& other) noexcept {
    static_cast<GuardFailure&>(*this) = other;
    // Swapped rather than copied: the target's old descriptor moves to the source and is closed
    // when the source is destroyed, so none is lost or closed twice.
    std::swap(fd, other.fd);
    name = std::move(other.name);
    resolved = std::move(other.resolved);
    folderStatus = other.folderStatus;
    return *this;
  }
  ~GuardedFolder() {
    if (fd >= 0) ::close(fd);
  }
  [[nodiscard]] bool ok() const noexcept { return fd >= 0; }
};

enum class LastLink { Kept, Followed };

inline GuardedFolder OpenGuardedFolder(const std::filesystem::path& path, LastLink last = LastLink::Kept) noexcept {
  GuardedFolder result;
  std::filesystem::path current = path;
  // Runs only with LastLink::Followed. The trust check comes before the count, so an untrusted
  // link is refused even at the limit, and a chain of more than 40 links gives TooManyLinks.
  for (int links = 0; last == LastLink::Followed; ++links) {
    struct stat status {};
    if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) break;
    if (!TrustedInFolder(current, status).value_or(false)) {
      result.refusal = GuardRefusal::ForeignLink;
      result.error = EPERM;
      result.entry = current;
      return result;
    }
    if (links == 40) {
      result.refusal = GuardRefusal::TooManyLinks;
      result.error = ELOOP;
      result.entry = current;
      return result;
    }
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(current, error);
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
  // A bare name has no parent path, so its folder is the working directory.
  const std::filesystem::path folder = current.has_parent_path() ? current.parent_path() : ".";
  result.fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (result.fd < 0 || ::fstat(result.fd, &result.folderStatus) != 0) {
    result.refusal = GuardRefusal::Failed;
    result.error = errno;
    result.entry = folder;
    return result;
  }
  result.name = current.filename().string();
  std::error_code error;
  result.resolved = std::filesystem::canonical(folder, error) / result.name;
  return result;
}

inline GuardFailure JudgeGuardedFile(const struct stat& folderStatus, const struct stat& fileStatus,
                                     const std::filesystem::path& entry,
                                     std::optional<uid_t> alsoTrusted = std::nullopt) {
  GuardFailure failure;
  if (!S_ISREG(fileStatus.st_mode)) {
    failure.refusal = GuardRefusal::NotARegularFile;
    failure.error = EINVAL;
    failure.entry = entry;
  } else if ((folderStatus.st_mode & S_IWOTH) != 0 && fileStatus.st_uid != ::geteuid() &&
             fileStatus.st_uid != folderStatus.st_uid && fileStatus.st_uid != alsoTrusted) {
    // Only in a folder others may write: a file owned by neither the effective user, the folder's
    // owner nor alsoTrusted is refused. With no alsoTrusted, that last comparison always holds.
    failure.refusal = GuardRefusal::ForeignFile;
    failure.error = EPERM;
    failure.entry = entry;
  }
  return failure;
}

}  // namespace tavrox
