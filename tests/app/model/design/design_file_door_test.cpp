// The design's files are opened through one door for the life of every
// connection: what another user leaves or plants beside a design in a
// folder everyone may write to, a link, or something that is not a file
// under a journal's, log's or index's name is never taken, at any
// transaction, and is refused in words.
#include "app/model/design/design_file_door.h"

#include <fcntl.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include "app/model/design/backup.h"
#include "app/model/design/design_database.h"
#include "app/model/design/design_failure.h"
#include "app/model/design/design_open.h"
#include "common/guarded_open.h"
#include "tests/app/model/design/killed_writers_journal.h"
#include "tests/support/as_another_user.h"
#include "tests/support/hard_link.h"
#include "tests/support/temp_folder.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;

constexpr uid_t kOther = test_user::kOrdinaryUser;

// The design's MapName as the file alone holds it: read from a copy of its
// bytes, so that nothing beside it is taken in.
std::string mapNameIn(const fs::path& file) {
  TempFolder look;
  writeBytes(look / "look.tvd", readBytes(file));
  SQLite::Database db((look / "look.tvd").string(), SQLite::OPEN_READONLY);
  return db.execAndGet("SELECT Value FROM Settings WHERE Field = 'MapName'").getString();
}

class DesignFileDoorTest : public ::testing::Test {
 protected:
  TempFolder folder;
  fs::path shared = folder / "shared";
  fs::path design = shared / "Plant.tvd";
  DesignDatabase database;

  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    // Other users reach the shared folder, not what else is in this one.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0711), 0);
    fs::create_directory(shared);
    database.create(design, {"3.538", "TavroCG2", "Plant map"});
    // Enough groups that a change spills out of a small cache, as a
    // journal a killed writer left does.
    database.inTransaction([&] {
      for (int i = 0; i < 200; ++i) database.insertGroup({0, "Group " + std::to_string(i), 7000 + 10 * i, 1, false});
    });
    database.close();
  }

  void TearDown() override {
    database.close();
    ::chmod(shared.c_str(), 0700);
  }

  fs::path hotJournalSettingEvil() { return testing::killedWritersJournalSettingEvil(design, folder.path(), kOther); }

  void shareFolder(mode_t mode) { ASSERT_EQ(::chmod(shared.c_str(), mode), 0); }
};

// A connection held for hours meets what another user left meanwhile: the
// door judges every journal SQLite opens, not only the one at the open.
TEST_F(DesignFileDoorTest, AJournalLeftWhileTheDesignIsOpenIsNeverTaken) {
  shareFolder(01777);
  database.open(design);
  ASSERT_EQ(database.setting("MapName"), "Plant map");
  const std::string before = readBytes(design);
  const fs::path journal = design.string() + "-journal";
  fs::rename(hotJournalSettingEvil(), journal);
  const std::string journalBefore = readBytes(journal);

  // The user goes to another group.
  try {
    (void)database.groups();
    FAIL() << "another user's journal was taken";
  } catch (const SQLite::Exception& error) {
    EXPECT_EQ(failureMessage(error, kGroupShowFailureTexts),
              "The file " + journal.string() + " beside the design belongs to the user nobody (uid 65534), "
              "another user of the shared folder " +
                  shared.string() + ".\nThe design is left as it is; the group could not be shown.");
  }
  // A change is refused the same way.
  try {
    database.setSetting("MapName", "Renamed");
    FAIL() << "another user's journal was taken";
  } catch (const SQLite::Exception& error) {
    EXPECT_EQ(failureLine(error), "The file " + journal.string() +
                                      " beside the design belongs to the user nobody (uid 65534), "
                                      "another user of the shared folder " +
                                      shared.string() + ". The design is left as it is; the change was not made.");
  }
  EXPECT_EQ(readBytes(design), before);
  EXPECT_EQ(readBytes(journal), journalBefore);

  // Once it is gone, the same connection goes on.
  fs::remove(journal);
  EXPECT_EQ(database.setting("MapName"), "Plant map");
  EXPECT_EQ(database.groups().size(), 200u);
}

