// The door is a shim over SQLite's own "unix" VFS. That VFS opens every
// file it opens by name (the design, a journal, the log, the index, a
// temporary file, a folder to flush) through its system call "open", which
// SQLite lets a program replace (xSetSystemCall). The door's methods say in
// a thread-local what they are opening and for whom; the replaced "open"
// then makes the open itself, judges the descriptor, and hands SQLite that
// very descriptor. An open made outside the door's methods (a connection
// that does not use the door, SQLite's random seed) passes unchanged.
#include "app/model/design/design_file_door.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "common/guarded_open.h"
#include "common/shared_folder.h"

namespace tolvane {

namespace fs = std::filesystem;

namespace {

using Entry = DoorRefusal::Entry;

// What the door's method running in this thread is opening.
struct OpenPurpose {
  enum class What {
    File,         // a file, judged for `entry`
    FolderFlush,  // the folder of a file, read-only, to flush it
  };
  What what = What::File;
  Entry entry = Entry::Design;
  std::optional<uid_t> designOwner;  // for what stands beside a design
  // Set by the open: the status of the descriptor handed to SQLite.
  bool taken = false;
  struct stat status {};
};

thread_local OpenPurpose* tPurpose = nullptr;
thread_local std::optional<DoorRefusal> tRefusal;

// Puts a purpose in place for one call into the unix VFS.
class PurposeScope {
 public:
  explicit PurposeScope(OpenPurpose& purpose) : previous_(tPurpose) { tPurpose = &purpose; }
  ~PurposeScope() { tPurpose = previous_; }
  PurposeScope(const PurposeScope&) = delete;
  PurposeScope& operator=(const PurposeScope&) = delete;

