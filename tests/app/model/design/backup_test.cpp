/*
 * Tests the backing up of a design database into a plainly named or time-stamped copy, and the
 * recent-file list kept in the settings file. Before each backup test the fixture writes a design
 * holding one group and one register into a temporary folder. The tests check the name a backup
 * gets and that the copy holds the whole design, byte for byte, as an SQLite online backup into an
 * empty file would. They check that a failed copy leaves neither a partial file nor damage to an
 * earlier copy, and that a copy never lands in a file another user swapped in while it was being
 * made.
 */
#include "app/model/design/backup.h"
#include "app/model/settings/recent_files.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include <SQLiteCpp/Backup.h>
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include "app/model/design/design_database.h"
#include "app/model/design/design_state.h"
#include "app/model/settings/settings_file.h"
#include "app/model/support/text_encoding.h"
#include "common/file_replacement.h"
#include "tests/app/model/design/design_database_peer.h"
#include "tests/local_time.h"
#include "tests/support/temp_folder.h"
#include "tests/support/temporary_swaps.h"

namespace tolvane {
namespace {

using testing::TempFolder;

// Builds a local calendar time with zero seconds, which backupFileName stamps as YYYYMMDD_HHMM; 15
// March 2024 at 14:30 gives 20240315_1430.
std::tm at(int year, int month, int day, int hour, int minute) {
  return test_time::localTime(year, month, day, hour, minute, 0);
}

TEST(BackupName, ReplacesOnlyTheFileNamesExtension) {
  struct Case {
    const char* destination;
    const char* firmware;
    const char* expected;
  };
  // Only a final .tvd, in any case, is replaced. A .tvd folder earlier in the path stays, a
  // doubled .tvd keeps its first one, and a name without .tvd comes back unchanged. Path
  // separators and a line break in the firmware become underscores, while dots stay, and an empty
  // firmware leaves the name ending in an underscore.
  const Case cases[] = {
      {"/maps/Plant.tvd", "3.538", "/maps/Plant_20240315_1430_3.538.sbck"},
      {"/maps/Plant.TVD", "3.538", "/maps/Plant_20240315_1430_3.538.sbck"},
      {"/maps/old.tvd/Plant.tvd", "3.538", "/maps/old.tvd/Plant_20240315_1430_3.538.sbck"},
      {"/maps/Plant.tvd.tvd", "3.538", "/maps/Plant.tvd_20240315_1430_3.538.sbck"},
      {"/maps/Plant.tvd", "../x\\y\n", "/maps/Plant_20240315_1430_.._x_y_.sbck"},
      {"/maps/Plant", "3.538", "/maps/Plant"},
      {"Plant.tvd", "", "Plant_20240315_1430_.sbck"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(backupFileName(c.destination, c.firmware, at(2024, 3, 15, 14, 30)).string(), c.expected)
        << c.destination;
  }
  // Month, day, hour and minute are padded to two digits, so 4 December at 9:05 gives 1204 and
  // 0905.
  EXPECT_EQ(backupFileName("/m/a.tvd", "1", at(2026, 12, 4, 9, 5)).string(), "/m/a_20261204_0905_1.sbck");
}

class BackupTest : public ::testing::Test {
 protected:
  TempFolder folder;
  std::filesystem::path design = folder / "Plant.tvd";

  // Writes a design with one group and one register whose register id lies above the signed 32-bit
  // range; the tests look for these values in the copies.
  void SetUp() override {
    DesignDatabase database;
    database.create(design, {"3.538", "TavroCG2", "Plant"});
    const auto block = database.insertGroup({0, "Flow", 7000, 1, false});
    RegisterRow row;
    row.blockId = block;
    row.registerId = 0xEEEEEEEEu;
    row.tagIdStr = "m32_x";
    database.insertRegister(row);
  }
};

// With the stamp flag set, the copy takes the time-stamped name beside the destination, here
// inside a folder whose own name ends in .tvd. It holds the design's settings, group, register and
// schema version 3.
TEST_F(BackupTest, StampedCopyHoldsTheWholeDesign) {
  std::filesystem::create_directory(folder / "maps.tvd");
  const auto written = backupDatabase(design, folder / "maps.tvd" / "Plant.tvd", "3.538", true, at(2024, 3, 15, 14, 30));

  ASSERT_TRUE(written.has_value());
  EXPECT_EQ(*written, folder / "maps.tvd" / "Plant_20240315_1430_3.538.sbck");
  DesignDatabase copy;
  copy.open(*written);
  EXPECT_EQ(copy.setting("Model"), std::optional<std::string>("TavroCG2"));
  ASSERT_EQ(copy.groups().size(), 1u);
  const auto rows = copy.allRegisters();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].registerId, 0xEEEEEEEEu);
  EXPECT_EQ(userVersionOf(copy), 3);
}

// A second backup to the same target replaces the first one: the copy then shows the setting that
// was changed between the two backups.
TEST_F(BackupTest, ACopyReplacesAnEarlierOneOfTheSameName) {
  const auto target = folder / "Copy.tvd";
  ASSERT_TRUE(backupDatabase(design, target, "", false).has_value());
  {
    DesignDatabase database;
    database.open(design);
    database.setSetting("MapName", "Changed");
  }
  ASSERT_TRUE(backupDatabase(design, target, "", false).has_value());
  DesignDatabase copy;
  copy.open(target);
  EXPECT_EQ(copy.setting("MapName"), std::optional<std::string>("Changed"));
}

// The destination reaches the design itself through a '.' folder, so backupDatabase returns no
// path and the design's bytes stay as they were.
TEST_F(BackupTest, NothingIsCopiedOntoItself) {
  // A map written beside its design, into a folder that leads to the same file.
  const std::string before = testing::readBytes(design);
  EXPECT_EQ(backupDatabase(design, folder / "." / "Plant.tvd", "", false), std::nullopt);
  EXPECT_EQ(testing::readBytes(design), before);
}

// A text file and a missing file both make backupDatabase throw, and neither attempt leaves the
// target behind.
TEST_F(BackupTest, AFailedCopyLeavesNoPartialFile) {
  const auto text = folder / "notes.tvd";
  testing::writeBytes(text, "this is not a database, it is a long enough text file to look like one page");
  const auto target = folder / "out.sbck";
  EXPECT_THROW(backupDatabase(text, target, "", false), std::runtime_error);
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_THROW(backupDatabase(folder / "missing.tvd", target, "", false), std::runtime_error);
  EXPECT_FALSE(std::filesystem::exists(target));
}

// What SQLite says of a failed copy reaches the user in the program's words.
TEST_F(BackupTest, AFailedCopySaysWhyInTheProgramsWords) {
  const auto target = folder / "out.sbck";
  // Returns the exception's message, or "no failure" when the backup returns without throwing.
  const auto failureOf = [&](const std::filesystem::path& source) -> std::string {
    try {
      (void)backupDatabase(source, target, "", false);
    } catch (const std::runtime_error& failure) {
      return failure.what();
    }
    return "no failure";
  };
  const auto text = folder / "notes.tvd";
  testing::writeBytes(text, "this is not a database, it is a long enough text file to look like one page");
  // A file that is no database is reported as damaged, after the source and target names.
  EXPECT_EQ(failureOf(text), "cannot back up " + text.string() + " to " + target.string() +
                                 ": the design file is damaged");
  // Another program holds the design for longer than the copy waits.
  {
    // The exclusive transaction lasts until this connection closes at the end of the block, so the
    // copy made inside the block fails while it is held.
    SQLite::Database other(design.string(), SQLite::OPEN_READWRITE);
    other.exec("BEGIN EXCLUSIVE");
    EXPECT_EQ(failureOf(design), "cannot back up " + design.string() + " to " + target.string() +
                                     ": the design is being changed by another program; please try again in a "
                                     "moment");
  }
  // Neither failure leaves a target file.
  EXPECT_FALSE(std::filesystem::exists(target));
}

// A failed backup onto an existing copy keeps that copy's bytes. No file with a name that
// IsTemporaryReplacementName recognises may stay in the folder.
TEST_F(BackupTest, AFailedCopyLeavesAnEarlierCopyOfTheSameNameWhole) {
  const auto target = folder / "Copy.sbck";
  ASSERT_TRUE(backupDatabase(design, target, "", false).has_value());
  const std::string earlier = testing::readBytes(target);
  const auto text = folder / "notes.tvd";
  testing::writeBytes(text, "this is not a database, it is a long enough text file to look like one page");
  EXPECT_THROW(backupDatabase(text, target, "", false), std::runtime_error);
  EXPECT_EQ(testing::readBytes(target), earlier);
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    EXPECT_FALSE(tavrox::IsTemporaryReplacementName(entry.path().filename().string())) << entry.path();
  }
}