// A journal put beside the design after SQLite opened it, before the open's
// first reads of groups and registers: the open fails in the words of a
// refusal at the open, not as a design that is no design.
TEST_F(DesignFileDoorTest, AJournalLeftBetweenTheOpenAndItsFirstReadsIsToldAsAtTheOpen) {
  shareFolder(01777);
  const std::string before = readBytes(design);
  const fs::path journal = design.string() + "-journal";
  const fs::path planted = hotJournalSettingEvil();
  DesignState state;
  state.firmwareVersion = "3.300";
  // The catalogue reload comes between the open's first read (the target)
  // and its reads of the groups.
  const CatalogueReload plantOnReload = [&](const std::string&, const std::string&) { fs::rename(planted, journal); };
  const OpenOutcome outcome = openDesign(state, database, design, false, plantOnReload);
  EXPECT_EQ(outcome.status, OpenOutcome::Status::Refused);
  EXPECT_EQ(outcome.message, "The design " + design.string() + " is not opened:\nthe file " + journal.string() +
                                 " beside it belongs to the user nobody (uid 65534), "
                                 "another user of the shared folder " + shared.string() +
                                 ".\nOpening the design would take that file into it; the design is left as it is.");
  EXPECT_FALSE(database.isOpen());
  EXPECT_EQ(readBytes(design), before);
  EXPECT_TRUE(fs::exists(journal));
}

// Another user's program plants the journal the moment the design is
// opened (after anything a check by name could have looked at): whenever
// it lands, the door never takes it.
TEST_F(DesignFileDoorTest, AJournalPlantedTheMomentTheDesignIsOpenedIsNeverTaken) {
  shareFolder(01777);
  const fs::path journal = design.string() + "-journal";
  for (int round = 0; round < 5; ++round) {
    const fs::path planted = shared / ".planted";
    fs::rename(hotJournalSettingEvil(), planted);
    // Read before the watch: any open of the design sets the planter off.
    const std::string before = readBytes(design);
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, design.c_str(), IN_OPEN), 0);
    const pid_t planter = ::fork();
    if (planter == 0) {
      if (::setgid(kOther) != 0 || ::setuid(kOther) != 0) ::_exit(2);
      pollfd ready{watch, POLLIN, 0};
      if (::poll(&ready, 1, 5000) != 1) ::_exit(3);
      ::_exit(::rename(planted.c_str(), journal.c_str()) == 0 ? 0 : 4);
    }
    ::close(watch);
    std::string refusal;
    try {
      database.open(design);
      int status = 0;
      ASSERT_EQ(::waitpid(planter, &status, 0), planter);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the journal was not planted";
      (void)database.setting("MapName");
      FAIL() << "the planted journal was taken (round " << round << ")";
    } catch (const DesignFileError& error) {
      EXPECT_EQ(error.kind(), DesignFileError::Kind::ForeignJournal) << error.what();
      refusal = error.what();
    } catch (const SQLite::Exception& error) {
      refusal = failureMessage(error);
    }
    int status = 0;
    ::waitpid(planter, &status, 0);
    database.close();
    EXPECT_NE(refusal.find(journal.string() + " beside "), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("belongs to the user nobody (uid 65534), "
                           "another user of the shared folder"), std::string::npos) << refusal;
    EXPECT_EQ(readBytes(design), before) << "round " << round;
    EXPECT_EQ(mapNameIn(design), "Plant map") << "round " << round;
    EXPECT_TRUE(fs::exists(journal)) << "round " << round;
    fs::remove(journal);
  }
}

