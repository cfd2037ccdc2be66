// Putting a file in place: concurrent writers, leftovers of killed writers,
// links, permissions, long names and what may not be replaced.
#include "common/file_replacement.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/as_another_user.h"
#include "tests/support/hard_link.h"
#include "tests/support/in_user_namespace.h"
#include "tests/support/owned_entries.h"
#include "tests/support/temporary_swaps.h"
#include "tests/support/temp_folder.h"

namespace tavrox {
namespace {

namespace fs = std::filesystem;

class FileReplacementTest : public ::testing::Test {
 protected:
  ~FileReplacementTest() override {
    std::error_code ignored;
    fs::permissions(folder_, fs::perms::owner_all, ignored);
  }

  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void Put(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
  static bool Replace(const fs::path& file, const std::string& text) {
    FileReplacement replacement(file);
    replacement.Write(text);
    return replacement.Commit(false);
  }
  std::vector<std::string> Entries(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::vector<std::string> Entries() const { return Entries(folder_); }

  const tolvane::testing::TempFolder scratch_{"tavrox-replace"};
  const fs::path& folder_ = scratch_.path();
};

TEST_F(FileReplacementTest, TwoWritersOfOneFileBothSucceedAndTheLastOneStands) {
  const fs::path file = folder_ / "Plant.pmap";
  Put(file, "older");
  FileReplacement first(file);
  FileReplacement second(file);
  ASSERT_TRUE(first.ok()) << first.message();
  ASSERT_TRUE(second.ok()) << second.message();
  EXPECT_NE(first.temporary(), second.temporary());
  EXPECT_TRUE(first.Write(std::string_view("first")));
  EXPECT_TRUE(second.Write(std::string_view("second")));
  EXPECT_TRUE(first.Commit(false));
  EXPECT_EQ(Read(file), "first");
  EXPECT_TRUE(second.Commit(true));
  EXPECT_EQ(Read(file), "second");
  EXPECT_EQ(Entries(), std::vector<std::string>{"Plant.pmap"});
}

TEST_F(FileReplacementTest, WhatAKilledWriterLeftGoesWithTheNextReplacementOfAnyFileButALiveWritersStays) {
  // A writer killed half-way through another file of the folder.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto* killed = new FileReplacement(folder_ / "Plant_Manual.html");
    killed->Write(std::string_view("half a manual"));
    ::_exit(killed->ok() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  const std::vector<std::string> left = Entries();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_TRUE(IsTemporaryReplacementName(left[0])) << left[0];
  EXPECT_LE(left[0].size(), 32u);

  FileReplacement live(folder_ / "Plant.log");
  ASSERT_TRUE(live.ok()) << live.message();
  EXPECT_EQ(Entries(), std::vector<std::string>{live.temporary().filename().string()});
  // The live writer's file is held, so the next replacement leaves it.
  ASSERT_TRUE(Replace(folder_ / "Plant.pmap", "map"));
  EXPECT_TRUE(fs::exists(live.temporary()));
  EXPECT_TRUE(live.Write(std::string_view("log")));
  ASSERT_TRUE(live.Commit(false));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Plant.log", "Plant.pmap"}));
  EXPECT_EQ(Read(folder_ / "Plant.log"), "log");
}

TEST_F(FileReplacementTest, LinksAreWrittenThroughAndStay) {
  fs::create_directory(folder_ / "kept");
  const fs::path real = folder_ / "kept" / "Plant_Manual.html";
  Put(real, "older manual");
  fs::create_symlink(fs::path("kept") / "Plant_Manual.html", folder_ / "first.html");  // relative
  fs::create_symlink(folder_ / "first.html", folder_ / "second.html");                 // a link to a link
  ASSERT_TRUE(Replace(folder_ / "second.html", "manual"));
  EXPECT_TRUE(fs::is_symlink(folder_ / "first.html"));
  EXPECT_TRUE(fs::is_symlink(folder_ / "second.html"));
  EXPECT_EQ(Read(real), "manual");
  EXPECT_EQ(Entries(folder_ / "kept"), std::vector<std::string>{"Plant_Manual.html"});
  // A link to nothing yet makes the file it names.
  fs::create_symlink(folder_ / "kept" / "new.csv", folder_ / "new.csv");
  ASSERT_TRUE(Replace(folder_ / "new.csv", "csv"));
  EXPECT_EQ(Read(folder_ / "kept" / "new.csv"), "csv");
  EXPECT_TRUE(fs::is_symlink(folder_ / "new.csv"));
}

// Links in a folder everyone may write to, as in /tmp: another user may put
// one there under the name of a file the writer is about to write.
class SharedFolderLinkTest : public FileReplacementTest {
 protected:
  static constexpr uid_t kOtherUser = test_user::kOrdinaryUser;
  static constexpr gid_t kTeamGroup = 4322;
  static constexpr uid_t kTeamFolderOwner = 4321;

  // A folder with the given mode (and owner, when given).
  fs::path Folder(const std::string& name, mode_t mode, std::optional<uid_t> owner = std::nullopt) const {
    return test_user::makeFolder(folder_ / name, mode, owner);
  }
  static void Link(const fs::path& to, const fs::path& link, std::optional<uid_t> owner = std::nullopt) {
    test_user::makeLink(to, link, owner);
  }
};

TEST_F(SharedFolderLinkTest, ALinkIsFollowedOnlyWhereTheSystemItselfWouldFollowIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a link to another user";
  const fs::path shared = Folder("shared", 01777);            // as /tmp
  const fs::path othersShared = Folder("others", 01777, kOtherUser);
  const fs::path open = Folder("open", 0777);                 // no sticky bit
  const fs::path sticky = Folder("sticky", 01755);            // only its owner writes there
  const fs::path team = Folder("team", 02775, kTeamFolderOwner);  // its group's members write there
  ASSERT_EQ(::chown(team.c_str(), kTeamFolderOwner, kTeamGroup), 0);
  ASSERT_EQ(::chmod(team.c_str(), 02775), 0);
  const fs::path secret = Folder("root", 0700) / "secret";

  struct Case {
    const char* label;
    fs::path written;  // the output's name
    bool followed;
  };
  // Another user's link, straight to the file and as the second step of a
  // chain that starts with a link of the writer's own.
  Link(secret, shared / "Plant_Manual.csv", kOtherUser);
  Link(secret, shared / "hop.csv", kOtherUser);
  Link(shared / "hop.csv", folder_ / "own.csv");
  // Links the system follows: the writer's own, the folder owner's, and
  // another user's where the folder is not a shared one. Where everyone may
  // write but the sticky bit is missing, anyone may even rename anything,
  // so another user's link is refused there too.
  Link(secret, shared / "root.csv");
  Link(secret, othersShared / "owner.csv", kOtherUser);
  Link(secret, open / "other.csv", kOtherUser);
  Link(secret, open / "Plant_20240315_1430_3.538.sbck", kOtherUser);
  Link(secret, sticky / "other.csv", kOtherUser);
  Link(secret, team / "Plant_Validation.h", kOtherUser);
  Link(secret, team / "owner.csv", kTeamFolderOwner);
  const std::vector<Case> cases = {
      {"another user's link in a shared folder", shared / "Plant_Manual.csv", false},
      {"a chain through another user's link", folder_ / "own.csv", false},
      {"the writer's own link", shared / "root.csv", true},
      {"a link of the shared folder's owner", othersShared / "owner.csv", true},
      {"a folder everyone may write to without the sticky bit", open / "other.csv", false},
      {"a backup's name there", open / "Plant_20240315_1430_3.538.sbck", false},
      {"a sticky folder only its owner writes to", sticky / "other.csv", true},
      {"a member's link in a team's folder", team / "Plant_Validation.h", false},
      {"the team folder owner's link", team / "owner.csv", true},
  };
  for (const Case& c : cases) {
    Put(secret, "root's own");
    ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
    FileReplacement replacement(c.written);
    EXPECT_EQ(replacement.ok(), c.followed) << c.label << ": " << replacement.message();
    replacement.Write(std::string_view("written through"));
    EXPECT_EQ(replacement.Commit(false), c.followed) << c.label;
    EXPECT_EQ(Read(secret), c.followed ? "written through" : "root's own") << c.label;
    EXPECT_TRUE(fs::is_symlink(c.written)) << c.label;
    EXPECT_EQ(Entries(secret.parent_path()), std::vector<std::string>{"secret"}) << c.label;
    if (!c.followed) {
      EXPECT_EQ(replacement.failure(), ReplaceFailure::ForeignLink) << c.label;
      EXPECT_EQ(replacement.message().rfind("cannot write " + c.written.string() + ": ", 0), 0u)
          << replacement.message();
      EXPECT_NE(replacement.message().find("belongs to another user"), std::string::npos) << replacement.message();
    }
  }
  EXPECT_EQ(fs::read_symlink(shared / "Plant_Manual.csv"), secret);
}

TEST_F(SharedFolderLinkTest, AnotherUsersLinkToAFolderIsNotFollowedOnTheWayToAnOutput) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a link to another user";
  const fs::path shared = Folder("shared", 01777);
  const fs::path open = Folder("open", 0777);
  const fs::path secret = Folder("root", 0700);
  Link(secret, shared / "outdir", kOtherUser);
  Link(secret, open / "outdir", kOtherUser);
  Link(secret, shared / "owndir");
  for (const fs::path& outdir : {shared / "outdir", open / "outdir"}) {
    const fs::path output = outdir / "Plant.pmap";
    FileReplacement replacement(output);
    EXPECT_FALSE(replacement.ok()) << output;
    EXPECT_EQ(replacement.failure(), ReplaceFailure::ForeignLink);
    EXPECT_EQ(replacement.message(), "cannot write " + output.string() + ": the link " + outdir.string() +
                                         " belongs to another user of the shared folder " +
                                         outdir.parent_path().string() + ", so it is not followed");
    EXPECT_FALSE(replacement.Commit(false));
    EXPECT_EQ(FileReplacement::Check(output).message(), replacement.message());
  }
  EXPECT_TRUE(Entries(secret).empty());
  // The writer's own folder link is followed.
  ASSERT_TRUE(Replace(shared / "owndir" / "Plant.pmap", "map"));
  EXPECT_EQ(Read(secret / "Plant.pmap"), "map");
}

TEST_F(SharedFolderLinkTest, AFolderSwappedForALinkAfterTheCheckTakesNoWrite) {
  const fs::path out = Folder("out", 0755);
  const fs::path secret = Folder("root", 0700);
  Put(secret / "Plant.pmap", "root's own");
  Put(out / "Plant.pmap", "older");
  FileReplacement replacement(out / "Plant.pmap");
  ASSERT_TRUE(replacement.ok()) << replacement.message();
  // Behind the writer's back the folder goes and a link to another takes its name.
  fs::rename(out, folder_ / "moved");
  Link(secret, out);
  replacement.Write(std::string_view("map"));
  ASSERT_TRUE(replacement.Commit(false));
  EXPECT_EQ(Read(secret / "Plant.pmap"), "root's own");
  EXPECT_EQ(Entries(secret), std::vector<std::string>{"Plant.pmap"});
  EXPECT_EQ(Read(folder_ / "moved" / "Plant.pmap"), "map");
  EXPECT_EQ(Entries(folder_ / "moved"), std::vector<std::string>{"Plant.pmap"});
}

TEST_F(SharedFolderLinkTest, OnlyTheWritersOwnLeftoversAreRemoved) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  for (const mode_t mode : {mode_t{01777}, mode_t{0777}, mode_t{0755}}) {
    const fs::path folder = Folder("mode" + std::to_string(mode), mode);
    const std::string theirs = TemporaryReplacementName(0x0123456789abcdefull);
    const std::string theirJournalOnly = TemporaryReplacementName(0xfedcba9876543210ull) + "-journal";
    const std::string ownJournalOnly = TemporaryReplacementName(0x1111111111111111ull) + "-journal";
    const std::string linkedJournal = TemporaryReplacementName(0x2222222222222222ull) + "-journal";
    const std::string own = TemporaryReplacementName(0x3333333333333333ull);
    for (const std::string& name : {theirs, theirs + "-journal", theirJournalOnly}) {
      Put(folder / name, "theirs");
      ASSERT_EQ(::chown((folder / name).c_str(), kOtherUser, kOtherUser), 0);
    }
    Put(folder / ownJournalOnly, "own");
    Put(folder / own, "own");
    Put(folder / (own + "-journal"), "own");
    Put(folder_ / "kept.txt", "kept");
    Link(folder_ / "kept.txt", folder / linkedJournal);  // the writer's own link: still never followed
    ASSERT_TRUE(Replace(folder / "Plant.pmap", "map"));
    std::vector<std::string> left = {theirs, theirs + "-journal", theirJournalOnly, linkedJournal, "Plant.pmap"};
    std::sort(left.begin(), left.end());
    EXPECT_EQ(Entries(folder), left) << std::oct << mode;
    EXPECT_EQ(Read(folder_ / "kept.txt"), "kept");
    fs::remove(folder_ / "kept.txt");
  }
}

TEST_F(FileReplacementTest, ACheckOfAPlaceWritesNothingAndTellsWhatAReplacementWould) {
  // What a killed writer left stays: a check sweeps nothing.
  const std::string leftover = TemporaryReplacementName(42);
  Put(folder_ / leftover, "half");
  Put(folder_ / "Plant.pmap", "older");
  ASSERT_EQ(::mkfifo((folder_ / "fifo.pmap").c_str(), 0600), 0);
  const std::vector<std::string> before = Entries();
  for (const char* name : {"Plant.pmap", "new.pmap"}) {
    const FileReplacement check = FileReplacement::Check(folder_ / name);
    EXPECT_TRUE(check.ok()) << check.message();
    EXPECT_TRUE(check.temporary().empty());
  }
  const FileReplacement fifo = FileReplacement::Check(folder_ / "fifo.pmap");
  EXPECT_EQ(fifo.failure(), ReplaceFailure::NotARegularFile);
  EXPECT_EQ(fifo.message(), FileReplacement(folder_ / "fifo.pmap").message());
  EXPECT_EQ(FileReplacement::Check(folder_ / "none" / "x.pmap").failure(), ReplaceFailure::CannotCreate);
  EXPECT_EQ(Entries(), before);

  const fs::path closed = folder_ / "closed";
  fs::create_directory(closed);
  ASSERT_EQ(::chmod(folder_.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(closed.c_str(), 0555), 0);
  const test_user::Verdict verdict = test_user::holdsAsAnotherUser([&] {
    const FileReplacement check = FileReplacement::Check(closed / "Plant.pmap");
    return check.failure() == ReplaceFailure::FolderNotWritable &&
           check.message() == FileReplacement(closed / "Plant.pmap").message();
  });
  if (verdict != test_user::Verdict::NoOtherUser) {
    EXPECT_EQ(verdict, test_user::Verdict::Held);
  }
}

TEST_F(FileReplacementTest, WithinOneSweepScopeAFolderIsSweptOnce) {
  const std::string leftover = TemporaryReplacementName(42);
  {
    const LeftoverSweepOnce once;
    ASSERT_TRUE(Replace(folder_ / "Plant.pmap", "map"));
    Put(folder_ / leftover, "half");  // as if a writer were killed now
    ASSERT_TRUE(Replace(folder_ / "Plant.log", "log"));
    EXPECT_TRUE(fs::exists(folder_ / leftover));
  }
  ASSERT_TRUE(Replace(folder_ / "Plant.log", "log"));
  EXPECT_FALSE(fs::exists(folder_ / leftover));
}

TEST_F(SharedFolderLinkTest, TheWritersOwnLinkInASharedFolderIsWrittenThrough) {
  const fs::path shared = Folder("shared", 01777);
  Put(folder_ / "Plant_Manual.csv", "older");
  Link(folder_ / "Plant_Manual.csv", shared / "Plant_Manual.csv");
  ASSERT_TRUE(Replace(shared / "Plant_Manual.csv", "manual")) << FileReplacement(shared / "Plant_Manual.csv").message();
  EXPECT_EQ(Read(folder_ / "Plant_Manual.csv"), "manual");
  EXPECT_TRUE(fs::is_symlink(shared / "Plant_Manual.csv"));
}

TEST_F(SharedFolderLinkTest, AnotherUsersFileInAFolderEveryoneWritesToIsLeftAsItIs) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  const fs::path shared = Folder("shared", 01777);
  const fs::path open = Folder("open", 0777);
  const fs::path othersShared = Folder("others", 01777, kOtherUser);
  const fs::path closed = Folder("closed", 0755);
  const fs::path elsewhere = Folder("elsewhere", 0700);

  struct Case {
    const char* label;
    fs::path written;  // the output's name
    std::optional<uid_t> owner;  // of the file already under the name
    fs::path file;     // where that file stands, when not at the name itself
    bool replaced;
    uid_t ownerAfter = 0;  // of a replaced file: root's, but where the old owner is kept
  };
  const std::vector<Case> cases = {
      {"another user's file in a sticky shared folder", shared / "Plant_Manual.html", kOtherUser, {}, false},
      {"another user's file where everyone may rename anything", open / "Plant_Manual.html", kOtherUser, {}, false},
      {"reached through the writer's own link", elsewhere / "Plant_Manual.csv", kOtherUser, shared / "Plant_Manual.csv",
       false},
      {"the writer's own file in a shared folder", shared / "Plant.pmap", std::nullopt, {}, true},
      {"a file of the shared folder's owner", othersShared / "Plant.pmap", kOtherUser, {}, true},
      {"another user's file in a folder only root writes to", closed / "Plant.pmap", kOtherUser, {}, true, kOtherUser},
  };
  for (const Case& c : cases) {
    const fs::path file = c.file.empty() ? c.written : c.file;
    Put(file, "theirs");
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
    if (c.owner) {
      ASSERT_EQ(::chown(file.c_str(), *c.owner, *c.owner), 0);
    }
    if (!c.file.empty()) Link(c.file, c.written);
    FileReplacement replacement(c.written);
    EXPECT_EQ(replacement.ok(), c.replaced) << c.label << ": " << replacement.message();
    replacement.Write(std::string_view("root's manual"));
    EXPECT_EQ(replacement.Commit(false), c.replaced) << c.label;
    EXPECT_EQ(Read(file), c.replaced ? "root's manual" : "theirs") << c.label;
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    if (c.replaced) {
      EXPECT_EQ(status.st_uid, c.ownerAfter) << c.label;
    } else {
      EXPECT_EQ(status.st_uid, *c.owner) << c.label;
      EXPECT_EQ(status.st_mode & 07777, 0666u) << c.label;
      EXPECT_EQ(replacement.failure(), ReplaceFailure::ForeignFile) << c.label;
      EXPECT_EQ(replacement.message(), "cannot write " + c.written.string() + ": the file " + file.string() +
                                           " belongs to another user of the shared folder " +
                                           file.parent_path().string() + ", so it is left as it is");
      for (const std::string& name : Entries(file.parent_path())) {
        EXPECT_FALSE(IsTemporaryReplacementName(name)) << c.label << ": " << name;
      }
    }
  }
}

// Another name of root's private file (or of one of root's links) put
// under an output's name by a team's member, or by anyone in a folder
// everyone may write to, where the system lets anyone link a file he may not
// read: the output takes the name, and the file keeps its contents under its
// own; a link with another name is not written through.
TEST_F(SharedFolderLinkTest, AnOutputsNameWithAnotherNameIsReplacedAndTheFileBehindKeepsItsContents) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can make a team's folder and plant in it as another user";
  ASSERT_EQ(::chmod(folder_.c_str(), 0711), 0);  // the way in is open to the other user
  const fs::path privateFolder = Folder("private", 0711);
  const fs::path secret = privateFolder / "secret";
  Put(secret, "root's own");
  ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
  const fs::path rootsLink = privateFolder / "current";
  Link(secret, rootsLink);
  const fs::path team = Folder("team", 02775);
  ASSERT_EQ(::chown(team.c_str(), 0, kTeamGroup), 0);
  ASSERT_EQ(::chmod(team.c_str(), 02775), 0);
  const fs::path sticky = Folder("sticky", 01777);
  struct stat secretBefore {};
  ASSERT_EQ(::stat(secret.c_str(), &secretBefore), 0);