TEST_F(BackupTest, ACopyCutOffByAKilledRunIsClearedAndLongNamesWork) {
  // The longest name a folder takes, as a time-stamped backup name.
  const std::string stem(255 - std::string("_20240315_1430_3.538.sbck").size(), 'd');
  const auto destination = folder / (stem + ".tvd");
  const auto expected = folder / (stem + "_20240315_1430_3.538.sbck");
  ASSERT_EQ(expected.filename().string().size(), 255u);
  // What a copy killed half-way left: its temporary file and journal.
  const auto leftover = folder / tavrox::TemporaryReplacementName(0x5eedf00dcafe0003ull);
  testing::writeBytes(leftover, "half a copy");
  testing::writeBytes(leftover.string() + "-journal", "its journal");

  // The backup clears both leftovers, as the checks below show, and still writes its full-length
  // name.
  const auto written = backupDatabase(design, destination, "3.538", true, at(2024, 3, 15, 14, 30));
  ASSERT_EQ(written, expected);
  DesignDatabase copy;
  copy.open(expected);
  EXPECT_EQ(copy.setting("MapName"), std::optional<std::string>("Plant"));
  EXPECT_FALSE(std::filesystem::exists(leftover));
  EXPECT_FALSE(std::filesystem::exists(leftover.string() + "-journal"));
}

