// Jobs in a team's folder: a folder its group's members may write to,
// owned by one of them. Root runs the team's job there; a member who owns
// neither the folder nor the job's files may have put links or a journal in
// it. What a member leaves there is taken only where the folder's owner,
// the writer or root would stand behind it, and a teammate's outputs are
// replaced as the team had them.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "batch_fixture.h"
#include "common/file_replacement.h"
#include "examples/example_design.h"
#include "tests/support/as_another_user.h"
#include "tests/support/hard_link.h"
#include "tests/support/temporary_swaps.h"
#include "tests/support/temp_folder.h"

namespace tolvane::batch_testing {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kFolderOwner = 4321;              // user A, who owns the team's folder
constexpr uid_t kMember = test_user::kOrdinaryUser;  // user B, a member owning none of it
constexpr uid_t kAnotherMember = 4325;
constexpr gid_t kTeam = 4322;

class TeamFolderJob : public ExampleJobTest {
 protected:
  void SetUp() override {
    ExampleJobTest::SetUp();
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give files to the members of a team";
    // The way down to the folder is open to the members.
    for (fs::path up = dir_.parent_path(); up != up.root_path(); up = up.parent_path()) {
      struct stat status {};
      ASSERT_EQ(::stat(up.c_str(), &status), 0);
      if ((status.st_mode & S_IXOTH) == 0) GTEST_SKIP() << up << " is closed to other users";
    }
    ASSERT_EQ(::chown(dir_.c_str(), kFolderOwner, kTeam), 0);
    ASSERT_EQ(::chmod(dir_.c_str(), 02775), 0);
  }
  void TearDown() override {
    ::chmod(dir_.c_str(), 0700);
    BatchJobTest::TearDown();
  }

  static struct stat StatusOf(const fs::path& file) {
    struct stat status {};
    EXPECT_EQ(::lstat(file.c_str(), &status), 0) << file;
    return status;
  }