// What stands under a journal's, log's or index's name and is no regular
// file of a trusted user is refused in words, whoever owns it, and never
// holds the program: nothing of it or the design is changed.
TEST_F(DesignFileDoorTest, WhatCannotBeTheDesignsJournalLogOrIndexIsRefusedInWords) {
  struct Case {
    const char* label;
    const char* tail;
    mode_t folderMode;
    std::function<void(const fs::path&)> make;
    uid_t owner;
    const char* refusal;  // after "the file <name> beside it "
    bool wal = false;
  };
  const auto fifo = [](const fs::path& name) { ASSERT_EQ(::mkfifo(name.c_str(), 0666), 0); };
  const auto file = [](const fs::path& name) { writeBytes(name, std::string(4096, '\x5a')); };
  const auto folderUnder = [](const fs::path& name) { fs::create_directory(name); };
  const auto device = [](const fs::path& name) { ASSERT_EQ(::mknod(name.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0); };
  const Case cases[] = {
      {"the design owner's FIFO as its journal", "-journal", 01777, fifo, 0, "is not an ordinary file"},
      {"a group member's FIFO as its journal in a team folder", "-journal", 02775, fifo, kOther,
       "is not an ordinary file"},
      {"a FIFO as its log", "-wal", 01777, fifo, 0, "is not an ordinary file"},
      {"a folder as its journal", "-journal", 0777, folderUnder, 0, "is not an ordinary file"},
      {"a device as its journal", "-journal", 01777, device, 0, "is not an ordinary file"},
      {"a link as its journal", "-journal", 01777, nullptr, 0, "is a link"},
      {"another user's log", "-wal", 0777, file, kOther,
       "belongs to the user nobody (uid 65534), another user of the shared folder @"},
      {"another user's index beside a design in WAL mode", "-shm", 01777, file, kOther,
       "belongs to the user nobody (uid 65534), another user of the shared folder @", true},
      {"a FIFO as the index of a design in WAL mode", "-shm", 01777, fifo, 0, "is not an ordinary file", true},
  };
  const fs::path mine = folder / "mine";
  writeBytes(mine, "mine");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    {
      SQLite::Database db(design.string(), SQLite::OPEN_READWRITE);
      db.exec(c.wal ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE");
    }
    const fs::path entry = design.string() + c.tail;
    if (c.make) {
      c.make(entry);
    } else {
      fs::create_symlink(mine, entry);
    }
    ASSERT_EQ(::lchown(entry.c_str(), c.owner, c.owner), 0);
    shareFolder(c.folderMode);
    const std::string before = readBytes(design);
    struct stat entryBefore {};
    ASSERT_EQ(::lstat(entry.c_str(), &entryBefore), 0);

    try {
      database.open(design);
      FAIL() << "opened";
    } catch (const DesignFileError& error) {
      EXPECT_EQ(error.kind(), DesignFileError::Kind::ForeignJournal);
      std::string refusal = c.refusal;
      if (const auto at = refusal.find('@'); at != std::string::npos) refusal.replace(at, 1, shared.string());
      EXPECT_EQ(std::string(error.what()), "The design " + design.string() + " is not opened:\nthe file " +
                                               entry.string() + " beside it " + refusal +
                                               ".\nOpening the design would take that file into it; the design "
                                               "is left as it is.");
    }
    EXPECT_FALSE(database.isOpen());
    EXPECT_EQ(readBytes(design), before);
    struct stat entryAfter {};
    ASSERT_EQ(::lstat(entry.c_str(), &entryAfter), 0);
    EXPECT_EQ(entryAfter.st_ino, entryBefore.st_ino);
    EXPECT_EQ(entryAfter.st_uid, entryBefore.st_uid);
    EXPECT_EQ(entryAfter.st_size, entryBefore.st_size);
    EXPECT_EQ(entryAfter.st_mode, entryBefore.st_mode);
    if (S_ISREG(entryBefore.st_mode)) {
      EXPECT_EQ(readBytes(entry), std::string(4096, '\x5a'));
    }
    EXPECT_EQ(readBytes(mine), "mine");
    ::chmod(shared.c_str(), 0700);
    fs::remove_all(entry);
    for (const char* tail : {"-wal", "-shm"}) fs::remove(design.string() + tail);
  }
}

// SQLite removes a log it finds beside an empty database by name: another
// user's is left where it is, and the design is not made.
TEST_F(DesignFileDoorTest, ANewDesignBesideAnotherUsersLogLeavesTheLogAsItIs) {
  const fs::path fresh = shared / "Fresh.tvd";
  const fs::path log = fresh.string() + "-wal";
  writeBytes(log, "their log");
  ASSERT_EQ(::chown(log.c_str(), kOther, kOther), 0);
  shareFolder(01777);
  try {
    database.create(fresh, {"3.538", "TavroCG2", "Fresh map"});
    FAIL() << "created beside another user's log";
  } catch (const DesignFileError& error) {
    EXPECT_EQ(error.kind(), DesignFileError::Kind::ForeignJournal);
    EXPECT_EQ(std::string(error.what()), "The design " + fresh.string() + " is not created:\nthe file " +
                                             log.string() + " beside it belongs to the user nobody (uid 65534), "
                                                            "another user of the shared folder " +
                                             shared.string() +
                                             ".\nOpening the design would take that file into it; the design is left "
                                             "as it is.");
  }
  EXPECT_EQ(readBytes(log), "their log");
  EXPECT_FALSE(fs::exists(fresh));
}

// The design's own files in a shared folder still serve: its journal, and
// in WAL mode its log and index, made by the one who opens it.
TEST_F(DesignFileDoorTest, TheDesignsOwnJournalLogAndIndexServe) {
  shareFolder(01777);
  for (const char* mode : {"DELETE", "WAL"}) {
    SCOPED_TRACE(mode);
    {
      SQLite::Database db(design.string(), SQLite::OPEN_READWRITE);
      db.exec(std::string("PRAGMA journal_mode=") + mode);
    }
    database.open(design);
    database.setSetting("MapName", std::string("Renamed ") + mode);
    EXPECT_EQ(database.setting("MapName"), std::string("Renamed ") + mode);
    database.close();
    EXPECT_EQ(mapNameIn(design), std::string("Renamed ") + mode);
  }
}

// SQLite keeps the journal beside the file a link leads to: that is the one
// the door judges.
TEST_F(DesignFileDoorTest, AJournalBesideTheFileALinkedDesignLeadsToIsJudged) {
  const fs::path link = folder / "Linked.tvd";
  fs::create_symlink(design, link);
  const fs::path journal = design.string() + "-journal";
  fs::rename(hotJournalSettingEvil(), journal);
  shareFolder(01777);
  const std::string before = readBytes(design);
  try {
    database.open(link);
    FAIL() << "the journal beside the linked design was taken";
  } catch (const DesignFileError& error) {
    EXPECT_EQ(error.kind(), DesignFileError::Kind::ForeignJournal);
    EXPECT_EQ(std::string(error.what()),
              "The design " + link.string() + " is not opened:\nthe file " + journal.string() +
                  " beside it belongs to the user nobody (uid 65534), "
                  "another user of the shared folder " + shared.string() +
                  ".\nOpening the design would take that file into it; the design is left as it is.");
  }
  EXPECT_EQ(readBytes(design), before);
  EXPECT_EQ(mapNameIn(design), "Plant map");
  EXPECT_TRUE(fs::exists(journal));
}

// Another user's link in a folder everyone may write to is not followed to
// a design, as the system itself would not follow it there.
TEST_F(DesignFileDoorTest, ADesignReachedThroughAnotherUsersLinkIsRefused) {
  const fs::path privateFolder = folder / "private";
  fs::create_directory(privateFolder);
  const fs::path mine = privateFolder / "mine.tvd";
  fs::rename(design, mine);
  ASSERT_EQ(::chmod(privateFolder.c_str(), 0700), 0);
  for (const mode_t mode : {mode_t{01777}, mode_t{0777}}) {
    SCOPED_TRACE(mode);
    const fs::path link = shared / "Design.tvd";
    fs::create_symlink(mine, link);
    ASSERT_EQ(::lchown(link.c_str(), kOther, kOther), 0);
    shareFolder(mode);
    const std::string before = readBytes(mine);
    try {
      database.open(link);
      FAIL() << "another user's link was followed";
    } catch (const DesignFileError& error) {
      EXPECT_EQ(error.kind(), DesignFileError::Kind::Refused);
      EXPECT_EQ(std::string(error.what()), "The design " + link.string() + " is not opened:\nthe link " +
                                               link.string() + " belongs to another user of the shared folder " +
                                               shared.string() +
                                               ", so it is not followed.\nWhat it leads to is left as it is.");
    }
    EXPECT_EQ(readBytes(mine), before);
    ::chmod(shared.c_str(), 0700);
    fs::remove(link);
  }
}

// Another user's program that renames the backup's temporary file (its
// folder) away the moment it is made and puts a link under its name (a
// folder everyone may write to, without the sticky bit) never leads the
// copy into the file the link names.
TEST_F(DesignFileDoorTest, ALinkSwappedInForTheBackupsTemporaryFileIsNeverWrittenThrough) {
  const fs::path privateFolder = folder / "private";
  fs::create_directory(privateFolder);
  const fs::path secret = privateFolder / "secret.db";
  {
    SQLite::Database db(secret.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("CREATE TABLE Secrets (Value TEXT)");
    db.exec("INSERT INTO Secrets VALUES ('root''s own database, not to be touched')");
  }
  const std::string secretBytes = readBytes(secret);
  ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
  ASSERT_EQ(::chmod(privateFolder.c_str(), 0700), 0);
  const fs::path backups = folder / "backups";
  fs::create_directory(backups);
  ASSERT_EQ(::chmod(backups.c_str(), 0777), 0);

  const int watch = ::inotify_init1(IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, backups.c_str(), IN_CREATE), 0);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t swapper = ::fork();
  if (swapper == 0) {
    if (::setgid(kOther) != 0 || ::setuid(kOther) != 0) ::_exit(2);
    (void)::write(ready[1], "x", 1);
    alignas(inotify_event) char events[4096];
    int stolen = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
      pollfd event{watch, POLLIN, 0};
      if (::poll(&event, 1, 2000) != 1) break;
      const ssize_t size = ::read(watch, events, sizeof events);
      for (ssize_t at = 0; at < size;) {
        const auto* created = reinterpret_cast<const inotify_event*>(events + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + created->len);
        const std::string name = created->len > 0 ? created->name : "";
        if (name.rfind(".tolvane-", 0) != 0 || name.size() < 4 || name.substr(name.size() - 4) != ".tmp") continue;
        const fs::path temporary = backups / name;
        const fs::path away = backups / ("stolen-" + std::to_string(stolen++));
        if (::rename(temporary.c_str(), away.c_str()) == 0) (void)::symlink(secret.c_str(), temporary.c_str());
      }
    }
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);
  int written = 0;
  for (int round = 0; round < 30; ++round) {
    try {
      (void)backupDatabase(design, backups / ("Plant-" + std::to_string(round) + ".tvd"), "3.538", false);
      ++written;
    } catch (const std::exception& refused) {
      // Refused in words; what the words are is the backup's.
    }
    EXPECT_EQ(readBytes(secret), secretBytes) << "round " << round;
  }
  ::kill(swapper, SIGTERM);
  ::waitpid(swapper, nullptr, 0);
  ::close(watch);
  struct stat status {};
  ASSERT_EQ(::stat(secret.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  EXPECT_EQ(readBytes(secret), secretBytes);
  RecordProperty("backups written while their temporary files were swapped", written);
}

// The door's result for one statement on `file` through a bare SQLite
// connection: 0 when it ran, else 1 + the kind of the door's refusal, or
// 99 for a failure the door did not refuse.
int doorOutcome(const fs::path& file, int openFlags, const char* statement, const char* door = designFileDoor()) {
  sqlite3* db = nullptr;
  int result = sqlite3_open_v2(file.c_str(), &db, openFlags, door);
  if (result == SQLITE_OK) result = sqlite3_exec(db, statement, nullptr, nullptr, nullptr);
  sqlite3_close_v2(db);
  if (result == SQLITE_OK) return 0;
  const std::optional<DoorRefusal> refusal = takeDoorRefusal();
  return refusal ? 1 + static_cast<int>(refusal->kind) : 99;
}

int refusedAs(DoorRefusal::Kind kind) { return 1 + static_cast<int>(kind); }

// The program's entry registers the door before any design is opened:
// SQLite then finds both names, and every open through them is judged.
TEST(DesignFileDoorRegistration, TheProgramStartCallRegistersTheDoor) {
  registerDesignFileDoor();
  EXPECT_NE(sqlite3_vfs_find("tolvane-design"), nullptr);
  registerDesignFileDoor();  // again: nothing more
  TempFolder folder;
  const fs::path fifo = folder / "Pipe.tvd";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  sqlite3* db = nullptr;
  int result = sqlite3_open_v2(fifo.c_str(), &db, SQLITE_OPEN_READONLY, "tolvane-design");
  if (result == SQLITE_OK) result = sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
  sqlite3_close_v2(db);
  EXPECT_EQ(result, SQLITE_CANTOPEN);
  const std::optional<DoorRefusal> refusal = takeDoorRefusal();
  ASSERT_TRUE(refusal.has_value());
  EXPECT_EQ(refusal->kind, DoorRefusal::Kind::NotAFile);
}

// A FIFO or device under the design's or its journal's name is refused
// without being opened at all: a watch on it sees no open.
TEST_F(DesignFileDoorTest, AFifoOrDeviceUnderTheDesignsOrItsJournalsNameIsNeverOpened) {
  const fs::path fresh = shared / "Fresh.tvd";
  const fs::path journal = design.string() + "-journal";
  const auto fifo = [](const fs::path& name) { ASSERT_EQ(::mkfifo(name.c_str(), 0666), 0); };
  const auto device = [](const fs::path& name) { ASSERT_EQ(::mknod(name.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0); };
  struct Case {
    const char* label;
    fs::path entry;
    std::function<void(const fs::path&)> make;
    fs::path opened;
    int flags;
    const char* statement;
  };
  const Case cases[] = {
      {"a FIFO as the design", fresh, fifo, fresh, SQLITE_OPEN_READONLY, "PRAGMA schema_version"},
      {"a device as the design", fresh, device, fresh, SQLITE_OPEN_READWRITE, "PRAGMA schema_version"},
      {"a device as its journal", journal, device, design, SQLITE_OPEN_READWRITE,
       "UPDATE Settings SET Value = 'x' WHERE Field = 'MapName'"},
      {"a FIFO as its journal", journal, fifo, design, SQLITE_OPEN_READWRITE,
       "UPDATE Settings SET Value = 'x' WHERE Field = 'MapName'"},
  };
  shareFolder(01777);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    c.make(c.entry);
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, c.entry.c_str(), IN_OPEN), 0);
    EXPECT_EQ(doorOutcome(c.opened, c.flags, c.statement), refusedAs(DoorRefusal::Kind::NotAFile));
    alignas(inotify_event) char events[4096];
    EXPECT_EQ(::read(watch, events, sizeof events), -1) << c.entry << " was opened";
    ::close(watch);
    fs::remove(c.entry);
  }
  EXPECT_EQ(mapNameIn(design), "Plant map");
}