 private:
  OpenPurpose* previous_;
};

using SystemOpen = int (*)(const char*, int, int);
SystemOpen gSystemOpen = nullptr;
sqlite3_vfs* gUnix = nullptr;

fs::path folderOf(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

int refuse(DoorRefusal::Kind kind, Entry entry, const fs::path& file, int error,
           std::optional<uid_t> owner = std::nullopt) {
  tRefusal = DoorRefusal{kind, entry, file, folderOf(file), owner};
  errno = error;
  return -1;
}

std::optional<DoorRefusal::Kind> refusalKind(tavrox::GuardRefusal refusal) {
  switch (refusal) {
    case tavrox::GuardRefusal::ForeignLink:
      return DoorRefusal::Kind::ForeignLink;
    case tavrox::GuardRefusal::ForeignFile:
      return DoorRefusal::Kind::ForeignFile;
    case tavrox::GuardRefusal::NotARegularFile:
      return DoorRefusal::Kind::NotAFile;
    case tavrox::GuardRefusal::Link:
      return DoorRefusal::Kind::Link;
    case tavrox::GuardRefusal::TooManyLinks:
      return DoorRefusal::Kind::TooManyLinks;
    case tavrox::GuardRefusal::LinkWithOtherName:
      return DoorRefusal::Kind::LinkWithOtherName;
    case tavrox::GuardRefusal::FileWithOtherName:
      return DoorRefusal::Kind::FileWithOtherName;
    case tavrox::GuardRefusal::None:
    case tavrox::GuardRefusal::Failed:
      break;
  }
  return std::nullopt;
}

// A folder opened to flush it after a file in it was made or removed: read
// only, nothing but a folder, and reached by the guarded walk as the file
// in it was (the unix VFS names it by its whole path).
int openFolderToFlush(const char* path, int flags) {
  if ((flags & O_ACCMODE) != O_RDONLY || (flags & O_CREAT) != 0) {
    errno = EPERM;
    return -1;
  }
  const tavrox::GuardedFolder folder = tavrox::OpenGuardedFolder(fs::path(path) / ".");
  if (!folder.ok()) {
    errno = folder.error;
    return -1;
  }
  return ::openat(folder.fd, ".", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
}

// The unix VFS's "open" while one of the door's methods runs.
int openThroughTheDoor(const char* path, int flags, int mode) {
  OpenPurpose* purpose = tPurpose;
  if (purpose == nullptr) return gSystemOpen(path, flags, mode);
  if (purpose->what == OpenPurpose::What::FolderFlush) return openFolderToFlush(path, flags);
  const Entry entry = purpose->entry;
  const fs::path file(path);
  const tavrox::GuardedFolder folder = tavrox::OpenGuardedFolder(file);
  if (!folder.ok()) {
    if (const auto kind = refusalKind(folder.refusal)) return refuse(*kind, entry, folder.entry, folder.error);
    errno = folder.error;
    return -1;
  }
  // The design is the file the user named, whoever's it is; what stands
  // beside it, or what the program made for itself, must be trusted there.
  tavrox::GuardedOpen opened = tavrox::OpenInGuardedFolder(
      folder.fd, folder.folderStatus, folder.name, file, flags, static_cast<mode_t>(mode),
      entry == Entry::Design ? tavrox::FileOwner::Anyone : tavrox::FileOwner::SharedFolderRule,
      entry == Entry::BesideDesign ? purpose->designOwner : std::nullopt,
      entry == Entry::BesideDesign ? tavrox::TakenAs::BesideDesign : tavrox::TakenAs::File);
  if (!opened.ok()) {
    // Whose file was refused is known once it was opened and judged.
    const std::optional<uid_t> owner =
        opened.refusal == tavrox::GuardRefusal::ForeignFile ? std::optional<uid_t>(opened.status.st_uid) : std::nullopt;
    if (const auto kind = refusalKind(opened.refusal)) return refuse(*kind, entry, file, opened.error, owner);
    errno = opened.error;
    return -1;
  }
  purpose->taken = true;
  purpose->status = opened.status;
  return opened.release();
}

// --- the door's files: the unix VFS's file behind, every call passed on ---

struct DoorFile {
  sqlite3_file base;
  sqlite3_file* real;
  // The owner of the design whose file this is: its journal, log and index
  // may be that user's.
  uid_t designOwner;
};

constexpr std::size_t kDoorFileSize = (sizeof(DoorFile) + 7) & ~std::size_t{7};

sqlite3_file* realOf(sqlite3_file* file) { return reinterpret_cast<DoorFile*>(file)->real; }

int doorClose(sqlite3_file* file) { return realOf(file)->pMethods->xClose(realOf(file)); }
int doorRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
  return realOf(file)->pMethods->xRead(realOf(file), buffer, amount, offset);
}
int doorWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
  return realOf(file)->pMethods->xWrite(realOf(file), buffer, amount, offset);
}
int doorTruncate(sqlite3_file* file, sqlite3_int64 size) {
  return realOf(file)->pMethods->xTruncate(realOf(file), size);
}
int doorSync(sqlite3_file* file, int flags) {
  // A new journal is made durable with its folder.
  OpenPurpose purpose;
  purpose.what = OpenPurpose::What::FolderFlush;
  const PurposeScope scope(purpose);
  return realOf(file)->pMethods->xSync(realOf(file), flags);
}
int doorFileSize(sqlite3_file* file, sqlite3_int64* size) {
  return realOf(file)->pMethods->xFileSize(realOf(file), size);
}
int doorLock(sqlite3_file* file, int level) { return realOf(file)->pMethods->xLock(realOf(file), level); }
int doorUnlock(sqlite3_file* file, int level) { return realOf(file)->pMethods->xUnlock(realOf(file), level); }
int doorCheckReservedLock(sqlite3_file* file, int* reserved) {
  return realOf(file)->pMethods->xCheckReservedLock(realOf(file), reserved);
}
int doorFileControl(sqlite3_file* file, int op, void* argument) {
  return realOf(file)->pMethods->xFileControl(realOf(file), op, argument);
}
int doorSectorSize(sqlite3_file* file) { return realOf(file)->pMethods->xSectorSize(realOf(file)); }
int doorDeviceCharacteristics(sqlite3_file* file) {
  return realOf(file)->pMethods->xDeviceCharacteristics(realOf(file));
}
int doorShmMap(sqlite3_file* file, int page, int pageSize, int extend, void volatile** mapped) {
  // The index of a design in WAL mode is opened (and, by root, given to the
  // design's owner) at the first map: it is judged as the log is.
  OpenPurpose purpose;
  purpose.entry = Entry::BesideDesign;
  purpose.designOwner = reinterpret_cast<DoorFile*>(file)->designOwner;
  tRefusal.reset();
  const PurposeScope scope(purpose);
  return realOf(file)->pMethods->xShmMap(realOf(file), page, pageSize, extend, mapped);
}
int doorShmLock(sqlite3_file* file, int offset, int count, int flags) {
  return realOf(file)->pMethods->xShmLock(realOf(file), offset, count, flags);
}
void doorShmBarrier(sqlite3_file* file) { realOf(file)->pMethods->xShmBarrier(realOf(file)); }
int doorShmUnmap(sqlite3_file* file, int deleteIndex) {
  return realOf(file)->pMethods->xShmUnmap(realOf(file), deleteIndex);
}
int doorFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** pages) {
  return realOf(file)->pMethods->xFetch(realOf(file), offset, amount, pages);
}
int doorUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* pages) {
  return realOf(file)->pMethods->xUnfetch(realOf(file), offset, pages);
}

