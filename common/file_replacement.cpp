#include "common/file_replacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/shared_folder.h"

namespace tavrox {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTemporaryHead = ".tolvane-";
constexpr std::string_view kTemporaryTail = ".tmp";
constexpr std::string_view kJournalTail = "-journal";
constexpr std::size_t kTemporaryDigits = 16;
// As many links as the system itself follows before it gives up (ELOOP).
constexpr int kMostLinks = 40;

bool isHexDigit(char c) noexcept { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

std::uint64_t randomNumber() noexcept {
  std::uint64_t number = 0;
  if (getrandom(&number, sizeof number, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof number)) return number;
  // Without the system's randomness (very early boot), time and process
  // still make names no two writers share; O_EXCL catches the rest.
  static std::uint64_t serial = 0;
  const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return now * 0x9E3779B97F4A7C15ull ^ (static_cast<std::uint64_t>(getpid()) << 32) ^ ++serial;
}

fs::path folderOf(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

bool folderRefusal(int error) noexcept { return error == EACCES || error == EPERM || error == EROFS; }

// Removes the leftover whose temporary name is `name` in the folder open as
// `dir`, when no writer holds it.
void removeIfAbandoned(int dir, const std::string& name) {
  const std::string journal = name + std::string(kJournalTail);
  struct stat named {};
  if (::fstatat(dir, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
    // A journal whose database is gone belongs to nobody.
    if (errno == ENOENT) ::unlinkat(dir, journal.c_str(), 0);
    return;
  }
  // Only regular files are opened: opening a device can act on it.
  if (!S_ISREG(named.st_mode)) return;
  const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return;
  struct stat opened {};
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
      ::fstatat(dir, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == opened.st_dev &&
      named.st_ino == opened.st_ino) {
    ::unlinkat(dir, name.c_str(), 0);
    ::unlinkat(dir, journal.c_str(), 0);
  }
  ::close(fd);
}

}  // namespace

std::string TemporaryReplacementName(std::uint64_t number) {
  char digits[kTemporaryDigits + 1];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(number));
  return std::string(kTemporaryHead) + digits + std::string(kTemporaryTail);
}

bool IsTemporaryReplacementName(std::string_view name) noexcept {
  if (name.ends_with(kJournalTail)) name.remove_suffix(kJournalTail.size());
  if (name.size() != kTemporaryHead.size() + kTemporaryDigits + kTemporaryTail.size() ||
      !name.starts_with(kTemporaryHead) || !name.ends_with(kTemporaryTail)) {
    return false;
  }
  for (const char c : name.substr(kTemporaryHead.size(), kTemporaryDigits)) {
    if (!isHexDigit(c)) return false;
  }
  return true;
}

void RemoveLeftoverReplacements(const fs::path& folder) noexcept {
  try {
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), &::closedir);
    if (!listing) return;
    std::vector<std::string> found;
    while (const dirent* entry = ::readdir(listing.get())) {
      std::string_view name = entry->d_name;
      if (!IsTemporaryReplacementName(name)) continue;
      if (name.ends_with(kJournalTail)) name.remove_suffix(kJournalTail.size());
      found.emplace_back(name);
    }
    const int dir = ::dirfd(listing.get());
    for (const std::string& name : found) removeIfAbandoned(dir, name);
  } catch (...) {
    // Leftovers stay for the next replacement.
  }
}

FileReplacement::FileReplacement(const fs::path& path) : requested_(path) {
  if (path.empty()) {
    Fail(ReplaceFailure::CannotCreate, ENOENT);
    return;
  }
  // Through every link to the file it leads to; that file is replaced
  // beside itself, and the links stay as they are.
  fs::path target = path;
  struct stat status {};
  int links = 0;
  for (;;) {
    if (::lstat(target.c_str(), &status) != 0) {
      if (errno != ENOENT) {
        Fail(ReplaceFailure::CannotCreate, errno);
        return;
      }
      break;  // a new file
    }
    if (!S_ISLNK(status.st_mode)) {
      if (!S_ISREG(status.st_mode)) {
        Fail(ReplaceFailure::NotARegularFile, S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
        return;
      }
      if (RefusedInFolder(target, status, ReplaceFailure::ForeignFile)) return;
      existed_ = true;
      mode_ = status.st_mode & 07777;
      owner_ = status.st_uid;
      group_ = status.st_gid;
      break;
    }
    if (++links > kMostLinks) {
      Fail(ReplaceFailure::CannotCreate, ELOOP);
      return;
    }
    if (RefusedInFolder(target, status, ReplaceFailure::ForeignLink)) return;
    std::string leadsTo(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 255) + 1, '\0');
    const ssize_t length = ::readlink(target.c_str(), leadsTo.data(), leadsTo.size());
    if (length < 0 || static_cast<std::size_t>(length) >= leadsTo.size()) {
      Fail(ReplaceFailure::CannotCreate, length < 0 ? errno : ENAMETOOLONG);
      return;
    }
    leadsTo.resize(static_cast<std::size_t>(length));
    const fs::path next = leadsTo;
    target = next.is_absolute() ? next : folderOf(target) / next;
  }
  target_ = target;

  const fs::path folder = folderOf(target_);
  for (int attempt = 0; attempt < 64; ++attempt) {
    fs::path candidate = folder / TemporaryReplacementName(randomNumber());
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      Fail(folderRefusal(errno) ? ReplaceFailure::FolderNotWritable : ReplaceFailure::CannotCreate, errno);
      return;
    }
    // Locked from the start; a file that another replacement removed as a
    // leftover in the moment before the lock was taken is given up.
    struct stat created {};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &created) != 0 || created.st_nlink == 0) {
      ::close(fd);
      continue;
    }
    fd_ = fd;
    temporary_ = std::move(candidate);
    RemoveLeftoverReplacements(folder);
    return;
  }
  Fail(ReplaceFailure::CannotCreate, EEXIST);
}