// What another user's program may put under the design's or its journal's
// name between the door's look and its open: a link is not followed by the
// open, and a FIFO never holds it.
struct DoorSwap {
  fs::path name;
  std::function<void(const fs::path&)> put;
};
DoorSwap* gDoorSwap = nullptr;

void swapBetweenTheDoorsLookAndOpen(int /*folder*/, const char* name) {
  if (gDoorSwap == nullptr || gDoorSwap->name.filename() != name) return;
  DoorSwap* swap = std::exchange(gDoorSwap, nullptr);  // once
  fs::remove(swap->name);
  swap->put(swap->name);
}

TEST_F(DesignFileDoorTest, WhatIsSwappedInBetweenTheDoorsLookAndOpenIsNeverTaken) {
  const fs::path privateFolder = folder / "private";
  fs::create_directory(privateFolder);
  const fs::path secret = privateFolder / "secret.tvd";
  fs::copy_file(design, secret);
  ASSERT_EQ(::chmod(privateFolder.c_str(), 0700), 0);
  const std::string secretBytes = readBytes(secret);
  const std::string designBytes = readBytes(design);
  const fs::path journal = design.string() + "-journal";
  const auto fifo = [](const fs::path& name) { ASSERT_EQ(::mkfifo(name.c_str(), 0666), 0); };
  const auto link = [&](const fs::path& name) { fs::create_symlink(secret, name); };
  const auto linkToNew = [&](const fs::path& name) { fs::create_symlink(privateFolder / "journal", name); };
  const std::string change = "UPDATE Settings SET Value = 'Swapped' WHERE Field = 'MapName'";
  struct Case {
    const char* label;
    fs::path name;
    std::function<void(const fs::path&)> put;
    int flags;
    std::string statement;
    DoorRefusal::Kind refusal;
  };
  const Case cases[] = {
      {"a link for the design", design, link, SQLITE_OPEN_READWRITE, change, DoorRefusal::Kind::Link},
      {"a FIFO for the design, read", design, fifo, SQLITE_OPEN_READONLY, "PRAGMA schema_version",
       DoorRefusal::Kind::NotAFile},
      {"a link for the journal as it is made", journal, link, SQLITE_OPEN_READWRITE, change,
       DoorRefusal::Kind::Link},
      {"a link to nothing yet for the journal", journal, linkToNew, SQLITE_OPEN_READWRITE, change,
       DoorRefusal::Kind::Link},
  };
  shareFolder(01777);
  tavrox::guard_testing::SetBetweenLookAndOpen(swapBetweenTheDoorsLookAndOpen);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const fs::path kept = shared / "kept.tvd";
    fs::copy_file(design, kept);
    DoorSwap swap{c.name, c.put};
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      gDoorSwap = &swap;
      const int outcome = doorOutcome(design, c.flags, c.statement.c_str());
      ::_exit(gDoorSwap != nullptr ? 100 : outcome);
    }
    // Bounds only a hang: an open that cannot wait ends at once.
    const int ended = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    pollfd done{ended, POLLIN, 0};
    const bool held = ended >= 0 && ::poll(&done, 1, 60000) != 1;
    if (held) ::kill(child, SIGKILL);
    if (ended >= 0) ::close(ended);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_FALSE(held) << "the door waited on what was swapped in";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), refusedAs(c.refusal));
    EXPECT_EQ(readBytes(secret), secretBytes);
    EXPECT_FALSE(fs::exists(privateFolder / "journal"));
    fs::remove(c.name);
    fs::rename(kept, design);
    EXPECT_EQ(readBytes(design), designBytes);
  }
  tavrox::guard_testing::SetBetweenLookAndOpen(nullptr);
}