// The bytes SQLite's online backup writes into a new empty file, with the
// copy's settings: what backups of a design have always held.
std::string backupIntoAnEmptyFile(const std::filesystem::path& source, const std::filesystem::path& scratch) {
  // The scratch file is made empty, so SQLite opens it as a new database for the backup to fill.
  testing::writeBytes(scratch, "");
  {
    SQLite::Database from(source.string(), SQLite::OPEN_READONLY);
    SQLite::Database to(scratch.string(), SQLite::OPEN_READWRITE);
    to.exec("PRAGMA journal_mode=OFF");
    to.exec("PRAGMA synchronous=OFF");
    SQLite::Backup backup(to, "main", from, "main");
    // A step count of -1 copies every page in one step, so SQLITE_DONE is the only success.
    EXPECT_EQ(backup.executeStep(-1), SQLITE_DONE);
  }
  return testing::readBytes(scratch);
}

TEST_F(BackupTest, TheCopyIsTheFileABackupIntoAnEmptyFileMakes) {
  // Small pages, pages freed by a deletion, and a change still in the log
  // of a design in WAL mode.
  const auto smallPages = folder / "Small.tvd";
  {
    // 1024-byte pages and 2000 rows of 40 random bytes in hex, of which the deletion removes the
    // 666 with ModbusID divisible by 3, leave free pages in the file that the copy must match.
    SQLite::Database db(smallPages.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("PRAGMA page_size=1024");
    // The tables come from the design schema statements, so the recursive insert has a Modbus
    // table to fill.
    for (std::string_view statement : designSchemaStatements()) db.exec(std::string(statement));
    db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
            "INSERT INTO Modbus (ModbusID, RegisterName) SELECT i, hex(randomblob(40)) FROM n");
    db.exec("DELETE FROM Modbus WHERE ModbusID % 3 = 0");
  }
  const auto logged = folder / "Logged.tvd";
  std::filesystem::copy_file(design, logged);
  // The writer stays open until the end of the test and automatic checkpoints are off, so the
  // update stays in the -wal file and the copy must read it from the log.
  SQLite::Database writer(logged.string(), SQLite::OPEN_READWRITE);
  writer.exec("PRAGMA journal_mode=WAL");
  writer.exec("PRAGMA wal_autocheckpoint=0");
  writer.exec("UPDATE Settings SET Value = 'Logged' WHERE Field = 'MapName'");
  ASSERT_TRUE(std::filesystem::exists(logged.string() + "-wal"));

  // For each source, the copy must equal byte for byte the reference backup of the same source.
  // The size check comes first so that std::mismatch stays inside both strings.
  for (const auto& source : {design, smallPages, logged}) {
    SCOPED_TRACE(source.filename().string());
    const auto target = folder / "Copy.sbck";
    ASSERT_EQ(backupDatabase(source, target, "", false), target);
    const std::string copy = testing::readBytes(target);
    const std::string expected = backupIntoAnEmptyFile(source, folder / "Expected.sbck");
    ASSERT_EQ(copy.size(), expected.size());
    EXPECT_TRUE(copy == expected) << "the copies differ first at byte "
                                  << std::distance(copy.begin(), std::mismatch(copy.begin(), copy.end(),
                                                                               expected.begin()).first);
  }
}

