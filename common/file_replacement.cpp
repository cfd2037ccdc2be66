#include "common/file_replacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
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

// Whether `status` is a regular file of the running user's own: the only
// leftovers a writer removes.
bool ownRegularFile(const struct stat& status) noexcept {
  return S_ISREG(status.st_mode) && status.st_uid == ::geteuid();
}

// Whether `name` in the folder held as `dir` is the file `file` describes
// (no link followed): a rename over the name puts another file there.
bool stillNamed(int dir, const std::string& name, const struct stat& file) noexcept {
  struct stat named {};
  return ::fstatat(dir, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == file.st_dev &&
         named.st_ino == file.st_ino;
}

// Removes `name` in the folder held as `dir` when it still is the file
// `judged` describes (a rename in between leaves whatever came instead).
void removeIfStill(int dir, const std::string& name, const struct stat& judged) noexcept {
  if (stillNamed(dir, name, judged)) ::unlinkat(dir, name.c_str(), 0);
}

// Removes the journal beside a leftover when it is the writer's own regular
// file; never a link, whatever it leads to.
void removeOwnJournal(int dir, const std::string& journal) noexcept {
  struct stat status {};
  if (::fstatat(dir, journal.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && ownRegularFile(status)) {
    ::unlinkat(dir, journal.c_str(), 0);
  }
}

// Whether `status` is a folder of the running user's own: a replacement's
// temporary folder, when it has a temporary name.
bool ownFolder(const struct stat& status) noexcept {
  return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid();
}

// Whether the temporary folder just made, as opened, may take the temporary
// file: one no one else can write to. In a folder others may write to,
// another user may have swapped a folder of theirs in under its name. Where
// no one else may write to the folder held, no one can have (and a file
// system that keeps no owners or modes, such as a memory stick's, shows
// them there as the folder's).
bool temporaryFolderTaken(const struct stat& made, const struct stat& held) noexcept {
  if (!S_ISDIR(made.st_mode)) return false;
  if (!SharedFolder(held, TakenAs::BesideDesign)) return true;
  return made.st_uid == ::geteuid() && (made.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Removes the temporary folder `name` in the folder held as `dir` when it
// is still the one `folder` describes; only an empty one goes.
void removeFolderIfStill(int dir, const std::string& name, const struct stat& folder) noexcept {
  if (stillNamed(dir, name, folder)) ::unlinkat(dir, name.c_str(), AT_REMOVEDIR);
}

// Removes what a killed writer left in its temporary folder `name` (the
// writer's own, held as `dir`): the file in it when no writer holds it,
// then the folder.
void removeAbandonedFolder(int dir, const std::string& name) noexcept {
  const int inside = ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (inside < 0) return;
  struct stat folder {};
  struct stat named {};
  if (::fstat(inside, &folder) == 0 && ownFolder(folder)) {
    // Only the writer's own regular file is opened, as beside the folder.
    const bool file = ::fstatat(inside, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && ownRegularFile(named);
    const int fd =
        file ? ::openat(inside, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY) : -1;
    struct stat opened {};
    if (fd >= 0 && ::fstat(fd, &opened) == 0 && ownRegularFile(opened) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      removeIfStill(inside, name, opened);
    }
    if (fd >= 0) ::close(fd);
    // A writer that has just made its folder has no file in it yet: it
    // finds the folder gone and makes another.
    removeFolderIfStill(dir, name, folder);
  }
  ::close(inside);
}

// Removes the leftover whose temporary name is `name` in the folder held as
// `dir`, when it is the writer's own and no writer holds it.
void removeIfAbandoned(int dir, const std::string& name) {
  const std::string journal = name + std::string(kJournalTail);
  struct stat named {};
  if (::fstatat(dir, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
    // A journal whose database is gone is what a killed writer left.
    if (errno == ENOENT) removeOwnJournal(dir, journal);
    return;
  }
  if (ownFolder(named)) {
    removeAbandonedFolder(dir, name);
    return;
  }
  // Only the writer's own regular files are opened: opening a device can
  // act on it, and another user's leftovers are that user's to remove.
  if (!ownRegularFile(named)) return;
  const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return;
  struct stat opened {};
  if (::fstat(fd, &opened) == 0 && ownRegularFile(opened) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    removeIfStill(dir, name, opened);
    removeOwnJournal(dir, journal);
  }
  ::close(fd);
}

// Sweeps the folder held as `dir` (any descriptor of it, O_PATH too).
void removeLeftoversIn(int dir) noexcept {
  try {
    const int listed = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0) return;
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::fdopendir(listed), &::closedir);
    if (!listing) {
      ::close(listed);
      return;
    }
    std::vector<std::string> found;
    while (const dirent* entry = ::readdir(listing.get())) {
      std::string_view name = entry->d_name;
      if (!IsTemporaryReplacementName(name)) continue;
      if (name.ends_with(kJournalTail)) name.remove_suffix(kJournalTail.size());
      found.emplace_back(name);
    }
    for (const std::string& name : found) removeIfAbandoned(dir, name);
  } catch (...) {
    // Leftovers stay for the next replacement.
  }
}

// The folders swept while a LeftoverSweepOnce lives, by device and inode.
struct SweepRecord {
  std::mutex mutex;
  int scopes = 0;
  std::set<std::pair<dev_t, ino_t>> swept;
};

SweepRecord& sweepRecord() {
  static SweepRecord record;
  return record;
}

// Whether the folder of `status` is to be swept now.
bool sweepDue(const struct stat& folder) noexcept {
  try {
    SweepRecord& record = sweepRecord();
    const std::lock_guard lock(record.mutex);
    if (record.scopes == 0) return true;
    return record.swept.emplace(folder.st_dev, folder.st_ino).second;
  } catch (...) {
    return true;
  }
}

std::atomic<replacement_testing::AfterTemporaryMade> gAfterTemporaryMade{nullptr};

}  // namespace

void replacement_testing::SetAfterTemporaryMade(AfterTemporaryMade hook) noexcept { gAfterTemporaryMade = hook; }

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
    const GuardedFolder held = OpenGuardedFolder(folder / ".");
    if (held.ok()) removeLeftoversIn(held.fd);
  } catch (...) {
    // Leftovers stay for the next replacement.
  }
}

LeftoverSweepOnce::LeftoverSweepOnce() {
  SweepRecord& record = sweepRecord();
  const std::lock_guard lock(record.mutex);
  ++record.scopes;
}

LeftoverSweepOnce::~LeftoverSweepOnce() {
  SweepRecord& record = sweepRecord();
  const std::lock_guard lock(record.mutex);
  if (--record.scopes == 0) record.swept.clear();
}

FileReplacement::FileReplacement(const fs::path& path) : requested_(path) {
  if (Resolve()) CreateTemporary();
  if (!ok()) CloseFolder();
}

FileReplacement::FileReplacement(const fs::path& path, CheckOnly) : requested_(path) {
  // Whether a new file could be made in the folder, asked of the system
  // rather than tried (as the writer: the effective user).
  if (Resolve() && ::faccessat(dir_, ".", W_OK | X_OK, AT_EACCESS) != 0) {
    Fail(folderRefusal(errno) ? ReplaceFailure::FolderNotWritable : ReplaceFailure::CannotCreate, errno);
  }
  CloseFolder();
}

FileReplacement FileReplacement::Check(const fs::path& path) { return FileReplacement(path, CheckOnly{}); }

bool FileReplacement::Resolve() noexcept {
  if (requested_.empty()) {
    Fail(ReplaceFailure::CannotCreate, ENOENT);
    return false;
  }
  try {
    // Through every link to the file it leads to; that file is replaced
    // beside itself, and the links stay as they are.
    GuardedFolder folder = OpenGuardedFolder(requested_, LastLink::Followed);
    target_ = folder.resolved;
    if (!folder.ok()) {
      refused_ = folder;
      switch (folder.refusal) {
        case GuardRefusal::ForeignLink:
        case GuardRefusal::LinkWithOtherName: Fail(ReplaceFailure::ForeignLink, EPERM); break;
        case GuardRefusal::NotARegularFile: Fail(ReplaceFailure::NotARegularFile, folder.error); break;
        default: Fail(ReplaceFailure::CannotCreate, folder.error); break;
      }
      return false;
    }
    dir_ = folder.release();
    name_ = folder.name;
    sharedFolder_ = SharedFolder(folder.folderStatus, TakenAs::File);
    struct stat status {};
    if (name_ == "." || name_ == "..") {
      Fail(ReplaceFailure::NotARegularFile, EISDIR);
      return false;
    }
    if (::fstatat(dir_, name_.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) return true;  // a new file
      Fail(ReplaceFailure::CannotCreate, errno);
      return false;
    }
    // The file is never opened: it is judged here and renamed over within
    // the folder held, which no later swap of its name can redirect. Only
    // the name is replaced, so a file with other names (a hard link) keeps
    // its contents under those.
    refused_ = JudgeGuardedFile(folder.folderStatus, status, target_);
    switch (refused_.refusal) {
      case GuardRefusal::None: break;
      case GuardRefusal::ForeignFile: Fail(ReplaceFailure::ForeignFile, EPERM); return false;
      default:
        // A link put under the name after the walk followed the last one
        // is no regular file either.
        Fail(ReplaceFailure::NotARegularFile, refused_.error);
        return false;
    }
    existed_ = true;
    mode_ = status.st_mode & 07777;
    owner_ = status.st_uid;
    group_ = status.st_gid;
    return true;
  } catch (...) {
    Fail(ReplaceFailure::CannotCreate, ENOMEM);
    return false;
  }
}

bool FileReplacement::CreateTemporary() noexcept {
  // The temporary file is made in a folder of its own that no one else may
  // write to, under the same name in it: in a folder others may write to,
  // anyone may rename a file of theirs (or a hard link to another's) over a
  // name there, but no one can put anything into that folder. The file is
  // written, put in place and removed through descriptors held on it and
  // its folder, so no name in the shared folder ever leads there.
  try {
    struct stat held {};
    if (::fstat(dir_, &held) != 0) {
      Fail(ReplaceFailure::CannotCreate, errno);
      return false;
    }
    for (int attempt = 0; attempt < 64; ++attempt) {
      std::string name = TemporaryReplacementName(randomNumber());
      if (::mkdirat(dir_, name.c_str(), 0700) != 0) {
        if (errno == EEXIST) continue;
        Fail(folderRefusal(errno) ? ReplaceFailure::FolderNotWritable : ReplaceFailure::CannotCreate, errno);
        return false;
      }
      // Another user may have swapped a folder of theirs in already: it is
      // left as it is, and another name tried.
      const int inside = ::openat(dir_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      struct stat folder {};
      if (inside < 0) continue;
      if (::fstat(inside, &folder) != 0 || !temporaryFolderTaken(folder, held)) {
        ::close(inside);
        continue;
      }
      const int fd =
          ::openat(inside, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      // Locked from the start; a file that another replacement removed as a
      // leftover in the moment before the lock was taken is given up.
      struct stat created {};
      const bool made = fd >= 0 && ::fstat(fd, &created) == 0;
      if (!made || ::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &created) != 0 || created.st_nlink == 0) {
        const int error = errno;
        if (made) removeIfStill(inside, name, created);
        if (fd >= 0) ::close(fd);
        removeFolderIfStill(dir_, name, folder);
        ::close(inside);
        // The folder taken away by a sweep is tried again; a folder that
        // takes no file is not.
        if (fd < 0 && error != ENOENT) {
          Fail(folderRefusal(error) ? ReplaceFailure::FolderNotWritable : ReplaceFailure::CannotCreate, error);
          return false;
        }
        continue;
      }
      fd_ = fd;
      inside_ = inside;
      temporary_ = folderOf(target_) / name / name;
      temporaryName_ = std::move(name);
      if (sweepDue(held)) removeLeftoversIn(dir_);
      if (const auto hook = gAfterTemporaryMade.load()) hook(dir_, temporaryName_.c_str(), name_.c_str());
      return true;
    }
    Fail(ReplaceFailure::CannotCreate, EEXIST);
  } catch (...) {
    Fail(ReplaceFailure::CannotCreate, ENOMEM);
  }
  return false;
}

void FileReplacement::CloseFolder() noexcept {
  if (dir_ >= 0) ::close(std::exchange(dir_, -1));
}

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : requested_(std::move(other.requested_)),
      target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      refused_(std::move(other.refused_)),
      dir_(std::exchange(other.dir_, -1)),
      name_(std::move(other.name_)),
      temporaryName_(std::move(other.temporaryName_)),
      sharedFolder_(other.sharedFolder_),
      fd_(std::exchange(other.fd_, -1)),
      inside_(std::exchange(other.inside_, -1)),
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
    case ReplaceFailure::ForeignFile: return head + GuardRefusalWords(refused_);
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
  // A replaced file keeps its mode and group, and root keeps its owner too
  // (a user's settings file written by a root job stays that user's). In a
  // folder everyone may write to, a file not the writer's own (the folder
  // owner's) is replaced by the writer's with a new file's mode: kept
  // writable for others, what the writer wrote could be changed by them.
  // The owner goes first, since changing it clears the set-id bits the mode
  // then restores.
  const uid_t writer = ::geteuid();
  const bool keep = existed_ && (!sharedFolder_ || owner_ == writer);
  if (keep && writer == 0) KeepOwnerAndGroup();
  if (keep && writer != 0) KeepGroup();
  if (ok() && keep && ::fchmod(fd_, static_cast<mode_t>(mode_)) != 0) Fail(ReplaceFailure::CannotWrite, errno);
  if (ok() && durable && ::fsync(fd_) != 0) Fail(ReplaceFailure::CannotWrite, errno);
  if (!ok()) {
    Discard();
    return false;
  }
  // An existing file is swapped with the new one and its old contents, now
  // under the temporary name, removed: renaming over the file would do the
  // same in one call, but some file systems then write the new file out at
  // once, which costs more than the whole write.
  // The new file leaves its own folder for the folder held: no link or
  // folder swapped in along the path since the walk can move it elsewhere,
  // and no file swapped in under a name can be moved in its place.
  bool placed = false;
  if (existed_ && ::renameat2(inside_, temporaryName_.c_str(), dir_, name_.c_str(), RENAME_EXCHANGE) == 0) {
    ::unlinkat(inside_, temporaryName_.c_str(), 0);
    placed = true;
  } else if (::renameat(inside_, temporaryName_.c_str(), dir_, name_.c_str()) == 0) {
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
  RemoveTemporaryFolder();
  CloseFolder();
  return true;
}

void FileReplacement::KeepOwnerAndGroup() noexcept {
  if (::fchown(fd_, owner_, group_) == 0) return;
  if (errno != EINVAL) {
    Fail(ReplaceFailure::CannotWrite, errno);
    return;
  }
  // The root of a user namespace (a rootless container's) cannot give a file
  // to an owner or group the namespace does not map (EINVAL): each that it
  // maps is kept, and the new file keeps the writer's for the others, as any
  // new file would.
  if ((::fchown(fd_, owner_, static_cast<gid_t>(-1)) != 0 && errno != EINVAL) ||
      (::fchown(fd_, static_cast<uid_t>(-1), group_) != 0 && errno != EINVAL)) {
    Fail(ReplaceFailure::CannotWrite, errno);
  }
}

void FileReplacement::KeepGroup() noexcept {
  struct stat made {};
  if (::fstat(fd_, &made) != 0 || made.st_gid == group_) return;
  // The system lets the owner give a file to any of the owner's groups, and
  // to no other (EPERM); a group with no number where the writer runs (a
  // container's) cannot be given either (EINVAL). The new file then keeps
  // the writer's group, as any new file would.
  if (::fchown(fd_, static_cast<uid_t>(-1), group_) != 0 && errno != EPERM && errno != EINVAL) {
    Fail(ReplaceFailure::CannotWrite, errno);
  }
}

void FileReplacement::Discard() noexcept {
  if (fd_ >= 0) {
    // Only the writer can have put anything in its own folder.
    ::unlinkat(inside_, temporaryName_.c_str(), 0);
    ::close(std::exchange(fd_, -1));
  }
  RemoveTemporaryFolder();
  CloseFolder();
}

void FileReplacement::RemoveTemporaryFolder() noexcept {
  if (inside_ < 0) return;
  // The folder is removed by its name in the folder held, only while that
  // name still leads to it: another user may have renamed it away and put
  // a folder of theirs there.
  struct stat folder {};
  if (::fstat(inside_, &folder) == 0) removeFolderIfStill(dir_, temporaryName_, folder);
  ::close(std::exchange(inside_, -1));
  temporaryName_.clear();
}

}  // namespace tavrox