  // A journal that a writer killed half-way through a change left beside
  // the design, of `owner` with `mode`.
  fs::path HotJournalBesideTheDesign(uid_t owner, mode_t mode) {
    const fs::path journal = design_ + "-journal";
    const pid_t child = ::fork();
    if (child == 0) {
      try {
        SQLite::Database db(design_, SQLite::OPEN_READWRITE);
        db.exec("PRAGMA cache_size=2");
        db.exec("CREATE TABLE Filler(x)");
        db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                "INSERT INTO Filler SELECT randomblob(900) FROM n");
        db.exec("BEGIN");
        db.exec("UPDATE Filler SET x = randomblob(900)");
        db.exec("UPDATE Settings SET Value = 'EVIL' WHERE Field = 'MapName'");
        ::_exit(0);  // killed mid-change: the journal stays, and the design holds half a change
      } catch (...) {
        ::_exit(1);
      }
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(fs::exists(journal)) << "no hot journal was left";
    EXPECT_EQ(::chown(journal.c_str(), owner, kTeam), 0);
    EXPECT_EQ(::chmod(journal.c_str(), mode), 0);
    return journal;
  }
};

TEST_F(TeamFolderJob, AMembersLinkUnderAnOutputsNameIsRefusedAndTheOwnersAndRootsAreFollowed) {
  // Root's own file outside the team's folder.
  const testing::TempFolder outside("team-outside");
  const fs::path secret = outside.path() / "secret";
  const fs::path header = Path("NorthField_Validation.h");
  struct Case {
    const char* label;
    uid_t linkOwner;
    bool followed;
  };
  const Case cases[] = {
      {"a member's link", kMember, false},
      {"the folder owner's link", kFolderOwner, true},
      {"root's link", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    testing::writeBytes(secret, "root's own");
    ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
    fs::remove(header);
    fs::create_symlink(secret, header);
    ASSERT_EQ(::lchown(header.c_str(), c.linkOwner, kTeam), 0);
    const auto job = Job();
    const std::string designBefore = ReadBytes(design_);
    const std::vector<std::string> filesBefore = FileNames();

    if (!c.followed) {
      EXPECT_EQ(Run(job), 1);
      EXPECT_EQ(console_.text(), Expand("\nError: cannot write @/NorthField_Validation.h: the link "
                                        "@/NorthField_Validation.h belongs to another user of the shared folder @, "
                                        "so it is not followed\nStatus: Failed\n"));
      EXPECT_EQ(ReadBytes(secret), "root's own");
      EXPECT_EQ(ReadBytes(design_), designBefore);
      EXPECT_EQ(FileNames(), filesBefore);
    } else {
      EXPECT_EQ(Run(job), 0) << console_.text();
      EXPECT_THAT(console_.text(), ::testing::EndsWith("\nStatus: Success\n"));
      EXPECT_THAT(ReadBytes(secret), ::testing::HasSubstr("#if (AssetXmlCode != 0x0000A51C)"));
    }
    EXPECT_TRUE(fs::is_symlink(header));
    const struct stat status = StatusOf(secret);
    EXPECT_EQ(status.st_uid, 0u);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
  }
}

TEST_F(TeamFolderJob, ATeammatesOutputIsReplacedKeepingItsOwnerGroupAndMode) {
  const fs::path manual = Path("NorthField_Manual.html");
  testing::writeBytes(manual, "the team's older manual");
  ASSERT_EQ(::chown(manual.c_str(), kMember, kTeam), 0);
  ASSERT_EQ(::chmod(manual.c_str(), 0664), 0);

  EXPECT_EQ(Run(Job()), 0) << console_.text();
  EXPECT_THAT(console_.text(), ::testing::EndsWith("\nStatus: Success\n"));
  EXPECT_THAT(ReadBytes(manual), ::testing::HasSubstr("<html"));
  const struct stat status = StatusOf(manual);
  EXPECT_EQ(status.st_uid, kMember);
  EXPECT_EQ(status.st_gid, kTeam);
  EXPECT_EQ(status.st_mode & 07777, 0664u);
}

// A member's journal (neither the writer's, the folder owner's nor the
// design owner's), even one only its owner may write: SQLite would roll it
// into a design the member may not write.
TEST_F(TeamFolderJob, AMembersJournalBesideTheDesignIsRefusedInWordsThatNameItAndItsOwner) {
  ASSERT_EQ(::chmod(dir_.c_str(), 03775), 0);  // sticky: a member may not remove the others' files
  const fs::path journal = HotJournalBesideTheDesign(kMember, 0644);
  const auto job = Job();
  const std::string journalBefore = ReadBytes(journal);
  const std::string designBefore = ReadBytes(design_);
  const std::vector<std::string> filesBefore = FileNames();

  EXPECT_EQ(Run(job), 1);
  EXPECT_EQ(console_.text(), "\nInfo: Open Database File: " + design_ + "\nError: The design " + design_ +
                                 " is not opened: the file " + journal.string() +
                                 " beside it belongs to the user nobody (uid 65534), another user of the shared "
                                 "folder " + dir_.string() +
                                 ". Opening the design would take that file into it; the design is left as it "
                                 "is.\nStatus: Failed\n");
  EXPECT_EQ(ReadBytes(design_), designBefore) << "the journal was rolled into the design";
  EXPECT_EQ(ReadBytes(journal), journalBefore);
  EXPECT_EQ(FileNames(), filesBefore);
}

// A journal the design's files take (the folder owner's, or the design
// owner's) but that the member running the job may not write: SQLite cannot
// undo the change it holds, and the job says whose file stands in the way.
TEST_F(TeamFolderJob, ATrustedJournalTheWriterMayNotWriteIsNamedWithItsOwner) {
  struct Case {
    const char* label;
    uid_t designOwner;
    uid_t journalOwner;
  };
  const Case cases[] = {
      {"the folder owner's journal beside the writer's design", kMember, kFolderOwner},
      {"the design owner's journal", kAnotherMember, kAnotherMember},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove(design_ + "-journal");
    fs::remove(design_);
    example::createExampleDesign(design_, "3.538", "TavroCG2");
    ASSERT_EQ(::chown(design_.c_str(), c.designOwner, kTeam), 0);
    ASSERT_EQ(::chmod(design_.c_str(), 0664), 0);
    const fs::path journal = HotJournalBesideTheDesign(c.journalOwner, 0644);
    const auto job = Job();
    for (const fs::path& file : {job, settings_}) ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    const std::string journalBefore = ReadBytes(journal);
    const std::string designBefore = ReadBytes(design_);
    const std::vector<std::string> filesBefore = FileNames();

    // The member runs the job, and tells the parent what the console said.
    int pipe[2];
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(pipe[0]);
      const gid_t groups[] = {kTeam};
      if (::setgroups(1, groups) != 0 || ::setgid(kMember) != 0 || ::setuid(kMember) != 0) ::_exit(77);
      const int result = Run(job);
      const std::string text = std::to_string(result) + console_.text();
      const bool written = ::write(pipe[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
      ::_exit(written ? 0 : 1);
    }
    ::close(pipe[1]);
    std::string told;
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;) {
      told.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipe[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "this root may not become another user";
    ASSERT_EQ(WEXITSTATUS(status), 0);

    EXPECT_EQ(told, "1\nInfo: Open Database File: " + design_ + "\nError: The design " + design_ +
                        " is not opened: the file " + journal.string() +
                        " beside it belongs to the user with uid " + std::to_string(c.journalOwner) +
                        " and holds a change that was not finished; undoing it needs that file written, which the "
                        "user nobody (uid 65534) may not do. The design and that file are left as they are; opening "
                        "the design as the user with uid " + std::to_string(c.journalOwner) +
                        " undoes the change.\nStatus: Failed\n");
    EXPECT_EQ(ReadBytes(design_), designBefore);
    EXPECT_EQ(ReadBytes(journal), journalBefore);
    EXPECT_EQ(FileNames(), filesBefore);
  }
}

// Where the system lets anyone give another name to a file he may not
// read, a team's member replaces the name of the design (or of its
// journal, the job file or the settings file) in the team's folder with
// another name of root's private file; in a folder everyone may write to
// anyone puts it there before the job. Root's file is root's, so only its
// other name tells it: the job stops before it writes anything, and root's
// file is neither changed nor let out into a map.
TEST_F(TeamFolderJob, AnotherNameOfRootsPrivateFileUnderAJobsInputIsRefusedAndNothingIsWritten) {
  testing::TempFolder outside("team-outside");
  ASSERT_EQ(::chmod(outside.path().c_str(), 0711), 0);  // the way to root's files is open, not the files
  const fs::path privateDesign = outside.path() / "Private.tvd";
  example::createExampleDesign(privateDesign.string(), "3.538", "TavroCG2");
  {
    SQLite::Database db(privateDesign.string(), SQLite::OPEN_READWRITE);
    db.exec("UPDATE Settings SET Value = 'Root''s private map' WHERE Field = 'MapName'");
  }
  const fs::path privatePages = outside.path() / "pages";
  testing::writeBytes(privatePages, std::string(4096, '\x5a'));
  const fs::path privateJob = outside.path() / "job.ini";
  fs::copy_file(Job(), privateJob);
  const fs::path privateSettings = outside.path() / "Tolvane.INI";
  fs::copy_file(settings_, privateSettings);
  for (const fs::path& file : {privateDesign, privatePages, privateJob, privateSettings}) {
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
  }

  struct Case {
    const char* label;
    fs::path name;     // in the shared folder
    fs::path rootsFile;  // whose other name is put there
    std::string told;  // before the status; "@" for the folder
  };
  const std::string design = design_;
  const std::string otherName =
      " has another name as well (a hard link), so another user of the shared folder @ may have put it there";
  const Case cases[] = {
      {"the design", design, privateDesign,
       "\nInfo: Open Database File: " + design + "\nError: The design " + design + " is not opened: the file " +
           design + otherName + ". The file is left as it is.\n"},
      {"its journal", design + "-journal", privatePages,
       "\nInfo: Open Database File: " + design + "\nError: The design " + design + " is not opened: the file " +
           design + "-journal beside it" + otherName +
           ". Opening the design would take that file into it; the design is left as it is.\n"},
      {"the job file", Path("job.ini"), privateJob,
       "\nError: IniFile '@/job.ini' cannot be read: the file @/job.ini" + otherName + "\n"},
      // Read before the job begins, as every settings file that cannot be read.
      {"the settings file", settings_, privateSettings,
       "Error: The file \"@/Tolvane.INI\" cannot be read: the file @/Tolvane.INI" + otherName + ".\n"},
  };
  int plantedByTheUser = 0;
  // A team's folder of root's (a member may rename anything there), and one
  // everyone may write to.
  for (const mode_t folderMode : {mode_t{02775}, mode_t{01777}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.label) + (folderMode == 02775 ? " in a team's folder" : " in a sticky folder"));
      const fs::path job = Job();
      const std::string designBefore = ReadBytes(design_);
      const fs::path kept = outside.path() / "kept";
      const bool replaced = fs::exists(c.name);
      if (replaced) fs::rename(c.name, kept);
      ASSERT_EQ(::chown(dir_.c_str(), 0, kTeam), 0);
      ASSERT_EQ(::chmod(dir_.c_str(), folderMode), 0);
      if (test_user::plantHardLink(c.rootsFile, c.name, kMember, {kTeam}) == test_user::PlantedBy::TheUser) {
        ++plantedByTheUser;
      }
      const std::string rootsBytes = ReadBytes(c.rootsFile);
      const std::vector<std::string> filesBefore = FileNames();

      EXPECT_EQ(Run(job), 1);
      EXPECT_EQ(console_.text(), Expand(c.told + "Status: Failed\n"));
      EXPECT_EQ(FileNames(), filesBefore);
      EXPECT_EQ(ReadBytes(c.rootsFile), rootsBytes);
      const struct stat status = StatusOf(c.rootsFile);
      EXPECT_EQ(status.st_uid, 0u);
      EXPECT_EQ(status.st_mode & 07777, 0600u);
      fs::remove(c.name);
      if (replaced) fs::rename(kept, c.name);
      EXPECT_EQ(ReadBytes(design_), designBefore);
    }
  }
  RecordProperty("names planted by a member", plantedByTheUser);
}

// Another name of root's private file under an output's name: the output
// takes the name, and root's file keeps its contents under its own.
TEST_F(TeamFolderJob, AnOutputsNameGivenToRootsPrivateFileIsReplacedAndTheFileKeepsItsContents) {
  testing::TempFolder outside("team-outside");
  ASSERT_EQ(::chmod(outside.path().c_str(), 0711), 0);
  const fs::path secret = outside.path() / "secret";
  for (const mode_t folderMode : {mode_t{02775}, mode_t{01777}}) {
    SCOPED_TRACE(folderMode == 02775 ? "a team's folder" : "a sticky folder");
    testing::writeBytes(secret, "root's own");
    ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
    const fs::path manual = Path("NorthField_Manual.csv");
    fs::remove(manual);
    ASSERT_EQ(::chown(dir_.c_str(), 0, kTeam), 0);
    ASSERT_EQ(::chmod(dir_.c_str(), folderMode), 0);
    test_user::plantHardLink(secret, manual, kMember, {kTeam});

    EXPECT_EQ(Run(Job()), 0) << console_.text();
    EXPECT_THAT(console_.text(), ::testing::EndsWith("\nStatus: Success\n"));
    EXPECT_EQ(ReadBytes(secret), "root's own");
    EXPECT_NE(ReadBytes(manual), "root's own");
    const struct stat status = StatusOf(secret);
    EXPECT_EQ(status.st_nlink, 1u);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
  }
}

// A member's program acts the moment the temporary file of one of the
// job's outputs is made (a member may rename anything in the team's
// folder): renames a database of the member's own (0600) over the
// temporary name, or takes the temporary folder away and puts one of the
// member's holding that database there. That file is written, renamed and
// removed by no one but the member, and the job writes its outputs.
struct MembersSwap {
  fs::path theirs;
  std::string onlyInto;  // the end of the name of the output whose temporary file it aims at
  test_user::TemporarySwap swap;
  fs::path swappedTo;    // where their file stands after the swap
};
MembersSwap* gMembersSwap = nullptr;

void swapAtAnOutputsTemporaryFile(int folder, const char* temporaryName, const char* fileName) {
  MembersSwap* swap = gMembersSwap;
  if (swap == nullptr || !std::string_view(fileName).ends_with(swap->onlyInto)) return;
  gMembersSwap = nullptr;
  const bool allowed =
      test_user::trySwapAsAnotherUser(folder, temporaryName, swap->theirs, swap->swap, kMember, {kTeam});
  swap->swappedTo =
      allowed ? test_user::swappedFile(swap->theirs.parent_path(), temporaryName, swap->swap) : swap->theirs;
}

TEST_F(TeamFolderJob, WhatAMemberSwapsInForAnOutputsTemporaryFileIsNeverWrittenMovedOrRemoved) {
  using test_user::TemporarySwap;
  struct Case {
    const char* label;
    const char* onlyInto;
    TemporarySwap swap;
  };
  const Case cases[] = {
      {"the backup's, over its name", ".sbck", TemporarySwap::OverTheName},
      {"the backup's, its folder swapped", ".sbck", TemporarySwap::FolderSwapped},
      {"the manual's, over its name", "_Manual.html", TemporarySwap::OverTheName},
      {"the manual's, its folder swapped", "_Manual.html", TemporarySwap::FolderSwapped},
  };
  tavrox::replacement_testing::SetAfterTemporaryMade(swapAtAnOutputsTemporaryFile);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    MembersSwap swap{Path("Theirs.tvd"), c.onlyInto, c.swap, {}};
    example::createExampleDesign(swap.theirs, "3.538", "TavroCG2");
    ASSERT_EQ(::chown(swap.theirs.c_str(), kMember, kTeam), 0);
    ASSERT_EQ(::chmod(swap.theirs.c_str(), 0600), 0);
    const std::string theirBytes = ReadBytes(swap.theirs);
    const struct stat theirStatus = StatusOf(swap.theirs);
    const auto job = Job();

    gMembersSwap = &swap;
    EXPECT_EQ(Run(job), 0) << console_.text();
    gMembersSwap = nullptr;

    ASSERT_FALSE(swap.swappedTo.empty()) << "no temporary file was aimed at";
    EXPECT_EQ(swap.swappedTo == swap.theirs, c.swap == TemporarySwap::OverTheName) << "what the system allowed";
    EXPECT_THAT(console_.text(), ::testing::EndsWith("\nStatus: Success\n"));
    const struct stat status = StatusOf(swap.swappedTo);
    EXPECT_EQ(status.st_ino, theirStatus.st_ino);
    EXPECT_EQ(status.st_uid, kMember);
    EXPECT_EQ(status.st_gid, kTeam);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(ReadBytes(swap.swappedTo), theirBytes);
    EXPECT_THAT(ReadBytes(Path("NorthField_Manual.html")), ::testing::HasSubstr("<html"));
    {
      SQLite::Database copy(Path("NorthField_20240315_1430_3.538.sbck").string(), SQLite::OPEN_READONLY);
      EXPECT_EQ(copy.execAndGet("SELECT Value FROM Settings WHERE Field = 'MapName'").getString(),
                "North Field Meter Station");
    }
    for (const auto& entry : fs::directory_iterator(dir_)) {
      if (entry.path() == swap.swappedTo || !entry.is_regular_file()) continue;
      EXPECT_NE(StatusOf(entry.path()).st_ino, theirStatus.st_ino) << entry.path();
    }
    for (const auto& entry : fs::directory_iterator(dir_)) {
      if (entry.is_directory() || entry.path() == swap.swappedTo) fs::remove_all(entry.path());
    }
  }
  tavrox::replacement_testing::SetAfterTemporaryMade(nullptr);
}

}  // namespace
}  // namespace tolvane::batch_testing
