// The guarded walk of a path: links on the way and the file at the end are
// taken only where the shared-folder rule trusts them, a FIFO never blocks,
// and a refusal names the entry it stopped at.
#include "common/guarded_open.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/as_another_user.h"
#include "tests/support/hard_link.h"
#include "tests/support/owned_entries.h"
#include "tests/support/temp_folder.h"

namespace tavrox {
namespace {

namespace fs = std::filesystem;
constexpr uid_t kOtherUser = test_user::kOrdinaryUser;

class GuardedOpenTest : public ::testing::Test {
 protected:
  static void Put(const fs::path& file, const std::string& text, std::optional<uid_t> owner = std::nullopt) {
    std::ofstream(file, std::ios::binary) << text;
    if (owner) {
      EXPECT_EQ(::chown(file.c_str(), *owner, *owner), 0) << file;
    }
  }
  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static std::string ReadAll(int fd) {
    std::string text;
    char buffer[256];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(got));
    return text;
  }
  fs::path Folder(const std::string& name, mode_t mode, std::optional<uid_t> owner = std::nullopt) const {
    return test_user::makeFolder(folder_ / name, mode, owner);
  }
  static void Link(const fs::path& to, const fs::path& link, std::optional<uid_t> owner = std::nullopt) {
    test_user::makeLink(to, link, owner);
  }
  static bool Root() { return ::geteuid() == 0; }

