#include "common/guarded_open.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <utility>

#include "common/shared_folder.h"

namespace tavrox {
namespace fs = std::filesystem;

namespace {

// As many links as the system itself follows before it gives up (ELOOP).
constexpr int kMostLinks = 40;
constexpr int kFolderFlags = O_PATH | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC;

fs::path folderOf(const fs::path& entry) { return entry.has_parent_path() ? entry.parent_path() : fs::path("."); }

// The names of a path to walk, in order. "." is dropped but for a path that
// ends in a folder ("x/", "x/.", "/"): its last name is then ".", the folder
// itself, which no file is.
void appendNames(std::deque<std::string>& names, const std::string& path, std::size_t at) {
  std::deque<std::string> added;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    std::string name = path.substr(start, end - start);
    if (!name.empty() && name != ".") added.push_back(std::move(name));
    start = end + 1;
  }
  const bool endsInFolder = path.empty() || path.back() == '/' || path.ends_with("/.") || path == "." ||
                            (!added.empty() && added.back() == "..");
  if (endsInFolder && (added.empty() || added.back() != "..")) added.push_back(".");
  names.insert(names.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
}

// A walk from a start folder along the names of a path, holding the folder
// it stands in.
class Walk {
 public:
  Walk(const fs::path& path, std::optional<uid_t> alsoTrusted) : alsoTrusted_(alsoTrusted) {
    const std::string& text = path.native();
    if (text.empty()) {
      Fail(GuardRefusal::Failed, ENOENT, path);
      return;
    }
    const bool absolute = text.front() == '/';
    if (!Start(absolute)) return;
    appendNames(names_, text, 0);
  }
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;
  ~Walk() {
    if (dir_ >= 0) ::close(dir_);
  }

  [[nodiscard]] bool failed() const noexcept { return failure_.refusal != GuardRefusal::None; }
  GuardFailure& failure() noexcept { return failure_; }

  // Walks every name but the last; false on a refusal.
  bool ToLastName() {
    while (!failed() && names_.size() > 1) {
      std::string name = std::move(names_.front());
      names_.pop_front();
      const int next = ::openat(dir_, name.c_str(), kFolderFlags);
      if (next >= 0) {
        Enter(next, name);
        continue;
      }
      // A link under the name says ENOTDIR (O_DIRECTORY is judged on the
      // link itself); ELOOP is taken the same way, for safety's sake.
      if (errno != ENOTDIR && errno != ELOOP) {
        Fail(GuardRefusal::Failed, errno, Spelled(name));
        return false;
      }
      // A link, or something that is no folder.
      if (FollowLink(name, ENOTDIR) != Step::Followed) return false;
    }
    return !failed();
  }

  [[nodiscard]] const std::string& lastName() const noexcept { return names_.front(); }
  [[nodiscard]] int dir() const noexcept { return dir_; }
  [[nodiscard]] fs::path Spelled(const std::string& name) const {
    if (name == "..") return at_.empty() || at_.filename() == ".." ? at_ / ".." : at_.parent_path();
    if (name == ".") return at_.empty() ? fs::path(".") : at_;
    return at_.empty() ? fs::path(name) : at_ / name;
  }

  // The status of the folder held, read once per folder.
  const struct stat* FolderStatus() {
    if (!folderKnown_) {
      if (::fstat(dir_, &folderStatus_) != 0) {
        Fail(GuardRefusal::Failed, errno, at_.empty() ? fs::path(".") : at_);
        return nullptr;
      }
      folderKnown_ = true;
    }
    return &folderStatus_;
  }

  enum class Step { Followed, NotALink, Failed };

  // Follows the link under the last name when the rule trusts it: `notLink`
  // is the errno to fail with when the name is no link after all (0: the
  // name stays the last one, not followed).
  Step FollowLastLink(int notLink) {
    std::string name = std::move(names_.front());
    names_.pop_front();
    return FollowLink(name, notLink);
  }

  int takeDir() noexcept { return std::exchange(dir_, -1); }
  [[nodiscard]] std::optional<uid_t> alsoTrusted() const noexcept { return alsoTrusted_; }

  void Fail(GuardRefusal refusal, int error, fs::path entry) {
    if (failed()) return;
    failure_.refusal = refusal;
    failure_.error = error;
    failure_.entry = std::move(entry);
  }

 private:
  bool Start(bool absolute) {
    const int start = ::open(absolute ? "/" : ".", kFolderFlags);
    if (start < 0) {
      Fail(GuardRefusal::Failed, errno, absolute ? fs::path("/") : fs::path("."));
      return false;
    }
    if (dir_ >= 0) ::close(dir_);
    dir_ = start;
    folderKnown_ = false;
    at_ = absolute ? fs::path("/") : fs::path();
    return true;
  }