// What another user of the folder does the moment the copy's temporary
// file is made: puts a design of theirs, or a hard link to root's own, under
// the temporary name, or in the temporary folder's place (test_user).
struct CopySwap {
  // The file the other user puts in place: their own design, or a hard link to root's.
  std::filesystem::path theirs;
  test_user::TemporarySwap swap;
  // The user and group as which the swap is tried.
  uid_t user;
  gid_t group;
  // The temporary name the hook saw, left empty if no temporary file was made.
  std::string temporaryName;
  // Whether the other user managed the swap.
  bool allowed = false;
};
// Set just before a backup and taken by the first call of the hook, so at most one swap happens
// per backup.
CopySwap* gCopySwap = nullptr;

// Runs after the replacement code makes its temporary file. It records that file's name and has
// the other user try the swap in the given folder.
void swapAtTheCopysTemporaryFile(int folder, const char* temporaryName, const char* /*fileName*/) {
  // std::exchange clears the pointer, so later temporary files, or backups with no swap set, pass
  // through untouched.
  CopySwap* swap = std::exchange(gCopySwap, nullptr);
  if (swap == nullptr) return;
  swap->temporaryName = temporaryName;
  swap->allowed =
      test_user::trySwapAsAnotherUser(folder, temporaryName, swap->theirs, swap->swap, swap->user, {swap->group});
}