  const tolvane::testing::TempFolder scratch_{"tavrox-guarded"};
  const fs::path& folder_ = scratch_.path();
};

struct Expected {
  const char* label;
  fs::path path;
  GuardRefusal refusal;
  fs::path entry;  // the entry refused, or the file reached
};

void ExpectOpened(const Expected& c, const GuardedOpen& opened) {
  EXPECT_EQ(opened.refusal, c.refusal) << c.label << ": " << GuardRefusalWords(opened);
  if (c.refusal == GuardRefusal::None) {
    EXPECT_TRUE(opened.ok()) << c.label;
    EXPECT_EQ(opened.resolved, c.entry) << c.label;
  } else {
    EXPECT_FALSE(opened.ok()) << c.label;
    EXPECT_EQ(opened.fd, -1) << c.label;
    EXPECT_EQ(opened.entry, c.entry) << c.label;
  }
}

TEST_F(GuardedOpenTest, ALinkAnywhereOnThePathIsFollowedOnlyWhereTheRuleTrustsIt) {
  if (!Root()) GTEST_SKIP() << "only root can give a link to another user";
  const fs::path shared = Folder("shared", 01777);  // as /tmp
  const fs::path open = Folder("open", 0777);       // no sticky bit
  const fs::path othersShared = Folder("others", 01777, kOtherUser);
  const fs::path sticky = Folder("sticky", 01755);  // only its owner writes there
  const fs::path team = Folder("team", 02775);      // a group's folder: a member's links are that member's
  const fs::path othersTeam = Folder("others-team", 02775, kOtherUser);
  const fs::path secretFolder = Folder("private", 0700);
  const fs::path secret = secretFolder / "secret.tvd";
  Put(secret, "root's own");

  Link(secret, shared / "theirs.tvd", kOtherUser);
  Link(secret, open / "theirs.tvd", kOtherUser);
  Link(secret, othersShared / "owners.tvd", kOtherUser);
  Link(secret, sticky / "theirs.tvd", kOtherUser);
  Link(secret, team / "theirs.tvd", kOtherUser);
  Link(secret, othersTeam / "owners.tvd", kOtherUser);
  Link(secretFolder, team / "outdir", kOtherUser);
  Link(secret, shared / "own.tvd");
  // Links to a folder: the rule holds for every name of the path.
  Link(secretFolder, shared / "outdir", kOtherUser);
  Link(secretFolder, open / "outdir", kOtherUser);
  Link(secretFolder, shared / "owndir");
  // A chain: the writer's own link, then another user's.
  Link(shared / "theirs.tvd", folder_ / "hop.tvd");
  Link(shared / "outdir", folder_ / "hopdir");
  // A relative link of the writer's own through a folder link of another's.
  Link(fs::path("outdir") / "secret.tvd", shared / "relative.tvd");

  const std::vector<Expected> cases = {
      {"another user's link in a sticky shared folder", shared / "theirs.tvd", GuardRefusal::ForeignLink,
       shared / "theirs.tvd"},
      {"another user's link where everyone may rename", open / "theirs.tvd", GuardRefusal::ForeignLink,
       open / "theirs.tvd"},
      {"the shared folder owner's link", othersShared / "owners.tvd", GuardRefusal::None, secret},
      {"a folder only its owner writes to", sticky / "theirs.tvd", GuardRefusal::None, secret},
      {"another member's link in a group's folder", team / "theirs.tvd", GuardRefusal::ForeignLink,
       team / "theirs.tvd"},
      {"another member's folder link in a group's folder", team / "outdir" / "secret.tvd", GuardRefusal::ForeignLink,
       team / "outdir"},
      {"the group's folder owner's link", othersTeam / "owners.tvd", GuardRefusal::None, secret},
      {"the writer's own link", shared / "own.tvd", GuardRefusal::None, secret},
      {"another user's link to a folder", shared / "outdir" / "secret.tvd", GuardRefusal::ForeignLink,
       shared / "outdir"},
      {"another user's folder link where everyone may rename", open / "outdir" / "secret.tvd",
       GuardRefusal::ForeignLink, open / "outdir"},
      {"the writer's own folder link", shared / "owndir" / "secret.tvd", GuardRefusal::None, secret},
      {"a chain through another user's link", folder_ / "hop.tvd", GuardRefusal::ForeignLink, shared / "theirs.tvd"},
      {"a chain through another user's folder link", folder_ / "hopdir" / "secret.tvd", GuardRefusal::ForeignLink,
       shared / "outdir"},
      {"a relative link on through another user's folder link", shared / "relative.tvd", GuardRefusal::ForeignLink,
       shared / "outdir"},
  };
  for (const Expected& c : cases) {
    for (const int flags : {O_RDONLY, O_RDWR}) {
      const GuardedOpen opened = OpenGuarded(c.path, flags);
      ExpectOpened(c, opened);
      if (opened.ok()) {
        EXPECT_EQ(ReadAll(opened.fd), "root's own") << c.label;
      }
    }
    // The folder of the path is walked by the same rule.
    const GuardedFolder folder = OpenGuardedFolder(c.path, LastLink::Followed);
    EXPECT_EQ(folder.refusal, c.refusal) << c.label;
    if (folder.ok()) {
      EXPECT_EQ(folder.resolved, secret) << c.label;
      EXPECT_EQ(folder.name, "secret.tvd") << c.label;
    }
  }
  EXPECT_EQ(Read(secret), "root's own");
  EXPECT_EQ(GuardRefusalWords(OpenGuarded(shared / "outdir" / "secret.tvd", O_RDONLY)),
            "the link " + (shared / "outdir").string() + " belongs to another user of the shared folder " +
                shared.string() + ", so it is not followed");
}

TEST_F(GuardedOpenTest, AnotherUsersFileInAFolderEveryoneWritesToIsNeitherOpenedNorTruncated) {
  if (!Root()) GTEST_SKIP() << "only root can give a file to another user";
  const fs::path shared = Folder("shared", 01777);
  const fs::path open = Folder("open", 0777);
  const fs::path othersShared = Folder("others", 01777, kOtherUser);
  const fs::path closed = Folder("closed", 0755);
  const fs::path team = Folder("team", 02775);
  for (const fs::path& folder : {shared, open, othersShared, closed, team}) Put(folder / "theirs.tvd", "theirs", kOtherUser);
  Put(shared / "own.tvd", "own");
  struct Case {
    const char* label;
    fs::path path;
    std::optional<uid_t> alsoTrusted;
    bool taken;
  };
  const std::vector<Case> cases = {
      {"in a sticky shared folder", shared / "theirs.tvd", std::nullopt, false},
      {"where everyone may rename", open / "theirs.tvd", std::nullopt, false},
      {"trusted by the caller", shared / "theirs.tvd", kOtherUser, true},
      {"of the shared folder's owner", othersShared / "theirs.tvd", std::nullopt, true},
      {"in a folder only root writes to", closed / "theirs.tvd", std::nullopt, true},
      {"in a group's folder", team / "theirs.tvd", std::nullopt, true},
      {"the writer's own", shared / "own.tvd", std::nullopt, true},
  };
  for (const Case& c : cases) {
    const std::string before = Read(c.path);
    const GuardedOpen opened = OpenGuarded(c.path, O_WRONLY | O_TRUNC, 0, c.alsoTrusted);
    EXPECT_EQ(opened.ok(), c.taken) << c.label << ": " << GuardRefusalWords(opened);
    if (c.taken) {
      EXPECT_EQ(Read(c.path), "") << c.label;
      EXPECT_EQ(::fcntl(opened.fd, F_GETFL) & O_NONBLOCK, 0) << c.label;
    } else {
      EXPECT_EQ(opened.refusal, GuardRefusal::ForeignFile) << c.label;
      EXPECT_EQ(opened.entry, c.path) << c.label;
      EXPECT_EQ(Read(c.path), before) << c.label;
      EXPECT_EQ(GuardRefusalWords(opened), "the file " + c.path.string() +
                                               " belongs to another user of the shared folder " +
                                               c.path.parent_path().string() + ", so it is left as it is");
    }
  }
}

// Where the system lets anyone give another name to a file he may not read,
// a member of a team (or anyone, in a folder everyone may write to) may put
// another name of root's private file, or of one of root's links, under the
// name a root job is about to read: its owner is root's, so only its other
// name tells it. Outside such folders a file with other names is taken.
TEST_F(GuardedOpenTest, AFileOrLinkWithAnotherNameWhereOthersMayWriteIsNeitherOpenedNorFollowed) {
  if (!Root()) GTEST_SKIP() << "only root can make a team's folder and plant in it as another user";
  constexpr gid_t kTeam = 4322;
  ASSERT_EQ(::chmod(folder_.c_str(), 0711), 0);  // the way in is open to the other user, as to a team's folder
  const fs::path privateFolder = Folder("private", 0711);
  const fs::path secret = privateFolder / "secret.ini";
  Put(secret, "root's own");
  ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
  const fs::path rootsLink = privateFolder / "current.ini";
  Link(secret, rootsLink);
  const fs::path team = Folder("team", 02775);
  ASSERT_EQ(::chown(team.c_str(), 0, kTeam), 0);
  ASSERT_EQ(::chmod(team.c_str(), 02775), 0);
  const fs::path sticky = Folder("sticky", 01777);
  const fs::path closed = Folder("closed", 0755);  // only root writes there

  int plantedByTheUser = 0;
  for (const fs::path& folder : {team, sticky, closed}) {
    for (const auto& [file, name] : {std::pair{secret, "job.ini"}, std::pair{rootsLink, "linked.ini"}}) {
      if (test_user::plantHardLink(file, folder / name, kOtherUser, {kTeam}) == test_user::PlantedBy::TheUser) {
        ++plantedByTheUser;
      }
    }
  }
  RecordProperty("hard links planted by the other user", plantedByTheUser);

  const std::vector<Expected> cases = {
      {"another name of root's file in a team's folder", team / "job.ini", GuardRefusal::FileWithOtherName,
       team / "job.ini"},
      {"another name of root's file in a sticky folder", sticky / "job.ini", GuardRefusal::FileWithOtherName,
       sticky / "job.ini"},
      {"another name of root's link in a team's folder", team / "linked.ini", GuardRefusal::LinkWithOtherName,
       team / "linked.ini"},
      {"another name of root's link in a sticky folder", sticky / "linked.ini", GuardRefusal::LinkWithOtherName,
       sticky / "linked.ini"},
      {"another name in a folder only root writes to", closed / "job.ini", GuardRefusal::None, closed / "job.ini"},
      {"another name of a link where only root writes", closed / "linked.ini", GuardRefusal::None, secret},
      {"the file's own name, its other names elsewhere", secret, GuardRefusal::None, secret},
  };
  for (const Expected& c : cases) {
    for (const int flags : {O_RDONLY, O_RDWR | O_TRUNC}) {
      const GuardedOpen opened = OpenGuarded(c.path, flags);
      ExpectOpened(c, opened);
      if (opened.ok() && (flags & O_TRUNC) == 0) {
        EXPECT_EQ(ReadAll(opened.fd), "root's own") << c.label;
      }
      Put(secret, "root's own");
    }
  }
  // Refused before anything is truncated.
  EXPECT_EQ(OpenGuarded(team / "job.ini", O_WRONLY | O_TRUNC).refusal, GuardRefusal::FileWithOtherName);
  EXPECT_EQ(Read(secret), "root's own");
  // The folder walk follows no such link either.
  EXPECT_EQ(OpenGuardedFolder(team / "linked.ini", LastLink::Followed).refusal, GuardRefusal::LinkWithOtherName);
  EXPECT_EQ(GuardRefusalWords(OpenGuarded(sticky / "job.ini", O_RDONLY)),
            "the file " + (sticky / "job.ini").string() +
                " has another name as well (a hard link), so another user of the shared folder " + sticky.string() +
                " may have put it there");
  EXPECT_EQ(GuardRefusalWords(OpenGuarded(team / "linked.ini", O_RDONLY)),
            "the link " + (team / "linked.ini").string() +
                " has another name as well (a hard link), so another user of the shared folder " + team.string() +
                " may have put it there; it is not followed");
  struct stat status {};
  ASSERT_EQ(::stat(secret.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  EXPECT_EQ(status.st_uid, 0u);
}

TEST_F(GuardedOpenTest, WhatIsNoOrdinaryFileIsRefusedWithoutWaiting) {
  const fs::path fifo = folder_ / "journal";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(folder_ / "folder");
  Link(fifo, folder_ / "link-to-fifo");
  std::vector<fs::path> paths = {fifo, folder_ / "folder", folder_ / "link-to-fifo", folder_ / "folder" / ""};
  if (Root()) {
    // Another user's FIFO in a shared folder: refused as no file, whoever owns it.
    const fs::path shared = Folder("shared", 01777);
    ASSERT_EQ(::mkfifo((shared / "theirs").c_str(), 0666), 0);
    ASSERT_EQ(::chown((shared / "theirs").c_str(), kOtherUser, kOtherUser), 0);
    paths.push_back(shared / "theirs");
  }
  for (const fs::path& path : paths) {
    for (const int flags : {O_RDONLY, O_WRONLY, O_RDWR, O_WRONLY | O_CREAT, O_RDWR | O_CREAT | O_TRUNC}) {
      const GuardedOpen opened = OpenGuarded(path, flags, 0600);
      EXPECT_EQ(opened.refusal, GuardRefusal::NotARegularFile) << path << " " << flags;
      EXPECT_FALSE(opened.ok()) << path;
    }
  }
  const GuardedOpen opened = OpenGuarded(fifo, O_RDONLY);
  EXPECT_EQ(GuardRefusalWords(opened), fifo.string() + " is not an ordinary file");
  EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
}

TEST_F(GuardedOpenTest, ChainsOfLinksEndWhereTheSystemGivesUp) {
  Put(folder_ / "file", "end");
  // 40 links in a row reach the file; one more is too many, as a loop is.
  fs::path last = folder_ / "file";
  for (int i = 1; i <= 41; ++i) {
    const fs::path link = folder_ / ("link" + std::to_string(i));
    Link(i % 2 == 0 ? last : last.filename(), link);  // absolute and relative in turn
    last = link;
  }
  const GuardedOpen forty = OpenGuarded(folder_ / "link40", O_RDONLY);
  ASSERT_TRUE(forty.ok()) << GuardRefusalWords(forty);
  EXPECT_EQ(forty.resolved, folder_ / "file");
  EXPECT_EQ(OpenGuarded(folder_ / "link41", O_RDONLY).refusal, GuardRefusal::TooManyLinks);
  Link(folder_ / "loop-b", folder_ / "loop-a");
  Link("loop-a", folder_ / "loop-b");
  const GuardedOpen loop = OpenGuarded(folder_ / "loop-a", O_RDONLY);
  EXPECT_EQ(loop.refusal, GuardRefusal::TooManyLinks);
  EXPECT_EQ(loop.error, ELOOP);
  // A caller that follows no link at the end is told it is one.
  const GuardedOpen kept = OpenGuarded(folder_ / "link1", O_RDONLY | O_NOFOLLOW);
  EXPECT_EQ(kept.refusal, GuardRefusal::Link);
  EXPECT_EQ(GuardRefusalWords(kept), (folder_ / "link1").string() + " is a link");
}

TEST_F(GuardedOpenTest, RelativePathsAreWalkedFromTheCurrentFolderAndSpelledAsGiven) {
  const fs::path was = fs::current_path();
  fs::current_path(folder_);
  fs::create_directories(folder_ / "a" / "b");
  Put(folder_ / "a" / "b" / "file", "relative");
  Link(fs::path("..") / "a" / "b", folder_ / "a" / "up");
  std::optional<GuardedOpen> missing;
  std::optional<GuardedOpen> opened;
  std::optional<GuardedOpen> dotted;
  std::optional<GuardedFolder> folder;
  std::optional<GuardedOpen> refused;
  if (Root()) {
    const fs::path shared = Folder("shared", 01777);
    Link(folder_ / "a", shared / "theirs", kOtherUser);
    refused.emplace(OpenGuarded("shared/theirs/b/file", O_RDONLY));
  }
  opened.emplace(OpenGuarded("a/up/file", O_RDONLY));
  dotted.emplace(OpenGuarded("./a/../a/b/./file", O_RDONLY));
  missing.emplace(OpenGuarded("a/none/file", O_RDONLY));
  folder.emplace(OpenGuardedFolder("a/up/new.pmap", LastLink::Followed));
  fs::current_path(was);

  ASSERT_TRUE(opened->ok()) << GuardRefusalWords(*opened);
  EXPECT_EQ(ReadAll(opened->fd), "relative");
  EXPECT_EQ(opened->resolved, fs::path("a/b/file"));
  ASSERT_TRUE(dotted->ok()) << GuardRefusalWords(*dotted);
  EXPECT_EQ(dotted->resolved, fs::path("a/b/file"));
  EXPECT_EQ(missing->refusal, GuardRefusal::Failed);
  EXPECT_EQ(missing->error, ENOENT);
  EXPECT_EQ(missing->entry, fs::path("a/none"));
  ASSERT_TRUE(folder->ok());
  EXPECT_EQ(folder->name, "new.pmap");
  EXPECT_EQ(folder->resolved, fs::path("a/b/new.pmap"));
  if (refused) {
    EXPECT_EQ(refused->refusal, GuardRefusal::ForeignLink);
    EXPECT_EQ(refused->entry, fs::path("shared/theirs"));
  }
}

TEST_F(GuardedOpenTest, TheFolderWalkHoldsTheFolderOfTheLastNameOrOfWhatItsLinksLeadTo) {
  fs::create_directory(folder_ / "kept");
  Link(folder_ / "kept" / "new.csv", folder_ / "new.csv");  // a link to nothing yet
  GuardedFolder kept = OpenGuardedFolder(folder_ / "new.csv");
  ASSERT_TRUE(kept.ok());
  EXPECT_EQ(kept.name, "new.csv");
  EXPECT_EQ(kept.resolved, folder_ / "new.csv");
  const GuardedFolder followed = OpenGuardedFolder(folder_ / "new.csv", LastLink::Followed);
  ASSERT_TRUE(followed.ok());
  EXPECT_EQ(followed.name, "new.csv");
  EXPECT_EQ(followed.resolved, folder_ / "kept" / "new.csv");
  // The held folder makes the file where the walk stood, whatever is
  // renamed afterwards.
  fs::rename(folder_ / "kept", folder_ / "moved");
  fs::create_directory(folder_ / "kept");
  const int fd = ::openat(followed.fd, followed.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ::close(fd);
  EXPECT_TRUE(fs::exists(folder_ / "moved" / "new.csv"));
  EXPECT_FALSE(fs::exists(folder_ / "kept" / "new.csv"));
  struct stat moved {};
  ASSERT_EQ(::stat((folder_ / "moved").c_str(), &moved), 0);
  EXPECT_EQ(followed.folderStatus.st_ino, moved.st_ino);
  // A file named where a folder should be.
  Put(folder_ / "plain", "x");
  const GuardedFolder notAFolder = OpenGuardedFolder(folder_ / "plain" / "x.pmap");
  EXPECT_EQ(notAFolder.refusal, GuardRefusal::Failed);
  EXPECT_EQ(notAFolder.error, ENOTDIR);
  const GuardedFolder top = OpenGuardedFolder("/");
  ASSERT_TRUE(top.ok());
  EXPECT_EQ(top.name, ".");
  const int released = kept.release();
  EXPECT_GE(released, 0);
  EXPECT_EQ(kept.fd, -1);
  ::close(released);
}

TEST_F(GuardedOpenTest, ANewFileIsMadeInTheFolderReachedAndTheDoorsOwnFlagsAreTakenOff) {
  fs::create_directory(folder_ / "real");
  Link(folder_ / "real", folder_ / "dir");
  const GuardedOpen made = OpenGuarded(folder_ / "dir" / "new.log", O_WRONLY | O_CREAT | O_EXCL, 0640);
  ASSERT_TRUE(made.ok()) << GuardRefusalWords(made);
  EXPECT_TRUE(fs::is_regular_file(folder_ / "real" / "new.log"));
  EXPECT_EQ(::fcntl(made.fd, F_GETFL) & O_NONBLOCK, 0);
  EXPECT_NE(::fcntl(made.fd, F_GETFD) & FD_CLOEXEC, 0);
  const GuardedOpen again = OpenGuarded(folder_ / "dir" / "new.log", O_WRONLY | O_CREAT | O_EXCL, 0640);
  EXPECT_EQ(again.refusal, GuardRefusal::Failed);
  EXPECT_EQ(again.error, EEXIST);
  const GuardedOpen asked = OpenGuarded(folder_ / "dir" / "new.log", O_RDONLY | O_NONBLOCK);
  ASSERT_TRUE(asked.ok());
  EXPECT_NE(::fcntl(asked.fd, F_GETFL) & O_NONBLOCK, 0);
  EXPECT_EQ(OpenGuarded("", O_RDONLY).error, ENOENT);
}

// What stands under the last name is looked at before anything is opened:
// a FIFO, a device or a folder there is never opened at all (an open may
// act on a device), which the opens a watch sees tell.
TEST_F(GuardedOpenTest, NothingButARegularFileIsEverOpened) {
  std::vector<fs::path> entries;
  ASSERT_EQ(::mkfifo((folder_ / "fifo").c_str(), 0666), 0);
  entries.push_back(folder_ / "fifo");
  fs::create_directory(folder_ / "folder");
  entries.push_back(folder_ / "folder");
  if (Root()) {
    // As /dev/null is: opening it harms nothing, and a watch sees it.
    ASSERT_EQ(::mknod((folder_ / "device").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    entries.push_back(folder_ / "device");
  }
  for (const fs::path& entry : entries) {
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, entry.c_str(), IN_OPEN), 0);
    for (const int flags : {O_RDONLY, O_WRONLY, O_RDWR, O_RDWR | O_CREAT, O_WRONLY | O_TRUNC}) {
      const GuardedOpen opened = OpenGuarded(entry, flags, 0600);
      EXPECT_EQ(opened.refusal, GuardRefusal::NotARegularFile) << entry << " " << flags;
    }
    // The watch is read once every open above has returned: an open of the
    // entry would have queued its event by then.
    alignas(inotify_event) char events[4096];
    EXPECT_EQ(::read(watch, events, sizeof events), -1) << entry << " was opened";
    EXPECT_EQ(errno, EAGAIN) << entry;
    ::close(watch);
  }
}

// What another user's program may swap in between the look at the last
// name and its open: a link there is not followed by the open (the walk's
// own rule judges it), and a FIFO never holds it.
struct Swap {
  fs::path name;
  std::function<void(const fs::path&)> put;
};
Swap* gSwap = nullptr;

void swapBetweenLookAndOpen(int /*folder*/, const char* name) {
  if (gSwap == nullptr || gSwap->name.filename() != name) return;
  Swap* swap = std::exchange(gSwap, nullptr);  // once
  fs::remove(swap->name);
  swap->put(swap->name);
}

// Runs `open` in a child and gives what it returned, or nothing when the
// child did not end (an open held by a FIFO): it is then killed.
std::optional<int> inChildNotHeld(const std::function<int()>& open) {
  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  if (child == 0) ::_exit(open());
  const int ended = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
  pollfd done{ended, POLLIN, 0};
  // Bounds only a hang: an open that cannot wait ends at once.
  const bool heldOn = ended >= 0 && ::poll(&done, 1, 60000) != 1;
  if (heldOn) ::kill(child, SIGKILL);
  if (ended >= 0) ::close(ended);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (heldOn || !WIFEXITED(status)) return std::nullopt;
  return WEXITSTATUS(status);
}

TEST_F(GuardedOpenTest, WhatIsSwappedInBetweenTheLookAndTheOpenIsNeverTaken) {
  const fs::path secretFolder = Folder("private", 0700);
  const fs::path secret = secretFolder / "secret.ini";
  Put(secret, "root's own");
  struct Case {
    const char* label;
    fs::path path;
    int flags;
    std::function<void(const fs::path&)> put;
    GuardRefusal refusal;
    bool asRoot = false;
  };
  const auto fifo = [](const fs::path& name) { ASSERT_EQ(::mkfifo(name.c_str(), 0666), 0); };
  const auto theirLink = [&](const fs::path& name) { Link(secret, name, kOtherUser); };
  const auto ownLink = [&](const fs::path& name) { Link(secret, name); };
  const fs::path shared = Folder("shared", 01777);
  std::vector<Case> cases = {
      {"a FIFO, read", folder_ / "job.ini", O_RDONLY, fifo, GuardRefusal::NotARegularFile},
      {"a FIFO, written", folder_ / "job.ini", O_WRONLY, fifo, GuardRefusal::NotARegularFile},
      {"a link where none is followed", folder_ / "job.ini", O_RDONLY | O_NOFOLLOW, ownLink, GuardRefusal::Link},
      {"another user's link in a shared folder", shared / "job.ini", O_RDONLY, theirLink, GuardRefusal::ForeignLink,
       true},
      {"another user's link in a shared folder, written", shared / "job.ini", O_WRONLY | O_TRUNC, theirLink,
       GuardRefusal::ForeignLink, true},
  };
  guard_testing::SetBetweenLookAndOpen(swapBetweenLookAndOpen);
  for (const Case& c : cases) {
    if (c.asRoot && !Root()) continue;
    Put(c.path, "[Job]\n");
    Swap swap{c.path, c.put};
    const std::optional<int> refusal = inChildNotHeld([&] {
      gSwap = &swap;
      const GuardedOpen opened = OpenGuarded(c.path, c.flags);
      if (gSwap != nullptr) return 100;  // nothing swapped
      return static_cast<int>(opened.refusal);
    });
    ASSERT_TRUE(refusal.has_value()) << c.label << ": the open waited on what was swapped in";
    EXPECT_EQ(*refusal, static_cast<int>(c.refusal)) << c.label;
    EXPECT_EQ(Read(secret), "root's own") << c.label;
    fs::remove(c.path);
  }
  guard_testing::SetBetweenLookAndOpen(nullptr);
}

}  // namespace
}  // namespace tavrox