// SQLite removes a journal by name. Whose journal it may remove beside a
// design is decided by the design's own file under its name: a link there,
// another user's in a folder everyone may write to, is not followed to
// make its target's owner trusted.
TEST_F(DesignFileDoorTest, AJournalBesideALinkUnderTheDesignsNameIsJudgedWithoutTheLinksTarget) {
  const fs::path theirs = shared / "Theirs.tvd";
  writeBytes(theirs, "their design");
  ASSERT_EQ(::chown(theirs.c_str(), kOther, kOther), 0);
  const fs::path linked = shared / "Linked.tvd";
  fs::create_symlink(theirs, linked);
  const fs::path journal = linked.string() + "-journal";
  writeBytes(journal, "their journal");
  ASSERT_EQ(::chown(journal.c_str(), kOther, kOther), 0);
  shareFolder(01777);
  registerDesignFileDoor();
  sqlite3_vfs* door = sqlite3_vfs_find(designFileDoor());
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->xDelete(door, journal.c_str(), 0), SQLITE_IOERR_DELETE);
  const std::optional<DoorRefusal> refusal = takeDoorRefusal();
  ASSERT_TRUE(refusal.has_value());
  EXPECT_EQ(refusal->kind, DoorRefusal::Kind::ForeignFile);
  EXPECT_EQ(readBytes(journal), "their journal");
  // Beside their design under its own name, their journal is theirs to
  // keep or the design's to roll back: it is removed.
  const fs::path own = theirs.string() + "-journal";
  fs::rename(journal, own);
  EXPECT_EQ(door->xDelete(door, own.c_str(), 0), SQLITE_OK);
  EXPECT_FALSE(fs::exists(own));
}