TEST_F(BackupTest, TheCopyGoesOnlyIntoTheFileItMade) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  constexpr uid_t kMember = test_user::kOrdinaryUser;
  constexpr gid_t kTeam = 4322;
  // The test folder is made searchable by others, so the other user can reach the folders inside
  // it.
  ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
  const auto makeFolder = [&](const char* name, gid_t group, mode_t mode) {
    const auto made = folder / name;
    std::filesystem::create_directory(made);
    EXPECT_EQ(::chown(made.c_str(), 0, group), 0);
    EXPECT_EQ(::chmod(made.c_str(), mode), 0);
    return made;
  };
  // team is owned by root with group kTeam, setgid and group-writable, so members may add files.
  // open may be written by anyone. elsewhere is root's alone and holds root's own design, which a
  // link in open can reach.
  const auto team = makeFolder("team", kTeam, 02775);
  const auto open = makeFolder("open", 0, 0777);
  const auto elsewhere = makeFolder("elsewhere", 0, 0700);
  using test_user::TemporarySwap;
  struct Case {
    const char* label;
    std::filesystem::path folder;
    TemporarySwap swap;
  };
  const Case cases[] = {
      {"a member's design renamed over the temporary name in a team's folder", team, TemporarySwap::OverTheName},
      {"the temporary folder swapped for a member's holding their design", team, TemporarySwap::FolderSwapped},
      {"a link to root's own design renamed over the temporary name", open, TemporarySwap::OverTheName},
      {"the temporary folder swapped for one holding a link to root's own design", open,
       TemporarySwap::FolderSwapped},
  };
  // The hook stays installed for every backup in the loop and is removed after it.
  tavrox::replacement_testing::SetAfterTemporaryMade(swapAtTheCopysTemporaryFile);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The member's design beside the copy, or a hard link another user put
    // there to root's own (root may link whatever fs.protected_hardlinks says).
    const bool rootsFile = c.folder == open;
    const auto theirs = c.folder / "Theirs.tvd";
    // For the open folder the real file sits in elsewhere and Theirs.tvd becomes a hard link to
    // it. For the team folder Theirs.tvd is the member's own file.
    const auto original = rootsFile ? elsewhere / "Secret.tvd" : theirs;
    std::filesystem::copy_file(design, original);
    {
      DesignDatabase database;
      database.open(original);
      database.setSetting("MapName", "Theirs");
    }
    // Root's file stays root's and the member's goes to kMember and kTeam. Both are set to mode
    // 0600.
    ASSERT_EQ(::chown(original.c_str(), rootsFile ? 0 : kMember, rootsFile ? 0 : kTeam), 0);
    ASSERT_EQ(::chmod(original.c_str(), 0600), 0);
    if (rootsFile) {
      ASSERT_EQ(::link(original.c_str(), theirs.c_str()), 0);
    }
    const std::string theirBytes = testing::readBytes(original);
    // The inode, owner and mode read here must still hold afterwards, wherever the file now lies.
    struct stat before {};
    ASSERT_EQ(::stat(original.c_str(), &before), 0);

    CopySwap swap{theirs, c.swap, kMember, kTeam, {}, false};
    gCopySwap = &swap;
    // The backup runs as root, and the hook fires when its temporary file appears.
    const auto written = backupDatabase(design, c.folder / "Plant.tvd", "3.538", true, at(2024, 3, 15, 14, 30));
    ASSERT_FALSE(swap.temporaryName.empty()) << "no temporary file was made";
    // Renaming over the temporary name is expected to be refused, and swapping the whole folder to
    // succeed. In both cases the copy must still reach its stamped name with the design's own
    // contents.
    EXPECT_EQ(swap.allowed, c.swap == TemporarySwap::FolderSwapped);

    // The copy is the design's, and theirs is as they left it, where they put it.
    ASSERT_EQ(written, c.folder / "Plant_20240315_1430_3.538.sbck");
    {
      DesignDatabase copy;
      copy.open(*written);
      EXPECT_EQ(copy.setting("MapName"), std::optional<std::string>("Plant"));
    }
    // After an allowed swap, their file is found where swappedFile says the swap left it;
    // otherwise it is still Theirs.tvd. lstat reads the entry itself, without following a symbolic
    // link.
    const auto now = swap.allowed ? test_user::swappedFile(c.folder, swap.temporaryName, c.swap) : theirs;
    struct stat after {};
    ASSERT_EQ(::lstat(now.c_str(), &after), 0);
    // The same inode, owner, mode and bytes show that the copy neither wrote into their file nor
    // replaced it.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_mode & 07777, 0600u);
    EXPECT_EQ(testing::readBytes(now), theirBytes);
    // Each case starts with its folder empty and root's file removed.
    for (const auto& entry : std::filesystem::directory_iterator(c.folder)) std::filesystem::remove_all(entry);
    std::filesystem::remove(original);
  }
  tavrox::replacement_testing::SetAfterTemporaryMade(nullptr);
}