const sqlite3_io_methods kDoorFileMethods = {
    3,
    doorClose,
    doorRead,
    doorWrite,
    doorTruncate,
    doorSync,
    doorFileSize,
    doorLock,
    doorUnlock,
    doorCheckReservedLock,
    doorFileControl,
    doorSectorSize,
    doorDeviceCharacteristics,
    doorShmMap,
    doorShmLock,
    doorShmBarrier,
    doorShmUnmap,
    doorFetch,
    doorUnfetch,
};

// --- the door's own methods ---

// The owner of the regular file `name` in `folder`, no link followed;
// nothing for any other entry.
std::optional<uid_t> regularFileOwner(int folder, const char* name) {
  struct stat status {};
  if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return status.st_uid;
}

// The same for a whole name, its folder reached by the guarded walk.
std::optional<uid_t> ownerInHeldFolder(const char* name) {
  const tavrox::GuardedFolder folder = tavrox::OpenGuardedFolder(fs::path(name));
  if (!folder.ok()) return std::nullopt;
  return regularFileOwner(folder.fd, folder.name.c_str());
}

int doorOpen(sqlite3_vfs* /*vfs*/, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  auto* door = reinterpret_cast<DoorFile*>(file);
  door->base.pMethods = nullptr;
  door->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kDoorFileSize);
  door->designOwner = ::geteuid();
  OpenPurpose purpose;
  if ((flags & SQLITE_OPEN_MAIN_DB) != 0 && name != nullptr) {
    purpose.entry = Entry::Design;
  } else if ((flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL)) != 0 && name != nullptr) {
    purpose.entry = Entry::BesideDesign;
    // SQLite names the design's own file for its journal and log.
    if (sqlite3_file* design = sqlite3_database_file_object(name); design && design->pMethods == &kDoorFileMethods) {
      purpose.designOwner = reinterpret_cast<DoorFile*>(design)->designOwner;
    }
  } else {
    // Temporary files, made new under a name of SQLite's own, and any other.
    purpose.entry = Entry::OwnFile;
  }
  tRefusal.reset();
  int result = SQLITE_OK;
  {
    const PurposeScope scope(purpose);
    result = gUnix->xOpen(gUnix, name, door->real, flags, outFlags);
  }
  if (door->real->pMethods != nullptr) {
    door->base.pMethods = &kDoorFileMethods;
    if (purpose.taken) {
      door->designOwner = purpose.status.st_uid;
    } else if (name != nullptr) {
      // SQLite used a descriptor it held for the file already (one a
      // closed connection left, as locks on the file were still held).
      // That descriptor is SQLite's own: the file is looked at in its held
      // folder instead, no link followed, and taken only as a regular file
      // (opening it again to look would drop the locks held on it).
      if (const auto owner = ownerInHeldFolder(name)) door->designOwner = *owner;
    }
  }
  return result;
}

// The owner of the design a journal, log or index named `name` goes with,
// in the folder held open as `folder`; nothing for any other name.
std::optional<uid_t> designOwnerFor(int folder, std::string_view name) {
  for (const std::string_view tail : {"-journal", "-wal", "-shm"}) {
    if (name.size() > tail.size() && name.ends_with(tail)) {
      // The design under its own name: a link there is no design whose
      // owner is trusted (the door's whole name of a design has no link
      // left under its last name).
      const std::string design(name.substr(0, name.size() - tail.size()));
      return regularFileOwner(folder, design.c_str());
    }
  }
  return std::nullopt;
}

int deleteFailure(int error) { return error == ENOENT ? SQLITE_IOERR_DELETE_NOENT : SQLITE_IOERR_DELETE; }