  void Enter(int next, const std::string& name) {
    ::close(dir_);
    dir_ = next;
    folderKnown_ = false;
    at_ = Spelled(name);
  }

  // `name` in the folder held (taken off the names to walk): follows it
  // when it is a link the rule trusts, putting what it leads to in front of
  // the names to walk. The link is judged and read on one descriptor.
  Step FollowLink(const std::string& name, int notLink) {
    const fs::path entry = Spelled(name);
    const int link = ::openat(dir_, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (link < 0) {
      Fail(GuardRefusal::Failed, errno, entry);
      return Step::Failed;
    }
    struct stat linkStatus {};
    char leadsTo[PATH_MAX + 1];
    ssize_t length = -1;
    bool walkOn = false;
    if (::fstat(link, &linkStatus) != 0) {
      Fail(GuardRefusal::Failed, errno, entry);
    } else if (!S_ISLNK(linkStatus.st_mode)) {
      if (notLink != 0) Fail(GuardRefusal::Failed, notLink, entry);
      ::close(link);
      if (failed()) return Step::Failed;
      names_.push_front(name);  // the name stands as it is
      return Step::NotALink;
    } else if (++links_ > kMostLinks) {
      Fail(GuardRefusal::TooManyLinks, ELOOP, entry);
    } else if (const struct stat* folder = FolderStatus(); folder == nullptr) {
      // failed
    } else if (!TrustedInFolder(*folder, linkStatus, TakenAs::Link)) {
      Fail(GuardRefusal::ForeignLink, EPERM, entry);
    } else if (NamedElsewhereInSharedFolder(*folder, linkStatus)) {
      // Its owner is no sign of who put it there.
      Fail(GuardRefusal::LinkWithOtherName, EPERM, entry);
    } else if ((length = ::readlinkat(link, "", leadsTo, sizeof leadsTo)) < 0 ||
               static_cast<std::size_t>(length) >= sizeof leadsTo || length == 0) {
      Fail(GuardRefusal::Failed, length < 0 ? errno : length == 0 ? ENOENT : ENAMETOOLONG, entry);
    } else {
      walkOn = true;
    }
    ::close(link);
    if (!walkOn) return Step::Failed;
    const std::string target(leadsTo, static_cast<std::size_t>(length));
    if (target.front() == '/' && !Start(true)) return Step::Failed;
    appendNames(names_, target, 0);
    return Step::Followed;
  }

  std::optional<uid_t> alsoTrusted_;
  int dir_ = -1;
  fs::path at_;  // the folder held, as the walk spelled it ("" for the current folder)
  std::deque<std::string> names_;
  int links_ = 0;
  struct stat folderStatus_ {};
  bool folderKnown_ = false;
  GuardFailure failure_;
};

bool notAFileError(int error) noexcept {
  return error == ENXIO || error == EISDIR || error == ENODEV || error == ETXTBSY || error == EOPNOTSUPP;
}

}  // namespace

GuardedOpen::GuardedOpen(GuardedOpen&& other) noexcept
    : GuardFailure(std::move(other)),
      fd(std::exchange(other.fd, -1)),
      resolved(std::move(other.resolved)),
      status(other.status) {}

GuardedOpen& GuardedOpen::operator=(GuardedOpen&& other) noexcept {
  if (this != &other) {
    if (fd >= 0) ::close(fd);
    GuardFailure::operator=(std::move(other));
    fd = std::exchange(other.fd, -1);
    resolved = std::move(other.resolved);
    status = other.status;
  }
  return *this;
}

GuardedOpen::~GuardedOpen() {
  if (fd >= 0) ::close(fd);
}

int GuardedOpen::release() noexcept { return std::exchange(fd, -1); }

GuardedFolder::GuardedFolder(GuardedFolder&& other) noexcept
    : GuardFailure(std::move(other)),
      fd(std::exchange(other.fd, -1)),
      name(std::move(other.name)),
      resolved(std::move(other.resolved)),
      folderStatus(other.folderStatus) {}

GuardedFolder& GuardedFolder::operator=(GuardedFolder&& other) noexcept {
  if (this != &other) {
    if (fd >= 0) ::close(fd);
    GuardFailure::operator=(std::move(other));
    fd = std::exchange(other.fd, -1);
    name = std::move(other.name);
    resolved = std::move(other.resolved);
    folderStatus = other.folderStatus;
  }
  return *this;
}

GuardedFolder::~GuardedFolder() {
  if (fd >= 0) ::close(fd);
}

int GuardedFolder::release() noexcept { return std::exchange(fd, -1); }

GuardFailure JudgeGuardedFile(const struct stat& folderStatus, const struct stat& fileStatus, const fs::path& entry,
                              std::optional<uid_t> alsoTrusted, TakenAs what) {
  GuardFailure failure;
  if (!S_ISREG(fileStatus.st_mode)) {
    failure.refusal = GuardRefusal::NotARegularFile;
    failure.error = S_ISDIR(fileStatus.st_mode) ? EISDIR : EINVAL;
    failure.entry = entry;
  } else if (!TrustedInFolder(folderStatus, fileStatus, what, alsoTrusted)) {
    failure.refusal = GuardRefusal::ForeignFile;
    failure.error = EPERM;
    failure.entry = entry;
  }
  return failure;
}

namespace {
std::atomic<guard_testing::BetweenLookAndOpen> gBetweenLookAndOpen{nullptr};

GuardedOpen refused(GuardRefusal refusal, int error, const fs::path& entry) {
  GuardedOpen opened;
  opened.refusal = refusal;
  opened.error = error;
  opened.entry = entry;
  return opened;
}

// Why an open that failed with `error` failed, as what stands under the
// name now says.
GuardedOpen openFailure(int folder, const std::string& name, const fs::path& entry, int error) {
  if (error == ELOOP) return refused(GuardRefusal::Link, ELOOP, entry);
  struct stat named {};
  if (notAFileError(error) && ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
      !S_ISREG(named.st_mode)) {
    return refused(GuardRefusal::NotARegularFile, S_ISDIR(named.st_mode) ? EISDIR : EINVAL, entry);
  }
  return refused(GuardRefusal::Failed, error, entry);
}
}  // namespace

void guard_testing::SetBetweenLookAndOpen(BetweenLookAndOpen hook) noexcept { gBetweenLookAndOpen = hook; }

GuardedOpen OpenInGuardedFolder(int folder, const struct stat& folderStatus, const std::string& name,
                                const fs::path& entry, int flags, mode_t mode, FileOwner owner,
                                std::optional<uid_t> alsoTrusted, TakenAs what) noexcept {
  try {
    // What stands there is looked at before anything is opened: a device
    // would be acted on by the open itself. A name that does not exist yet
    // is left to the open (O_CREAT).
    struct stat found {};
    if (::fstatat(folder, name.c_str(), &found, AT_SYMLINK_NOFOLLOW) == 0) {
      if (S_ISLNK(found.st_mode)) return refused(GuardRefusal::Link, ELOOP, entry);
      if (!S_ISREG(found.st_mode)) {
        return refused(GuardRefusal::NotARegularFile, S_ISDIR(found.st_mode) ? EISDIR : EINVAL, entry);
      }
    }
    if (const auto hook = gBetweenLookAndOpen.load()) hook(folder, name.c_str());
    // Whatever is swapped in after the look: a link is not followed, a FIFO
    // does not hold the open, a device does not become the terminal, and
    // nothing is truncated before the judgement. A caller's O_NONBLOCK is
    // kept, the door's own is taken off again.
    const int openFlags = (flags & ~(O_TRUNC | O_PATH | O_DIRECTORY)) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    GuardedOpen opened;
    opened.fd = ::openat(folder, name.c_str(), openFlags, mode);
    if (opened.fd < 0) return openFailure(folder, name, entry, errno);
    opened.resolved = entry;
    GuardFailure judged;
    if (::fstat(opened.fd, &opened.status) != 0) {
      judged = {GuardRefusal::Failed, errno, entry};
    } else if (owner == FileOwner::Anyone) {
      if (!S_ISREG(opened.status.st_mode)) {
        judged = {GuardRefusal::NotARegularFile, S_ISDIR(opened.status.st_mode) ? EISDIR : EINVAL, entry};
      }
    } else {
      judged = JudgeGuardedFile(folderStatus, opened.status, entry, alsoTrusted, what);
    }
    // Whoever's the file is, even the one the user named: another name of
    // it may have been put here by one who may not read it.
    if (judged.refusal == GuardRefusal::None && NamedElsewhereInSharedFolder(folderStatus, opened.status)) {
      judged = {GuardRefusal::FileWithOtherName, EPERM, entry};
    }
    if (judged.refusal == GuardRefusal::None && (flags & O_NONBLOCK) == 0 &&
        ::fcntl(opened.fd, F_SETFL, ::fcntl(opened.fd, F_GETFL) & ~O_NONBLOCK) != 0) {
      judged = {GuardRefusal::Failed, errno, entry};
    }
    if (judged.refusal == GuardRefusal::None && (flags & O_TRUNC) != 0 && (flags & O_ACCMODE) != O_RDONLY &&
        opened.status.st_size != 0) {
      if (::ftruncate(opened.fd, 0) != 0) {
        judged = {GuardRefusal::Failed, errno, entry};
      } else {
        opened.status.st_size = 0;
      }
    }
    if (judged.refusal != GuardRefusal::None) {
      ::close(opened.release());
      static_cast<GuardFailure&>(opened) = judged;
    }
    return opened;
  } catch (...) {
    return refused(GuardRefusal::Failed, ENOMEM, entry);
  }
}

GuardedOpen OpenGuarded(const fs::path& path, int flags, mode_t mode, std::optional<uid_t> alsoTrusted) noexcept {
  GuardedOpen opened;
  try {
    Walk walk(path, alsoTrusted);
    const bool followLast = (flags & O_NOFOLLOW) == 0;
    while (walk.ToLastName()) {
      const std::string name = walk.lastName();
      const struct stat* folder = walk.FolderStatus();
      if (folder == nullptr) break;
      GuardedOpen last = OpenInGuardedFolder(walk.dir(), *folder, name, walk.Spelled(name), flags, mode,
                                             FileOwner::SharedFolderRule, alsoTrusted);
      // A link under the last name is followed by the walk's rule, when
      // the caller follows one there at all.
      if (last.refusal == GuardRefusal::Link && followLast) {
        if (walk.FollowLastLink(ELOOP) != Walk::Step::Followed) break;
        continue;
      }
      opened = std::move(last);
      break;
    }
    if (walk.failed()) static_cast<GuardFailure&>(opened) = walk.failure();
  } catch (...) {
    if (opened.fd >= 0) ::close(std::exchange(opened.fd, -1));
    opened.refusal = GuardRefusal::Failed;
    opened.error = ENOMEM;
    opened.entry = path;
  }
  return opened;
}

GuardedFolder OpenGuardedFolder(const fs::path& path, LastLink last) noexcept {
  GuardedFolder folder;
  try {
    Walk walk(path, std::nullopt);
    while (walk.ToLastName()) {
      const std::string name = walk.lastName();
      if (last == LastLink::Followed && name != "." && name != "..") {
        struct stat named {};
        if (::fstatat(walk.dir(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(named.st_mode)) {
          const Walk::Step step = walk.FollowLastLink(0);
          if (step == Walk::Step::Failed) break;
          if (step == Walk::Step::Followed) continue;
          // A link no more: the name stands as the last one.
        }
      }
      const struct stat* status = walk.FolderStatus();
      if (status == nullptr) break;
      folder.folderStatus = *status;
      folder.name = name;
      folder.resolved = walk.Spelled(name);
      folder.fd = walk.takeDir();
      break;
    }
    if (walk.failed()) static_cast<GuardFailure&>(folder) = walk.failure();
  } catch (...) {
    if (folder.fd >= 0) ::close(std::exchange(folder.fd, -1));
    folder.refusal = GuardRefusal::Failed;
    folder.error = ENOMEM;
    folder.entry = path;
  }
  return folder;
}

std::string GuardRefusalWords(const GuardFailure& failure) {
  const std::string entry = failure.entry.string();
  switch (failure.refusal) {
    case GuardRefusal::None: return {};
    case GuardRefusal::ForeignLink:
      return "the link " + entry + " belongs to another user of the shared folder " + folderOf(failure.entry).string() +
             ", so it is not followed";
    case GuardRefusal::ForeignFile:
      return "the file " + entry + " belongs to another user of the shared folder " + folderOf(failure.entry).string() +
             ", so it is left as it is";
    case GuardRefusal::LinkWithOtherName:
      return "the link " + entry + " has another name as well (a hard link), so another user of the shared folder " +
             folderOf(failure.entry).string() + " may have put it there; it is not followed";
    case GuardRefusal::FileWithOtherName:
      return "the file " + entry + " has another name as well (a hard link), so another user of the shared folder " +
             folderOf(failure.entry).string() + " may have put it there";
    case GuardRefusal::NotARegularFile: return entry + " is not an ordinary file";
    case GuardRefusal::Link: return entry + " is a link";
    case GuardRefusal::TooManyLinks: return entry + " leads through too many links";
    case GuardRefusal::Failed: break;
  }
  return std::strerror(failure.error);
}

}  // namespace tavrox