bool FileReplacement::RefusedInFolder(const fs::path& entry, const struct stat& status,
                                      ReplaceFailure refusal) noexcept {
  const std::optional<bool> trusted = TrustedInFolder(entry, status);
  if (!trusted) {
    Fail(ReplaceFailure::CannotCreate, errno);
    return true;
  }
  if (*trusted) return false;
  foreign_ = entry;
  Fail(refusal, EPERM);
  return true;
}

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : requested_(std::move(other.requested_)),
      target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      foreign_(std::move(other.foreign_)),
      fd_(std::exchange(other.fd_, -1)),
      existed_(other.existed_),
      mode_(other.mode_),
      owner_(other.owner_),
      group_(other.group_),
      failure_(other.failure_),
      error_(other.error_) {}

FileReplacement::~FileReplacement() { Discard(); }

void FileReplacement::Fail(ReplaceFailure failure, int error) noexcept {
  if (failure_ == ReplaceFailure::None) {
    failure_ = failure;
    error_ = error;
  }
}

std::string FileReplacement::message() const {
  const std::string head = "cannot write " + requested_.string() + ": ";
  switch (failure_) {
    case ReplaceFailure::None: return {};
    case ReplaceFailure::NotARegularFile: return head + "it is not a regular file";
    case ReplaceFailure::ForeignLink:
      return head + "the link " + foreign_.string() + " belongs to another user of the shared folder " +
             folderOf(foreign_).string() + ", so it is not followed";
    case ReplaceFailure::ForeignFile:
      return head + "the file " + foreign_.string() + " belongs to another user of the shared folder " +
             folderOf(foreign_).string() + ", so it is left as it is";
    case ReplaceFailure::FolderNotWritable:
      return head + "the folder " + folderOf(target_.empty() ? requested_ : target_).string() +
             " is not writable (" + std::strerror(error_) + ")";
    case ReplaceFailure::CannotCreate:
    case ReplaceFailure::CannotWrite: break;
  }
  return head + std::strerror(error_);
}

bool FileReplacement::Write(std::span<const std::byte> bytes) noexcept {
  if (!ok() || fd_ < 0) return false;
  const std::byte* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd_, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      Fail(ReplaceFailure::CannotWrite, errno);
      return false;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

bool FileReplacement::Commit(bool durable) noexcept {
  if (!ok() || fd_ < 0) {
    Discard();
    return false;
  }
  // The new file is the writer's, whoever owned the old one: a file of
  // another user's keeps neither its owner nor its mode (that user could
  // otherwise change what the writer wrote). The writer's own file keeps
  // its mode, and root's its group too; the group goes first, since
  // changing it clears the set-id bits the mode then restores.
  const uid_t writer = ::geteuid();
  const bool own = existed_ && owner_ == writer;
  if (own && writer == 0 && ::fchown(fd_, static_cast<uid_t>(-1), group_) != 0) {
    Fail(ReplaceFailure::CannotWrite, errno);
  }
  if (ok() && own && ::fchmod(fd_, static_cast<mode_t>(mode_)) != 0) Fail(ReplaceFailure::CannotWrite, errno);
  if (ok() && durable && ::fsync(fd_) != 0) Fail(ReplaceFailure::CannotWrite, errno);
  if (!ok()) {
    Discard();
    return false;
  }
  // An existing file is swapped with the new one and its old contents, now
  // under the temporary name, removed: renaming over the file would do the
  // same in one call, but some file systems then write the new file out at
  // once, which costs more than the whole write.
  bool placed = false;
  if (existed_ &&
      ::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE) == 0) {
    ::unlink(temporary_.c_str());
    placed = true;
  } else if (::rename(temporary_.c_str(), target_.c_str()) == 0) {
    placed = true;
  } else {
    Fail(ReplaceFailure::CannotWrite, errno);
  }
  if (!placed) {
    Discard();
    return false;
  }
  // Closing gives up the lock; the file already stands under its name
  // (whatever close says, nothing could undo that now).
  ::close(std::exchange(fd_, -1));
  return true;
}

void FileReplacement::Discard() noexcept {
  if (fd_ < 0) return;
  ::unlink(temporary_.c_str());
  ::close(std::exchange(fd_, -1));
}

}  // namespace tavrox