// Relative names that look like SQLite URIs still name plain files.
TEST_F(BackupTest, NamesBeginningWithFileAreFilesNotUris) {
  // The working folder is changed so that the relative names resolve inside the test folder. It is
  // restored before the checks.
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  // Both names have the shape of SQLite URIs with query parameters; as plain file names they must
  // make files of exactly these names.
  const std::filesystem::path design2 = "file:North.tvd?mode=memory";
  const std::filesystem::path copy = "file:Copy.tvd?vfs=none";
  std::optional<std::filesystem::path> written;
  {
    DesignDatabase database;
    EXPECT_NO_THROW(database.create(design2, {"3.538", "TavroCG2", "North"}));
    EXPECT_NO_THROW(written = backupDatabase(design2, copy, "", false));
  }
  std::filesystem::current_path(previous);
  EXPECT_TRUE(std::filesystem::is_regular_file(folder / design2.string()));
  EXPECT_TRUE(std::filesystem::is_regular_file(folder / copy.string()));
  EXPECT_EQ(written, copy);
  DesignDatabase reopened;
  reopened.open(folder / copy.string());
  EXPECT_EQ(reopened.setting("MapName"), std::optional<std::string>("North"));
}

TEST(RecentFiles, RoundTripThroughTheSettingsFile) {
  TempFolder folder;
  SettingsFile settings(folder / "Tolvane.INI");
  // Loading appends what it reads after the entries already in the vector, and paths with spaces
  // or non-ASCII letters come back unchanged.
  saveRecentFiles(settings, {"/a.tvd", "/b c.tvd", "/ä.tvd"});

  std::vector<std::string> loaded{"/kept.tvd"};
  loadRecentFiles(SettingsFile(settings.path()), loaded);
  EXPECT_EQ(loaded, (std::vector<std::string>{"/kept.tvd", "/a.tvd", "/b c.tvd", "/ä.tvd"}));

  // Saving an empty list removes the Recent Files section altogether.
  saveRecentFiles(settings, {});
  EXPECT_FALSE(SettingsFile(settings.path()).sectionExists("Recent Files"));
}

TEST(RecentFiles, LoadingSkipsGapsAndReadsFourAtMost) {
  TempFolder folder;
  // The missing H1 and the empty H3 are skipped, and H4 lies beyond the four keys that are read.
  testing::writeBytes(folder / "t.ini", "[Recent Files]\nH0=/zero.tvd\nH2=/two.tvd\nH3=\nH4=/four.tvd\n");
  std::vector<std::string> loaded;
  loadRecentFiles(SettingsFile(folder / "t.ini"), loaded);
  EXPECT_EQ(loaded, (std::vector<std::string>{"/zero.tvd", "/two.tvd"}));
}

TEST(RecentFiles, AddingMovesToTheTopAndKeepsFour) {
  std::vector<std::string> list{"/a", "/b", "/c", "/d"};
  // An entry already in the list moves to the front, and a new one goes in front while the last
  // one drops off, so four remain.
  addRecentFile(list, "/c");
  EXPECT_EQ(list, (std::vector<std::string>{"/c", "/a", "/b", "/d"}));
  addRecentFile(list, "/e");
  EXPECT_EQ(list, (std::vector<std::string>{"/e", "/c", "/a", "/b"}));
  addRecentFile(list, "/E");  // paths compare exactly
  EXPECT_EQ(list.front(), "/E");
  EXPECT_EQ(list.size(), 4u);
}

}  // namespace
}  // namespace tolvane