  for (const fs::path& folder : {team, sticky}) {
    SCOPED_TRACE(folder.filename().string());
    const fs::path map = folder / "Plant.pmap";
    const fs::path manual = folder / "Plant_Manual.csv";
    test_user::plantHardLink(secret, map, kOtherUser, {kTeamGroup});
    test_user::plantHardLink(rootsLink, manual, kOtherUser, {kTeamGroup});

    ASSERT_TRUE(Replace(map, "map")) << FileReplacement(map).message();
    EXPECT_EQ(Read(map), "map");
    EXPECT_EQ(Read(secret), "root's own");
    struct stat written {};
    ASSERT_EQ(::lstat(map.c_str(), &written), 0);
    EXPECT_NE(written.st_ino, secretBefore.st_ino);
    EXPECT_EQ(written.st_nlink, 1u);

    FileReplacement replacement(manual);
    EXPECT_EQ(replacement.failure(), ReplaceFailure::ForeignLink);
    EXPECT_EQ(replacement.message(), "cannot write " + manual.string() + ": the link " + manual.string() +
                                         " has another name as well (a hard link), so another user of the shared "
                                         "folder " + folder.string() + " may have put it there; it is not followed");
    replacement.Write(std::string_view("written through"));
    EXPECT_FALSE(replacement.Commit(false));
    EXPECT_EQ(Read(secret), "root's own");
    EXPECT_TRUE(fs::is_symlink(manual));
    EXPECT_EQ(Entries(folder), (std::vector<std::string>{"Plant.pmap", "Plant_Manual.csv"}));
  }
  struct stat secretAfter {};
  ASSERT_EQ(::stat(secret.c_str(), &secretAfter), 0);
  EXPECT_EQ(secretAfter.st_nlink, 1u);  // neither name of it was written to
  EXPECT_EQ(secretAfter.st_uid, 0u);
  EXPECT_EQ(secretAfter.st_mode & 07777, 0600u);
}

TEST_F(FileReplacementTest, TheWritersOwnFileKeepsItsPermissions) {
  const fs::path file = folder_ / "Plant.tvd";
  Put(file, "older");
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  ASSERT_TRUE(Replace(file, "newer"));
  struct stat status {};
  ASSERT_EQ(::stat(file.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(status.st_uid, ::geteuid());
  EXPECT_EQ(Read(file), "newer");

  // A new file is made as any program makes one: 0666 less the umask.
  const mode_t mask = ::umask(022);
  ASSERT_TRUE(Replace(folder_ / "new.log", "log"));
  ::umask(mask);
  ASSERT_EQ(::stat((folder_ / "new.log").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0644u);
}

TEST_F(SharedFolderLinkTest, AReplacedFileKeepsItsModeGroupAndOwnerOutsideAFolderEveryoneWritesTo) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  const fs::path home = Folder("home", 0755, kOtherUser);  // another user's own folder
  const fs::path team = Folder("team", 02775);             // a group's folder, not everyone's
  ASSERT_EQ(::chown(team.c_str(), 0, kTeamGroup), 0);
  ASSERT_EQ(::chmod(team.c_str(), 02775), 0);
  const fs::path shared = Folder("shared", 01777, kOtherUser);

  struct Case {
    const char* label;
    fs::path file;
    uid_t owner;
    gid_t group;
    mode_t mode;
    bool kept;  // owner, group and mode stay; otherwise the new file is root's with a new file's mode
  };
  const std::vector<Case> cases = {
      {"another user's settings file in that user's folder", home / "Tolvane.INI", kOtherUser, kOtherUser, 0644, true},
      {"a team's output in a group's folder", team / "Plant_Manual.html", kOtherUser, kTeamGroup, 0664, true},
      {"root's own output in a group's folder", team / "Plant.pmap", 0, kTeamGroup, 0660, true},
      {"the shared folder owner's file", shared / "Plant.pmap", kOtherUser, kOtherUser, 0666, false},
  };
  for (const Case& c : cases) {
    Put(c.file, "theirs");
    ASSERT_EQ(::chown(c.file.c_str(), c.owner, c.group), 0);
    ASSERT_EQ(::chmod(c.file.c_str(), c.mode), 0);
    const mode_t mask = ::umask(022);
    const bool replaced = Replace(c.file, "root's");
    ::umask(mask);
    ASSERT_TRUE(replaced) << c.label;
    EXPECT_EQ(Read(c.file), "root's") << c.label;
    struct stat status {};
    ASSERT_EQ(::stat(c.file.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, c.kept ? c.owner : 0u) << c.label;
    EXPECT_EQ(status.st_gid, c.kept ? c.group : ::getegid()) << c.label;
    EXPECT_EQ(status.st_mode & 07777, c.kept ? c.mode : 0644u) << c.label;
  }
}

// Another user may rename anything in a team's folder, and in a folder
// everyone may write to without the sticky bit; where the system lets
// anyone link to a file, that includes a hard link to root's own. Nothing
// they put under the temporary name, or in the temporary folder's place,
// is written, put in place or removed: the new file goes where it belongs.
TEST_F(SharedFolderLinkTest, WhatAnotherUserSwapsInForTheTemporaryFileIsNeverWrittenMovedOrRemoved) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  ASSERT_EQ(::chmod(folder_.c_str(), 0755), 0);
  const fs::path team = Folder("team", 02775);
  ASSERT_EQ(::chown(team.c_str(), 0, kTeamGroup), 0);
  ASSERT_EQ(::chmod(team.c_str(), 02775), 0);
  const fs::path open = Folder("open", 0777);
  const fs::path elsewhere = Folder("elsewhere", 0700);
  using test_user::TemporarySwap;
  struct Case {
    const char* label;
    fs::path written;
    TemporarySwap swap;
    bool allowed;  // the system lets the other user do it
    bool commit;   // or discard
  };
  const std::vector<Case> cases = {
      {"a member's file renamed over the temporary name", team / "Plant.sbck", TemporarySwap::OverTheName, false,
       true},
      {"a member's file renamed into the temporary folder", team / "Plant.sbck", TemporarySwap::IntoTheFolder, false,
       true},
      {"the temporary folder swapped for a member's", team / "Plant.sbck", TemporarySwap::FolderSwapped, true, true},
      {"the same, given up", team / "Plant.sbck", TemporarySwap::FolderSwapped, true, false},
      {"a link to root's file renamed over the temporary name", open / "Plant.sbck", TemporarySwap::OverTheName, false,
       true},
      {"a link to root's file renamed into the temporary folder", open / "Plant.sbck", TemporarySwap::IntoTheFolder,
       false, true},
      {"the temporary folder swapped for one holding a link to root's file", open / "Plant.sbck",
       TemporarySwap::FolderSwapped, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const fs::path folder = c.written.parent_path();
    Put(c.written, "earlier");
    // The member's own file beside the output, or a hard link another user
    // put there to root's own file elsewhere (root may link whatever
    // fs.protected_hardlinks says).
    const bool rootsFile = folder == open;
    const fs::path theirs = folder / "Theirs.tvd";
    const fs::path original = rootsFile ? elsewhere / "Secret.tvd" : theirs;
    Put(original, "theirs");
    ASSERT_EQ(::chown(original.c_str(), rootsFile ? 0 : kOtherUser, rootsFile ? 0 : kTeamGroup), 0);
    ASSERT_EQ(::chmod(original.c_str(), 0600), 0);
    if (rootsFile) {
      ASSERT_EQ(::link(original.c_str(), theirs.c_str()), 0);
    }
    struct stat before {};
    ASSERT_EQ(::stat(original.c_str(), &before), 0);

    FileReplacement replacement(c.written);
    ASSERT_TRUE(replacement.ok()) << replacement.message();
    ASSERT_TRUE(replacement.Write(std::string_view("root's copy")));
    const std::string temporaryName = replacement.temporaryName();
    const bool allowed = test_user::trySwapAsAnotherUser(replacement.folder(), temporaryName, theirs, c.swap,
                                                         kOtherUser, {kTeamGroup});
    ASSERT_EQ(allowed, c.allowed);
    if (c.commit) {
      EXPECT_TRUE(replacement.Commit(false)) << replacement.message();
    } else {
      replacement.Discard();
    }
    EXPECT_EQ(Read(c.written), c.commit ? "root's copy" : "earlier");

    // Their file is as they left it, where they put it.
    const fs::path now = allowed ? test_user::swappedFile(folder, temporaryName, c.swap) : theirs;
    struct stat after {};
    ASSERT_EQ(::lstat(now.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_mode & 07777, 0600u);
    EXPECT_EQ(after.st_nlink, rootsFile ? 2u : 1u);
    EXPECT_EQ(Read(now), "theirs");
    if (!allowed) {
      for (const std::string& name : Entries(folder)) {
        EXPECT_FALSE(IsTemporaryReplacementName(name)) << name;
      }
    }
    for (const std::string& name : Entries(folder)) fs::remove_all(folder / name);
    fs::remove(original);
  }
}

TEST_F(SharedFolderLinkTest, AGroupMemberReplacingItsFileInAGroupsFolderKeepsGroupWrite) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can set up a folder of another group";
  const fs::path team = Folder("team", 02775);
  ASSERT_EQ(::chown(team.c_str(), 0, kOtherUser), 0);
  ASSERT_EQ(::chmod(team.c_str(), 02775), 0);
  ASSERT_EQ(::chmod(folder_.c_str(), 0755), 0);
  const fs::path file = team / "Plant_Manual.csv";
  Put(file, "older");
  ASSERT_EQ(::chown(file.c_str(), kOtherUser, kOtherUser), 0);
  ASSERT_EQ(::chmod(file.c_str(), 0664), 0);
  const test_user::Verdict verdict = test_user::holdsAsAnotherUser([&] {
    ::umask(022);
    return Replace(file, "newer");
  });
  if (verdict == test_user::Verdict::NoOtherUser) GTEST_SKIP() << "this root may not become another user";
  ASSERT_EQ(verdict, test_user::Verdict::Held);
  struct stat status {};
  ASSERT_EQ(::stat(file.c_str(), &status), 0);
  EXPECT_EQ(Read(file), "newer");
  EXPECT_EQ(status.st_mode & 07777, 0664u);
  EXPECT_EQ(status.st_gid, kOtherUser);
}

// A writer who is not root may give its file to any of its own groups: a
// replaced file keeps its group where the writer is a member, in a folder
// that is not set-group-id, and keeps the writer's otherwise.
TEST_F(SharedFolderLinkTest, AWriterWhoIsNotRootKeepsTheGroupOfItsFileWhereItIsAMember) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can set up another user's groups";
  const fs::path home = Folder("home", 0755, kOtherUser);
  ASSERT_EQ(::chmod(folder_.c_str(), 0755), 0);
  constexpr gid_t kNotTheWritersGroup = 4324;
  struct Case {
    const char* name;
    gid_t group;
    mode_t mode;
    gid_t groupAfter;
  };
  const Case cases[] = {
      {"Tolvane.INI", kTeamGroup, 0664, kTeamGroup},
      {"Plant.pmap", kOtherUser, 0640, kOtherUser},
      {"Plant_Manual.html", kNotTheWritersGroup, 0640, kOtherUser},
  };
  for (const Case& c : cases) {
    const fs::path file = home / c.name;
    Put(file, "older");
    ASSERT_EQ(::chown(file.c_str(), kOtherUser, c.group), 0);
    ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
  }
  const test_user::Verdict verdict = test_user::holdsAsAnotherUser(
      [&] {
        bool replaced = true;
        for (const Case& c : cases) replaced = Replace(home / c.name, "newer") && replaced;
        return replaced;
      },
      kOtherUser, {kTeamGroup});
  if (verdict == test_user::Verdict::NoOtherUser) GTEST_SKIP() << "this root may not become another user";
  ASSERT_EQ(verdict, test_user::Verdict::Held);
  for (const Case& c : cases) {
    struct stat status {};
    ASSERT_EQ(::stat((home / c.name).c_str(), &status), 0);
    EXPECT_EQ(Read(home / c.name), "newer") << c.name;
    EXPECT_EQ(status.st_uid, kOtherUser) << c.name;
    EXPECT_EQ(status.st_gid, c.groupAfter) << c.name;
    EXPECT_EQ(status.st_mode & 07777, c.mode) << c.name;
  }
}

// One of the test's further groups, which it may give its own file to.
std::optional<gid_t> AFurtherGroupOfTheTests() {
  const int count = ::getgroups(0, nullptr);
  if (count <= 0) return std::nullopt;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  groups.resize(static_cast<std::size_t>(std::max(::getgroups(count, groups.data()), 0)));
  for (const gid_t group : groups) {
    if (group != ::getegid()) return group;
  }
  return std::nullopt;
}

// In a rootless container the writer's file may be of a group the container
// does not map: the writer sees the overflow group and the system refuses to
// give the new file that group (EINVAL), to a writer who is not root there
// and to the container's root alike. The file is replaced all the same, the
// new one in the writer's group as any new file (and, for the container's
// root, with the owner it had, which the container maps).
TEST_F(SharedFolderLinkTest, AFileOfAGroupWithNoNumberInTheWritersUserNamespaceIsReplaced) {
  const std::optional<gid_t> group = ::geteuid() == 0 ? kTeamGroup : AFurtherGroupOfTheTests();
  if (!group) GTEST_SKIP() << "the test's user is in no group but its own, so no file can be of a group left unmapped";
  const fs::path file = folder_ / "Plant.pmap";
  // 1000: not root in the namespace, the group is kept and not the owner;
  // 0: the namespace's root, who keeps both where the namespace maps them.
  for (const uid_t writerInTheNamespace : {uid_t{1000}, uid_t{0}}) {
    SCOPED_TRACE(::testing::Message() << "the writer is user " << writerInTheNamespace << " in the namespace");
    Put(file, "older");
    ASSERT_EQ(::chown(file.c_str(), static_cast<uid_t>(-1), *group), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    const test_user::NamespaceVerdict verdict = test_user::holdsInUserNamespace(
        [&] {
          struct stat seen {};
          const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
          if (fd < 0 || ::fstat(fd, &seen) != 0) return false;
          // The staging holds only where the file's group has no number here.
          const bool refused = ::fchown(fd, static_cast<uid_t>(-1), seen.st_gid) != 0 && errno == EINVAL;
          ::close(fd);
          if (!refused || ::geteuid() != writerInTheNamespace) {
            std::fprintf(stderr, "the file's group %u is not left unmapped for user %u\n", seen.st_gid, ::geteuid());
            return false;
          }
          FileReplacement replacement(file);
          replacement.Write(std::string_view("newer"));
          if (replacement.Commit(false)) return true;
          std::fprintf(stderr, "%s\n", replacement.message().c_str());
          return false;
        },
        writerInTheNamespace);
    if (verdict == test_user::NamespaceVerdict::NoNamespace) {
      GTEST_SKIP() << "this system lets the test make no user namespace (unshare --user)";
    }
    ASSERT_EQ(verdict, test_user::NamespaceVerdict::Held) << "the writer in the namespace failed, saying why above";
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(Read(file), "newer");
    EXPECT_EQ(status.st_uid, ::geteuid());
    EXPECT_EQ(status.st_gid, ::getegid());
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(Entries(), std::vector<std::string>{"Plant.pmap"});
  }
}

TEST_F(FileReplacementTest, NamesOfTheLongestLengthAFolderTakes) {
  const fs::path file = folder_ / (std::string(251, 'n') + ".log");
  ASSERT_EQ(file.filename().string().size(), 255u);
  ASSERT_TRUE(Replace(file, "first"));
  ASSERT_TRUE(Replace(file, "second"));
  EXPECT_EQ(Read(file), "second");
  EXPECT_EQ(Entries().size(), 1u);
}

TEST_F(FileReplacementTest, WhatIsNotARegularFileIsRefusedAndLeftAsItIs) {
  struct Case {
    const char* name;
    fs::file_type type;
  };
  fs::create_directory(folder_ / "folder.pmap");
  Put(folder_ / "folder.pmap" / "inside.txt", "kept");
  ASSERT_EQ(::mkfifo((folder_ / "fifo.pmap").c_str(), 0600), 0);
  fs::create_symlink(folder_ / "fifo.pmap", folder_ / "link-to-fifo.pmap");
  std::vector<Case> cases = {{"folder.pmap", fs::file_type::directory},
                             {"fifo.pmap", fs::file_type::fifo},
                             {"link-to-fifo.pmap", fs::file_type::fifo}};
  // A device node, where this process may make one.
  if (::mknod((folder_ / "device.pmap").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0) {
    cases.push_back({"device.pmap", fs::file_type::character});
  }
  const std::vector<std::string> before = Entries();
  for (const Case& c : cases) {
    FileReplacement replacement(folder_ / c.name);
    EXPECT_FALSE(replacement.ok()) << c.name;
    EXPECT_EQ(replacement.failure(), ReplaceFailure::NotARegularFile) << c.name;
    EXPECT_NE(replacement.message().find(c.name), std::string::npos) << replacement.message();
    EXPECT_FALSE(replacement.Write(std::string_view("x"))) << c.name;
    EXPECT_FALSE(replacement.Commit(false)) << c.name;
    EXPECT_EQ(fs::status(folder_ / c.name).type(), c.type) << c.name;
    EXPECT_EQ(Entries(), before) << c.name;
  }
  EXPECT_EQ(Read(folder_ / "folder.pmap" / "inside.txt"), "kept");
}

TEST_F(FileReplacementTest, AFolderThatTakesNoFileIsRefusedWithAClearMessage) {
  const fs::path closed = folder_ / "closed";
  fs::create_directory(closed);
  Put(closed / "Plant.pmap", "older");
  ASSERT_EQ(::chmod(folder_.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(closed.c_str(), 0555), 0);
  // Root writes into any folder: the replacement is tried as another user.
  const test_user::Verdict verdict = test_user::holdsAsAnotherUser([&] {
    FileReplacement replacement(closed / "Plant.pmap");
    return !replacement.ok() && replacement.failure() == ReplaceFailure::FolderNotWritable &&
           replacement.message().find("is not writable") != std::string::npos && !replacement.Commit(false);
  });
  if (verdict == test_user::Verdict::NoOtherUser) GTEST_SKIP() << "this root may not become another user";
  EXPECT_EQ(verdict, test_user::Verdict::Held);
  EXPECT_EQ(Read(closed / "Plant.pmap"), "older");
  EXPECT_EQ(Entries(closed), std::vector<std::string>{"Plant.pmap"});
}

TEST(FileReplacementNames, OnlyTheTemporaryNamesOfReplacementsAreRecognised) {
  EXPECT_TRUE(IsTemporaryReplacementName(TemporaryReplacementName(0)));
  EXPECT_TRUE(IsTemporaryReplacementName(TemporaryReplacementName(~0ull)));
  EXPECT_TRUE(IsTemporaryReplacementName(TemporaryReplacementName(42) + "-journal"));
  EXPECT_EQ(TemporaryReplacementName(0x0123456789abcdefull), ".tolvane-0123456789abcdef.tmp");
  for (const char* name : {".tolvane-0123456789abcdef.tm", ".tolvane-0123456789ABCDEF.tmp", ".tolvane-12345678.tmp",
                           "tolvane-0123456789abcdef.tmp", ".tolvane-0123456789abcdeg.tmp", "Plant.pmap",
                           ".tolvane-0123456789abcdef.tmp-journal2"}) {
    EXPECT_FALSE(IsTemporaryReplacementName(name)) << name;
  }
}

}  // namespace
}  // namespace tavrox