int doorDelete(sqlite3_vfs* /*vfs*/, const char* name, int syncFolder) {
  // SQLite removes a journal or log by name (after a change, or one it
  // finds beside an empty database): another user's, a link or what is not
  // a file is left where it is. The name is removed from the folder held
  // while it was judged. What stands under the name may still be swapped
  // between the look and the removal, but only by one who may write to
  // that folder, and removing a name never reads, writes or follows what
  // it names: at worst that user's own entry, put there meanwhile, is gone.
  tRefusal.reset();
  const fs::path file(name);
  const tavrox::GuardedFolder folder = tavrox::OpenGuardedFolder(file);
  if (!folder.ok()) {
    if (const auto kind = refusalKind(folder.refusal)) {
      refuse(*kind, Entry::OwnFile, folder.entry, folder.error);
      return SQLITE_IOERR_DELETE;
    }
    return deleteFailure(folder.error);
  }
  struct stat status {};
  if (::fstatat(folder.fd, folder.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return deleteFailure(errno);
  const std::optional<uid_t> designOwner = designOwnerFor(folder.fd, folder.name);
  const Entry entry = designOwner ? Entry::BesideDesign : Entry::OwnFile;
  if (S_ISLNK(status.st_mode)) {
    refuse(DoorRefusal::Kind::Link, entry, file, ELOOP);
    return SQLITE_IOERR_DELETE;
  }
  if (!S_ISREG(status.st_mode)) {
    refuse(DoorRefusal::Kind::NotAFile, entry, file, EINVAL);
    return SQLITE_IOERR_DELETE;
  }
  if (!tavrox::TrustedInFolder(folder.folderStatus, status,
                               designOwner ? tavrox::TakenAs::BesideDesign : tavrox::TakenAs::File, designOwner)) {
    refuse(DoorRefusal::Kind::ForeignFile, entry, file, EPERM, status.st_uid);
    return SQLITE_IOERR_DELETE;
  }
  if (::unlinkat(folder.fd, folder.name.c_str(), 0) != 0) return deleteFailure(errno);
  if (syncFolder != 0) {
    const int flushed = ::openat(folder.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (flushed < 0 || ::fsync(flushed) != 0) {
      if (flushed >= 0) ::close(flushed);
      return SQLITE_IOERR_DIR_FSYNC;
    }
    ::close(flushed);
  }
  return SQLITE_OK;
}

int doorFullPathname(sqlite3_vfs* /*vfs*/, const char* name, int size, char* out) {
  // The design's name as SQLite will use it, and name its journal and log
  // after: every link on the way followed by the door's rule, not SQLite's.
  // The name is made whole here: the unix VFS would follow a link put in
  // its place meanwhile, and SQLite would then open what that link names.
  tRefusal.reset();
  const tavrox::GuardedFolder folder = tavrox::OpenGuardedFolder(fs::path(name), tavrox::LastLink::Followed);
  if (!folder.ok()) {
    if (const auto kind = refusalKind(folder.refusal)) {
      refuse(*kind, Entry::Design, folder.entry, folder.error);
      return SQLITE_CANTOPEN;
    }
  }
  // Where nothing could be reached (no file there, or a name taken away
  // while the door looked), the name is made whole as it stands: the unix
  // VFS would follow whatever link stands there by now, and the open that
  // follows goes through the door and finds what is there then.
  const fs::path reached = folder.ok() ? folder.resolved : fs::path(name);
  std::error_code error;
  const fs::path whole = (reached.is_absolute() ? reached : fs::current_path(error) / reached).lexically_normal();
  const std::string text = whole.string();
  if (error || text.size() >= static_cast<std::size_t>(size)) return SQLITE_CANTOPEN;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return SQLITE_OK;
}

sqlite3_vfs gDesignFileDoor{};

}  // namespace

void registerDesignFileDoor() {
  static std::once_flag once;
  std::call_once(once, [] {
    gUnix = sqlite3_vfs_find("unix");
    if (gUnix == nullptr) throw std::runtime_error("SQLite has no unix VFS");
    gSystemOpen = reinterpret_cast<SystemOpen>(gUnix->xGetSystemCall(gUnix, "open"));
    gDesignFileDoor = *gUnix;
    gDesignFileDoor.pNext = nullptr;
    gDesignFileDoor.szOsFile = static_cast<int>(kDoorFileSize) + gUnix->szOsFile;
    gDesignFileDoor.zName = "tolvane-design";
    gDesignFileDoor.pAppData = nullptr;
    gDesignFileDoor.xOpen = doorOpen;
    gDesignFileDoor.xDelete = doorDelete;
    gDesignFileDoor.xFullPathname = doorFullPathname;
    // Every unix VFS shares this call; it acts only inside the door.
    gUnix->xSetSystemCall(gUnix, "open", reinterpret_cast<sqlite3_syscall_ptr>(openThroughTheDoor));
    sqlite3_vfs_register(&gDesignFileDoor, 0);
  });
}

const char* designFileDoor() {
  registerDesignFileDoor();
  return gDesignFileDoor.zName;
}

std::optional<DoorRefusal> takeDoorRefusal() noexcept { return std::exchange(tRefusal, std::nullopt); }

}  // namespace tolvane