// Where the system lets anyone give another name to a file he may not
// read, a team's member (or anyone, in a folder everyone may write to) may
// put another name of root's private design under the name of the design a
// root job opens, or another name of a file of root's beside it as its
// journal, log or index, or under the name of a file the program made for
// itself. The owner is root's, so only the other name tells it. Outside
// such folders a design with other names opens.
TEST_F(DesignFileDoorTest, AFileWithAnotherNameUnderTheDesignsOrItsFilesNamesIsRefusedInWords) {
  constexpr gid_t kTeam = 4322;
  const fs::path privateFolder = folder / "private";
  fs::create_directory(privateFolder);
  ASSERT_EQ(::chmod(privateFolder.c_str(), 0711), 0);  // the way to its files is open, not the files
  const fs::path secret = privateFolder / "secret.tvd";
  fs::copy_file(design, secret);
  {
    SQLite::Database db(secret.string(), SQLite::OPEN_READWRITE);
    db.exec("UPDATE Settings SET Value = 'Root''s private map' WHERE Field = 'MapName'");
  }
  ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
  const fs::path pages = privateFolder / "pages";
  writeBytes(pages, std::string(4096, '\x5a'));
  ASSERT_EQ(::chmod(pages.c_str(), 0600), 0);
  const std::string secretBytes = readBytes(secret);
  const std::string designBytes = readBytes(design);
  const fs::path kept = folder / "kept.tvd";

  struct Case {
    const char* label;
    const char* tail;  // after the design's name; empty for the design itself
    bool wal;
  };
  const Case cases[] = {
      {"the design", "", false},
      {"its journal", "-journal", false},
      {"its log", "-wal", true},
      {"its index", "-shm", true},
  };
  int plantedByTheUser = 0;
  for (const mode_t folderMode : {mode_t{02775}, mode_t{01777}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.label) + (folderMode == 02775 ? " in a team's folder" : " in a sticky folder"));
      {
        SQLite::Database db(design.string(), SQLite::OPEN_READWRITE);
        db.exec(c.wal ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE");
      }
      const std::string before = readBytes(design);
      const fs::path entry = design.string() + c.tail;
      const bool isDesign = *c.tail == '\0';
      if (isDesign) fs::rename(design, kept);  // a member may rename anything in a team's folder
      ASSERT_EQ(::chown(shared.c_str(), 0, kTeam), 0);
      shareFolder(folderMode);
      if (test_user::plantHardLink(isDesign ? secret : pages, entry, kOther, {kTeam}) ==
          test_user::PlantedBy::TheUser) {
        ++plantedByTheUser;
      }
      struct stat entryBefore {};
      ASSERT_EQ(::lstat(entry.c_str(), &entryBefore), 0);

      try {
        database.open(design);
        ADD_FAILURE() << "opened";
        database.close();
      } catch (const DesignFileError& error) {
        EXPECT_EQ(error.kind(), isDesign ? DesignFileError::Kind::Refused : DesignFileError::Kind::ForeignJournal);
        const std::string words = " has another name as well (a hard link), so another user of the shared folder " +
                                  shared.string() + " may have put it there.\n";
        EXPECT_EQ(std::string(error.what()),
                  "The design " + design.string() + " is not opened:\nthe file " + entry.string() +
                      (isDesign ? words + "The file is left as it is."
                                : " beside it" + words +
                                      "Opening the design would take that file into it; the design is left as it "
                                      "is."));
      }
      EXPECT_FALSE(database.isOpen());
      struct stat entryAfter {};
      ASSERT_EQ(::lstat(entry.c_str(), &entryAfter), 0);
      EXPECT_EQ(entryAfter.st_ino, entryBefore.st_ino);
      EXPECT_EQ(entryAfter.st_size, entryBefore.st_size);
      EXPECT_EQ(readBytes(secret), secretBytes);
      EXPECT_EQ(readBytes(pages), std::string(4096, '\x5a'));
      ::chmod(shared.c_str(), 0700);
      fs::remove(entry);
      if (isDesign) fs::rename(kept, design);
      EXPECT_EQ(readBytes(design), before);
      for (const char* tail : {"-wal", "-shm"}) fs::remove(design.string() + tail);
    }
  }
  RecordProperty("names planted by the other user", plantedByTheUser);

  // Where only its owner writes, a design with another name is the user's
  // to open under either.
  ::chmod(shared.c_str(), 0755);
  fs::create_hard_link(secret, shared / "Also.tvd");
  database.open(shared / "Also.tvd");
  EXPECT_EQ(database.setting("MapName"), "Root's private map");
  database.close();
  database.open(secret);
  EXPECT_EQ(database.setting("MapName"), "Root's private map");
}

}  // namespace
}  // namespace tolvane
