/*
 * Tests DesignSession, which opens, creates and changes design files and tells SessionObserver
 * views when to read again. The SessionTest fixture gives the session a fake catalogue with two
 * config registers, a settings file in a temporary folder and an EventLog observer. Its helpers
 * write designs straight through DesignDatabase, so each test starts from known rows. Later tests
 * put a second session or a raw SQLite connection on the same file to show what the session does
 * when the design was changed, locked or read elsewhere. CommitCounter and StatementLog hook the
 * session's connection to count commits and record statement text.
 */
#include "app/model/design/group_layout.h"
#include "app/model/session/design_session.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include "app/model/design/design_failure.h"
#include "app/model/design/register_fields.h"
#include "app/model/registers/units.h"
#include "app/model/settings/general_options.h"
#include "app/model/texts/design_change_texts.h"
#include "app/model/texts/window_texts.h"
#include "tests/app/model/catalogue/fake_catalogue.h"
#include "tests/app/model/design/busy_waits.h"
#include "tests/app/model/session/session_busy_waits.h"
#include "tests/app/model/design/design_database_peer.h"
#include "tests/app/model/design/killed_writers_journal.h"
#include "tests/app/model/session/session_test_access.h"
#include "tests/app/model/support/capturing_console.h"
#include "tests/support/as_another_user.h"
#include "tests/support/temp_folder.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using testing::CapturingConsole;
using testing::FakeCatalogueLibrary;
using testing::TempFolder;

// These are the register ids the fixture's catalogue lists under the tags m32_FC_Flow and
// m32_FC_Press. Tests store them in rows and compare re-resolved ids against them.
constexpr std::uint32_t kFlow = 0x20C01209u;
constexpr std::uint32_t kPressure = 0x20C0120Au;

// The fake catalogue, with a firmware whose lists cannot be read.
class Library final : public CatalogueLibrary {
 public:
  // Keeps a reference to the fake catalogue and does not own it, so the FakeCatalogueLibrary has
  // to outlive this object. In SessionTest, catalogue is declared before library for that reason.
  explicit Library(const FakeCatalogueLibrary& lists) : lists_(lists) {}
  // Set it to a firmware version to make every list read for that firmware throw. Only
  // firmwareList and targetList check it, so the target and its model id can still be looked up
  // while its lists cannot be read.
  std::string failingFirmware;

  const char* currentFirmwareVersion() const override { return lists_.currentFirmwareVersion(); }
  const char* currentTargetFirmwareVersion() const override { return lists_.currentTargetFirmwareVersion(); }
  const char* supportedTargets() const override { return lists_.supportedTargets(); }
  const char* supportedTargetFirmwareVersions(const char* t) const override {
    return lists_.supportedTargetFirmwareVersions(t);
  }
  std::uint32_t modelId(const char* target) const override { return lists_.modelId(target); }
  // This list read goes through check first, so a failing firmware throws here before the fake is
  // asked.
  const void* firmwareList(CatalogueListKind kind, const char* firmware) const override {
    check(firmware);
    return lists_.firmwareList(kind, firmware);
  }
  std::uint32_t firmwareOverrideListSize(const char* firmware) const override {
    return lists_.firmwareOverrideListSize(firmware);
  }
  const void* targetList(CatalogueListKind kind, const char* firmware, const char* target) const override {
    check(firmware);
    return lists_.targetList(kind, firmware, target);
  }
  std::uint32_t targetOverrideListSize(const char* firmware, const char* target) const override {
    return lists_.targetOverrideListSize(firmware, target);
  }

 private:
  // Compares the whole string with the requested firmware. Any exact match throws a runtime_error
  // naming the firmware.
  void check(const char* firmware) const {
    if (failingFirmware == firmware) throw std::runtime_error("the catalogue of " + failingFirmware + " is damaged");
  }
  const FakeCatalogueLibrary& lists_;
};

// Writes the names of the events it hears, in order.
class EventLog final : public SessionObserver {
 public:
  // The events in the order the session sent them. Tests compare positions, for example that the
  // catalogue event comes before the opened event.
  std::vector<std::string> events;
  void designOpened() override { events.push_back("opened"); }
  void designClosed() override { events.push_back("closed"); }
  void groupsChanged() override { events.push_back("groups"); }
  void registersChanged() override { events.push_back("registers"); }
  void catalogueReplaced() override { events.push_back("catalogue"); }
  void designSettingsChanged() override { events.push_back("settings"); }
  // Reports whether the event came at least once, whatever its position or count.
  bool heard(const std::string& event) const { return std::find(events.begin(), events.end(), event) != events.end(); }
};

// Counts the transactions a connection commits.
class CommitCounter {
 public:
  // Installs a commit hook on the design's own SQLite connection. SQLite keeps one commit hook per
  // connection, so this replaces any earlier hook. Every commit on that connection from now on
  // raises count, including commits the session makes for its own reads.
  explicit CommitCounter(DesignDatabase& database) : handle_(connectionOf(database).getHandle()) {
    sqlite3_commit_hook(handle_, &CommitCounter::committed, this);
  }
  // Removes the hook so that SQLite never calls back into a destroyed counter.
  ~CommitCounter() { sqlite3_commit_hook(handle_, nullptr, nullptr); }
  // Copies are deleted because the hook holds this object's address.
  CommitCounter(const CommitCounter&) = delete;
  CommitCounter& operator=(const CommitCounter&) = delete;
  int count = 0;

 private:
  // SQLite calls this for each commit. Returning 0 lets the commit go ahead; a nonzero value would
  // turn it into a rollback.
  static int committed(void* self) {
    ++static_cast<CommitCounter*>(self)->count;
    return 0;
  }
  sqlite3* handle_;
};

// The rows writeDesign puts into one group. The tests use data types 0 and 1. With type 1 the
// tests count one address per register: for example, five registers at 7000 reach 7004.
struct GroupSpec {
  std::int64_t startingAddress;
  std::int32_t dataType;
  std::vector<std::pair<std::uint32_t, std::string>> registers;  // id and tag
};

class SessionTest : public ::testing::Test {
 protected:
  // The Config list is filled before the session is built because the session loads the catalogue
  // of its starting target when it is constructed. The observer is added after construction, so
  // log starts empty.
  void SetUp() override {
    catalogue.lists[CatalogueListKind::Config] =
        testing::makeList({{.registerId = kFlow, .tag = "m32_FC_Flow"}, {.registerId = kPressure, .tag = "m32_FC_Press"}});
    // The settings file lives in the temporary folder, so recent files and options written by one
    // test never reach another.
    session = std::make_unique<DesignSession>(library, folder / "Tolvane.INI");
    session->addObserver(log);
  }

  // A design file of the given firmware and target.
  fs::path writeDesign(const std::string& name, const std::string& firmware, const std::string& model,
                       const std::vector<GroupSpec>& groups, const std::string& mapName = "North") {
    // The file is made directly through DesignDatabase, so the session first sees these rows when
    // a test opens the file.
    const fs::path file = folder / name;
    DesignDatabase writer;
    writer.create(file, {firmware, model, mapName});
    for (const GroupSpec& spec : groups) {
      const std::int64_t blockId = writer.insertGroup({0, "G", spec.startingAddress, spec.dataType, false});
      // Modbus ids count from 0 within each group, in the order of spec.registers.
      std::int32_t modbusId = 0;
      for (const auto& [id, tag] : spec.registers) {
        RegisterRow row;
        row.blockId = blockId;
        row.modbusId = modbusId++;
        row.registerId = id;
        row.registerStr = formatRegisterStr(id);
        row.tagIdStr = tag;
        row.modbusFlags = 0x2;
        writer.insertRegister(row);
      }
    }
    return file;
  }

  // Writes Plant.tvd for the 3.538 firmware and its target and opens it with re-resolution.
  // Calling it twice in one test would write over the same file.
  fs::path openDesign(const std::vector<GroupSpec>& groups) {
    const fs::path file = writeDesign("Plant.tvd", "3.538", "TavroCG2", groups);
    // The third argument asks the open to re-resolve the rows against the catalogue.
    // WithoutRefreshTheRowsStayAsStored passes false to show the difference.
    const SessionOpenResult result = session->open(file, false, true);
    EXPECT_TRUE(result.succeeded()) << result.outcome.detail << result.refreshError;
    // Tests add rows one by one; a synced write per row only slows them.
    connectionOf(SessionTestAccess::database(*session)).exec("PRAGMA synchronous=OFF");
    // The open's own events are cleared, so a test's checks see only the events of what it does
    // next.
    log.events.clear();
    return file;
  }

  // Finds a group by its starting address in the session's current group list. If no group has
  // that address, it records a failure and returns 0, so the test goes on and fails visibly at the
  // next lookup.
  std::int64_t blockAt(std::int64_t startingAddress) {
    for (const GroupRow& row : session->groups()) {
      if (row.startingAddress == startingAddress) return row.blockId;
    }
    ADD_FAILURE() << "no group at " << startingAddress;
    return 0;
  }

  // Catalogue registers by their tags, as the group editor's tree picks them.
  std::vector<const CatalogueRow*> picks(std::initializer_list<const char*> tags) {
    // A missing tag still pushes a null pointer after reporting it, so callers get one entry per
    // tag asked for.
    std::vector<const CatalogueRow*> rows;
    for (const char* tag : tags) {
      rows.push_back(session->catalogue().findByTagId(tag));
      EXPECT_NE(rows.back(), nullptr) << tag;
    }
    return rows;
  }

  // Builds a flow register row for a group. modbusFlags is left at its default, so callers set it
  // when it matters.
  RegisterRow registerRow(std::int64_t blockId, std::int32_t modbusId = 0) {
    RegisterRow row;
    row.blockId = blockId;
    row.modbusId = modbusId;
    row.registerId = kFlow;
    row.registerStr = formatRegisterStr(kFlow);
    row.tagIdStr = "m32_FC_Flow";
    return row;
  }

  // TempFolder comes first among the members, so the folder exists before the other members use
  // paths inside it.
  TempFolder folder;
  // Filled by the EditRegistersOk case, which records only the statements of the store. Elsewhere
  // it stays empty.
  std::vector<std::string> statements;  // what a statement log kept
  FakeCatalogueLibrary catalogue;
  // Members are built in declaration order, so catalogue already exists when library takes its
  // reference.
  Library library{catalogue};
  std::unique_ptr<DesignSession> session;
  EventLog log;
};

TEST_F(SessionTest, StartsWithTheCurrentFirmwareOfTheGenerationOneTarget) {
  // Two recent files are written before the session is built. The constructor reads them in key
  // order H0, H1.
  SettingsFile(folder / "Tolvane.INI").writeString("Recent Files", "H0", "/maps/a.tvd");
  SettingsFile(folder / "Tolvane.INI").writeString("Recent Files", "H1", "/maps/b.tvd");
  DesignSession fresh(library, folder / "Tolvane.INI");

  // Without an open, the session starts on the current firmware of the first target, and its
  // catalogue describes that same pair.
  EXPECT_EQ(fresh.state().firmwareVersion, "3.041");
  EXPECT_EQ(fresh.state().deviceModelName, "TavroAG1");
  EXPECT_EQ(fresh.state().deviceModelId, 0x31000001u);
  EXPECT_FALSE(fresh.state().databaseOpen);
  EXPECT_EQ(fresh.catalogue().firmwareVersion(), "3.041");
  EXPECT_EQ(fresh.catalogue().deviceModelName(), "TavroAG1");
  EXPECT_EQ(fresh.recentFiles(), (std::vector<std::string>{"/maps/a.tvd", "/maps/b.tvd"}));
  EXPECT_EQ(fresh.mapTitle(), "<No Map Loaded>");
  EXPECT_EQ(fresh.targetView().caption, "Target: <Unknown>");
  EXPECT_FALSE(fresh.targetView().newerFirmwareNote);
  EXPECT_EQ(fresh.statusText(), "");
  EXPECT_EQ(fresh.groupCountView().text, "0 of 128 groups defined");
  // With no design open, every action is disabled, which is what a default-constructed
  // ActionStates gives.
  EXPECT_EQ(fresh.actionStates(std::nullopt), ActionStates{});
}

// A batch session names the same starting target but does not load its catalogue. The interactive
// session of the fixture loads it at once.
TEST_F(SessionTest, ABatchSessionLoadsNoCatalogueUntilItsJobNeedsOne) {
  DesignSession job(library, folder / "Tolvane.INI", SessionUse::Batch);
  EXPECT_TRUE(job.state().commandLineMode);
  EXPECT_EQ(job.state().firmwareVersion, "3.041");
  EXPECT_FALSE(job.catalogue().describes("3.041", "TavroAG1", 0));
  EXPECT_TRUE(session->catalogue().describes("3.041", "TavroAG1", 0));
  EXPECT_FALSE(session->state().commandLineMode);

  // The design's own pair arrives with its open.
  const fs::path file = writeDesign("Plant.tvd", "3.538", "TavroCG2", {{7000, 1, {{kFlow, "m32_FC_Flow"}}}});
  // Opening without re-resolution still loads the design's own catalogue, because the job now
  // needs it.
  ASSERT_TRUE(job.open(file, false, false).succeeded());
  EXPECT_TRUE(job.catalogue().describes("3.538", "TavroCG2", 0));
}

TEST_F(SessionTest, AnOpenTakesOverTheDesignsTargetAndReResolvesIt) {
  // One register with a stale id, one whose tag the catalogue lacks, and
  // two groups that overlap.
  const fs::path file = writeDesign("Plant.tvd", "3.538", "TavroCG2",
                                    {{7000, 1, {{0x11111111u, "m32_FC_Flow"}, {kPressure, "m32_FC_Gone"}}},
                                     {7001, 1, {}}});

  // Outcome of the open traced through: the stale id 0x11111111 is resolved by its tag to kFlow,
  // the register whose tag the catalogue lacks gets the registerStr the test expects, and the two
  // registers from 7000 reach 7001, so the group at 7001 is marked as overlapping.
  const SessionOpenResult result = session->open(file, false, true);

  ASSERT_TRUE(result.succeeded()) << result.outcome.detail << result.refreshError;
  const DesignState& state = session->state();
  EXPECT_TRUE(state.databaseOpen);
  EXPECT_EQ(state.firmwareVersion, "3.538");
  EXPECT_EQ(state.deviceModelName, "TavroCG2");
  EXPECT_EQ(state.deviceModelId, 0x33000002u);
  EXPECT_EQ(session->catalogue().firmwareVersion(), "3.538");
  EXPECT_EQ(session->catalogue().deviceModelName(), "TavroCG2");
  EXPECT_EQ(session->recentFiles().front(), file.string());
  // recordsUsed counts register rows across all groups: two here, all of them in the group at
  // 7000.
  EXPECT_EQ(state.recordsUsed, 2u);
  EXPECT_EQ(state.usedStartingAddresses, (UsedStartingAddresses{"7000", "7001"}));
  EXPECT_EQ(session->groupCount(), 2u);

  const std::vector<RegisterRow> rows = session->registers(blockAt(7000));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].registerId, kFlow);
  EXPECT_EQ(rows[1].registerStr, "0xEEEEEEEE");
  EXPECT_EQ(session->group(blockAt(7001))->isOverlapping, std::optional<bool>(true));

  EXPECT_EQ(session->mapTitle(), "North");
  EXPECT_EQ(session->statusText(), "Current File: " + file.string());
  EXPECT_EQ(session->targetView().caption, "Target: TavroC-G2 (Firmware 3.538)");
  EXPECT_FALSE(session->targetView().newerFirmwareNote);
  // No view may show a row of the old catalogue once the design is shown.
  const auto catalogueEvent = std::find(log.events.begin(), log.events.end(), "catalogue");
  const auto openedEvent = std::find(log.events.begin(), log.events.end(), "opened");
  // Views must drop the old catalogue's rows before they show the new design, so the catalogue
  // event has to come before the opened event in the log.
  EXPECT_LT(catalogueEvent, openedEvent);
  EXPECT_TRUE(log.heard("groups"));
  EXPECT_TRUE(log.heard("registers"));
}

// The design's catalogue cannot be read, so the open fails. The session keeps the target and
// catalogue it had before, does not add the file to the recent list and sends no catalogue event.
TEST_F(SessionTest, TheTargetInUseChangesOnlyOnceTheDesignsCatalogueLoaded) {
  const fs::path file = writeDesign("Plant.tvd", "3.538", "TavroCG2", {{7000, 1, {{kFlow, "m32_FC_Flow"}}}});
  // Only reads of the 3.538 lists throw. The starting catalogue of 3.041 stays readable.
  library.failingFirmware = "3.538";

  const SessionOpenResult result = session->open(file, false, true);

  EXPECT_FALSE(result.succeeded());
  EXPECT_EQ(result.message(), "Not a valid Configuration File");
  EXPECT_FALSE(session->state().databaseOpen);
  EXPECT_EQ(session->state().firmwareVersion, "3.041");
  EXPECT_EQ(session->state().deviceModelName, "TavroAG1");
  EXPECT_EQ(session->state().deviceModelId, 0x31000001u);
  EXPECT_EQ(session->catalogue().firmwareVersion(), "3.041");
  // A failed open never reaches the recent files, so the list stays as empty as the new settings
  // file.
  EXPECT_TRUE(session->recentFiles().empty());
  EXPECT_FALSE(log.heard("catalogue"));
  EXPECT_TRUE(log.heard("closed"));
}

// Opens without re-resolution: the stale id stays in the rows, but the file is still remembered as
// recently opened.
TEST_F(SessionTest, WithoutRefreshTheRowsStayAsStored) {
  const fs::path file = writeDesign("Plant.tvd", "3.538", "TavroCG2", {{7000, 1, {{0x11111111u, "m32_FC_Flow"}}}});

  ASSERT_TRUE(session->open(file, false, false).succeeded());

  EXPECT_EQ(session->registers(blockAt(7000)).front().registerId, 0x11111111u);
  EXPECT_EQ(session->recentFiles().front(), file.string());
}

// Two opens put Plant.tvd first. Opening Other.tvd again with KeepPlace leaves it second instead
// of moving it to the front.
TEST_F(SessionTest, AnOpenFromTheRecentFilesKeepsTheEntrysPlace) {
  const fs::path file = writeDesign("Plant.tvd", "3.538", "TavroCG2", {});
  session->open(writeDesign("Other.tvd", "3.538", "TavroCG2", {}), false, true);
  session->open(file, false, true);
  session->open(folder / "Other.tvd", false, true, RecentFileEntry::KeepPlace);
  EXPECT_EQ(session->recentFiles(), (std::vector<std::string>{file.string(), (folder / "Other.tvd").string()}));

  // Removing Plant.tvd and saving writes the one remaining file under H0, so the saved keys are
  // numbered again from the start.
  session->removeRecentFile(file.string());
  session->saveRecentFiles();
  const SettingsFile saved(folder / "Tolvane.INI");
  EXPECT_EQ(saved.keys("Recent Files"), (std::vector<std::string>{"H0"}));
  EXPECT_EQ(saved.readString("Recent Files", "H0", ""), (folder / "Other.tvd").string());
}

// An open that fails with a design already open closes that design first. Its groups, addresses,
// counts and actions are all cleared, and nothing is created at the missing path.
TEST_F(SessionTest, AFailedOpenLeavesNoDesignOpen) {
  openDesign({{7000, 1, {{kFlow, "m32_FC_Flow"}}}});

  const SessionOpenResult result = session->open(folder / "missing.tvd", false, true);

  EXPECT_EQ(result.outcome.status, OpenOutcome::Status::Unavailable);
  EXPECT_EQ(result.message(), "File may be in use. Close other\napplications and try again");
  EXPECT_FALSE(session->state().databaseOpen);
  EXPECT_FALSE(session->design().isOpen());
  EXPECT_TRUE(session->state().usedStartingAddresses.empty());
  EXPECT_EQ(session->groupCount(), 0u);
  EXPECT_TRUE(session->groups().empty());
  EXPECT_EQ(session->actionStates(std::nullopt), ActionStates{});
  // The close of the design that was open is the first event the failed open sends.
  EXPECT_EQ(log.events.front(), "closed");
  EXPECT_FALSE(fs::exists(folder / "missing.tvd"));
}

// create writes the Firmware, Model and MapName settings in that order, sets the schema's user
// version to 3 and loads the catalogue of the new design's target.
TEST_F(SessionTest, NewDatabaseMakesADesignOfItsOwnTarget) {
  const fs::path file = folder / "User Modbus Map.tvd";

  const SessionOpenResult result = session->create(file, {"3.538", "TavroBG2", "User Modbus Map"});

  ASSERT_TRUE(result.succeeded()) << result.outcome.detail << result.refreshError;
  std::vector<std::pair<std::string, std::string>> rows;
  for (const SettingRow& row : session->design().settings()) rows.emplace_back(row.field, row.value);
  EXPECT_EQ(rows, (std::vector<std::pair<std::string, std::string>>{
                      {"Firmware", "3.538"}, {"Model", "TavroBG2"}, {"MapName", "User Modbus Map"}}));
  EXPECT_EQ(userVersionOf(SessionTestAccess::database(*session)), 3);
  EXPECT_EQ(session->state().deviceModelId, 0x32000002u);
  EXPECT_EQ(session->catalogue().deviceModelName(), "TavroBG2");
  EXPECT_EQ(session->mapTitle(), "User Modbus Map");
  EXPECT_EQ(session->recentFiles().front(), file.string());
}

// create on a path that already holds a design fails. The file's bytes, the target in use and the
// map title all stay as they were.
TEST_F(SessionTest, ANewDatabaseThatCannotBeMadeChangesNothingInUse) {
  const fs::path taken = writeDesign("Taken.tvd", "3.041", "TavroAG1", {});
  const std::string before = testing::readBytes(taken);

  const SessionOpenResult result = session->create(taken, {"3.538", "TavroCG2", "South"});

  EXPECT_EQ(result.message(), "Unable to create Configuration File");
  EXPECT_EQ(session->state().firmwareVersion, "3.041");
  EXPECT_EQ(session->state().deviceModelName, "TavroAG1");
  EXPECT_EQ(session->state().deviceModelId, 0x31000001u);
  EXPECT_EQ(session->catalogue().deviceModelName(), "TavroAG1");
  EXPECT_EQ(session->mapTitle(), "<No Map Loaded>");
  EXPECT_EQ(testing::readBytes(taken), before);
}

// Removing the file for a new design closes the open design, then deletes the file and the journal
// beside it. A directory cannot be removed this way: the call returns false and the design that
// was reopened stays open.
TEST_F(SessionTest, RoomForANewDesignClosesTheOpenOneAndRemovesTheOldFileWithItsJournal) {
  openDesign({});
  const fs::path old = writeDesign("Old.tvd", "3.041", "TavroAG1", {});
  testing::writeBytes(folder / "Old.tvd-journal", "left over");

  EXPECT_TRUE(session->removeFileForNewDesign(old));

  EXPECT_FALSE(fs::exists(old));
  EXPECT_FALSE(fs::exists(folder / "Old.tvd-journal"));
  EXPECT_FALSE(session->state().databaseOpen);
  EXPECT_TRUE(log.heard("closed"));

  // Plant.tvd was written by the earlier openDesign, so it can be opened again here.
  ASSERT_TRUE(session->open(folder / "Plant.tvd", false, false).succeeded());
  fs::create_directory(folder / "Folder.tvd");
  EXPECT_FALSE(session->removeFileForNewDesign(folder / "Folder.tvd"));
  EXPECT_TRUE(fs::exists(folder / "Folder.tvd"));
  EXPECT_TRUE(session->state().databaseOpen);
}

// The locked folder allows reading and entering but not writing, so removing Old.tvd from it fails
// for any user but root. The folder above is opened to group and others so that another user can
// reach the file.
TEST_F(SessionTest, AFileThatCannotBeRemovedIsReported) {
  fs::create_directory(folder / "locked");
  const fs::path old = folder / "locked" / "Old.tvd";
  testing::writeBytes(old, "design");
  fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(folder / "locked", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                         fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  openDesign({});

  // Root removes files from any folder: the removal is tried as another user.
  const test_user::Verdict verdict = test_user::holdsAsAnotherUser(
      [&] { return !session->removeFileForNewDesign(old) && session->state().databaseOpen; });
  // holdsAsAnotherUser runs the check under a different user id. NoOtherUser means the switch
  // could not be made, and the test is skipped instead of passing.
  if (verdict == test_user::Verdict::NoOtherUser) GTEST_SKIP() << "this root may not become another user";
  EXPECT_EQ(verdict, test_user::Verdict::Held);
  EXPECT_EQ(testing::readBytes(old), "design");
  EXPECT_TRUE(session->state().databaseOpen);
  // Gives the owner write access again so that the temporary folder can be deleted.
  fs::permissions(folder / "locked", fs::perms::owner_all);
}

// A name the system refuses (a part longer than a folder entry may be) cannot
// be removed, nor its absence told: that is no success.
TEST_F(SessionTest, AFileWhoseRemovalCannotBeToldIsReported) {
  openDesign({});
  EXPECT_FALSE(session->removeFileForNewDesign(folder / std::string(300, 'x') / "Old.tvd"));
  EXPECT_TRUE(session->state().databaseOpen);
}

// A new group gets the name "[Unnamed Group]", data type 1 and the next suggested address: 7000 in
// an empty design, then 7100.
TEST_F(SessionTest, AddGroupSuggestsAddressesAndStopsAtTheLimit) {
  openDesign({});

  const std::int64_t first = session->addGroup();
  const std::optional<GroupRow> row = session->group(first);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->blockName, "[Unnamed Group]");
  EXPECT_EQ(row->startingAddress, 7000);
  EXPECT_EQ(row->dataType, 1);
  EXPECT_EQ(row->isOverlapping, std::optional<bool>(false));
  EXPECT_EQ(session->group(session->addGroup())->startingAddress, 7100);
  EXPECT_EQ(session->groupCountView().text, "2 of 128 groups defined");
  EXPECT_EQ(session->state().usedStartingAddresses, (UsedStartingAddresses{"7000", "7100"}));
  EXPECT_TRUE(log.heard("groups"));

  while (session->groupCount() < kMaxGroups) session->addGroup();
  // At kMaxGroups the addBlock action is disabled, and calling addGroup anyway is a broken
  // precondition that throws logic_error. Deleting one group enables the action again.
  EXPECT_FALSE(session->actionStates(first).addBlock);
  EXPECT_THROW(session->addGroup(), std::logic_error);
  session->deleteGroup(first);
  EXPECT_TRUE(session->actionStates(std::nullopt).addBlock);
}

TEST_F(SessionTest, AddGroupFollowsTheLastRegisterOfTheLastUsedAddress) {
  // Ten registers of a 32-bit group end at 7009.
  std::vector<std::pair<std::uint32_t, std::string>> ten(10, {kFlow, "m32_FC_Flow"});
  // Ten registers from 7000 leave 7009 as the last used address. The expected suggestion for the
  // next group is 7200, not 7100.
  openDesign({{7000, 1, ten}});
  EXPECT_EQ(session->group(session->addGroup())->startingAddress, 7200);
}

// Each refused input leaves the group at 7100: the other group's address, the same address with a
// leading zero, 0, empty text and 65536, one past 65535.
TEST_F(SessionTest, ARefusedStartingAddressKeepsTheGroupsAddressInUse) {
  openDesign({{7000, 1, {}}, {7100, 1, {}}});
  const std::int64_t second = blockAt(7100);

  for (const char* typed : {"7000", "07000", "0", "", "65536"}) {
    const StartingAddressCheck check = session->changeStartingAddress(second, typed);
    EXPECT_FALSE(check.accepted) << typed;
    EXPECT_EQ(session->group(second)->startingAddress, 7100) << typed;
  }
  // The group's own address typed again is no error, and no change.
  for (const char* typed : {"7100", "07100"}) {
    // The group's own address, with or without a leading zero, is accepted and stores nothing, so
    // no groups event is sent.
    const StartingAddressCheck check = session->changeStartingAddress(second, typed);
    EXPECT_TRUE(check.accepted) << typed;
    EXPECT_EQ(session->group(second)->startingAddress, 7100) << typed;
  }
  EXPECT_EQ(session->state().usedStartingAddresses, (UsedStartingAddresses{"7000", "7100"}));
  EXPECT_FALSE(log.heard("groups"));
  // Add Group cannot hand the refused group's address out again.
  EXPECT_EQ(session->group(session->addGroup())->startingAddress, 7200);
}

// Five type-1 registers at 7000 occupy 7000 to 7004. The second group moves to 7003, inside that
// range, so it is marked as overlapping. Both groups and registers events follow.
TEST_F(SessionTest, AnAcceptedStartingAddressMovesTheGroupAndItsMarks) {
  std::vector<std::pair<std::uint32_t, std::string>> five(5, {kFlow, "m32_FC_Flow"});
  openDesign({{7000, 1, five}, {7100, 1, {}}});
  const std::int64_t second = blockAt(7100);

  // The leading zero is read as decimal 7003.
  const StartingAddressCheck check = session->changeStartingAddress(second, "07003");

  ASSERT_TRUE(check.accepted);
  EXPECT_EQ(session->group(second)->startingAddress, 7003);
  EXPECT_EQ(session->group(second)->isOverlapping, std::optional<bool>(true));
  EXPECT_EQ(session->state().usedStartingAddresses, (UsedStartingAddresses{"7000", "7003"}));
  EXPECT_TRUE(log.heard("groups"));
  EXPECT_TRUE(log.heard("registers"));
}

// A group whose stored address is text (a file made by other means) has no
// address: it uses none, keeps what it holds through other changes, and
// takes the address the user types.
TEST_F(SessionTest, AGroupWhoseAddressIsNoNumberUsesNoneAndTakesTheAddressTyped) {
  // The raw UPDATE stores the text 'abc' as a starting address. The session has to read that group
  // as having no number and not treat it as 0.
  const fs::path file =
      writeDesign("Plant.tvd", "3.538", "TavroCG2", {{7000, 1, {{kFlow, "m32_FC_Flow"}}}, {7100, 1, {}}});
  SQLite::Database(file.string(), SQLite::OPEN_READWRITE)
      .exec("UPDATE Blocks SET StartingAddress = 'abc' WHERE StartingAddress = 7100");
  ASSERT_TRUE(session->open(file, false, true).succeeded());
  // text holds the block id of the group whose address is not a number. The ASSERT_NE below only
  // checks that such a group was found.
  std::int64_t text = 0;
  for (const GroupRow& row : session->groups()) {
    if (row.addressNotANumber) text = row.blockId;
  }
  ASSERT_NE(text, 0);
  EXPECT_EQ(session->state().usedStartingAddresses, (UsedStartingAddresses{"7000"}));

  session->renameGroup(text, "Meters");
  EXPECT_EQ(session->group(text)->addressNotANumber, std::optional<std::string>("abc"));
  // 7000 belongs to the other group, so the change is refused. The text address stays, as it did
  // through the rename.
  EXPECT_FALSE(session->changeStartingAddress(text, "7000").accepted);
  EXPECT_EQ(session->group(text)->addressNotANumber, std::optional<std::string>("abc"));

  // An accepted number replaces the text and clears addressNotANumber. The group's name is kept,
  // and the used addresses now include 7200.
  ASSERT_TRUE(session->changeStartingAddress(text, "7200").accepted);
  EXPECT_EQ(session->group(text)->startingAddress, 7200);
  EXPECT_EQ(session->group(text)->addressNotANumber, std::nullopt);
  EXPECT_EQ(session->group(text)->blockName, "Meters");
  EXPECT_EQ(session->state().usedStartingAddresses, (UsedStartingAddresses{"7000", "7200"}));
}

// A group and its registers are deleted together or not at all.
TEST_F(SessionTest, DeleteGroupRemovesTheGroupAndItsRegistersTogether) {
  openDesign({{7000, 1, {{kFlow, "m32_FC_Flow"}, {kPressure, "m32_FC_Press"}}}, {7100, 1, {{kFlow, "m32_FC_Flow"}}}});
  const std::int64_t first = blockAt(7000);
  SQLite::Database& db = connectionOf(SessionTestAccess::database(*session));
  // A TEMP trigger exists only on the session's connection. RAISE(ABORT) fails the delete of the
  // Blocks row.
  db.exec("CREATE TEMP TRIGGER refuse BEFORE DELETE ON Blocks BEGIN SELECT RAISE(ABORT, 'refused'); END");

  // The delete of the group fails after its registers may already have been deleted. Both register
  // rows are still present afterwards, so the whole change was rolled back.
  EXPECT_THROW(session->deleteGroup(first), std::exception);
  EXPECT_EQ(session->registers(first).size(), 2u);
  EXPECT_EQ(session->groupCount(), 2u);

  db.exec("DROP TRIGGER refuse");
  // With the trigger dropped, the same delete removes the group and its two registers. The other
  // group's single register leaves recordsUsed at 1.
  session->deleteGroup(first);
  EXPECT_TRUE(session->registers(first).empty());
  EXPECT_FALSE(session->group(first));
  EXPECT_EQ(session->state().recordsUsed, 1u);
  EXPECT_EQ(session->state().usedStartingAddresses, (UsedStartingAddresses{"7100"}));
  EXPECT_EQ(session->groupCountView().text, "1 of 128 groups defined");
}

// Edits made in a GroupEditor stay in the editor. The file's bytes do not change until
// storeGroupEdit, and dropping the editor acts as Cancel.
TEST_F(SessionTest, AGroupEditStoresNothingBeforeOkAndCancelLeavesTheDesignAlone) {
  const fs::path file = openDesign({{7000, 1, {{kFlow, "m32_FC_Flow"}}}});
  const std::int64_t block = blockAt(7000);
  const std::string before = testing::readBytes(file);
  {
    // The editor adds the pressure register and deletes the flow row, leaving one row in the
    // editor.
    GroupEditor editor = session->beginGroupEdit(block);
    editor.addRegisters(picks({"m32_FC_Press"}), std::nullopt);
    editor.deleteRegisters(std::vector<std::int64_t>{editor.registers().front().rowId});
    EXPECT_TRUE(editor.changed());
    EXPECT_EQ(editor.registers().size(), 1u);
    EXPECT_EQ(editor.registers().front().tagIdStr, "m32_FC_Press");
    EXPECT_EQ(testing::readBytes(file), before);
  }
  // Cancel: the editor is dropped, and there is nothing to undo.
  EXPECT_EQ(testing::readBytes(file), before);
  // After the editor is dropped, the session still has its single stored flow register, and no
  // event was sent.
  EXPECT_EQ(session->registers(block).size(), 1u);
  EXPECT_EQ(session->state().recordsUsed, 1u);
  EXPECT_TRUE(log.events.empty());
}

// OK stores every row of the edit in one commit, in the editor's order, with modbus ids renumbered
// 0, 1, 2. The registers now reach 7002, so the group there becomes overlapping.
TEST_F(SessionTest, OkStoresEveryRowOfTheEditAndUpdatesCountsAndMarks) {
  openDesign({{7000, 1, {}}, {7002, 1, {}}});
  const std::int64_t block = blockAt(7000);
  GroupEditor editor = session->beginGroupEdit(block);
  // The flow tag is picked twice: the same register may appear twice in a group.
  editor.addRegisters(picks({"m32_FC_Flow", "m32_FC_Press", "m32_FC_Flow"}), std::nullopt);
  // The counter starts after the picks, so only the commits of the store are counted.
  const CommitCounter commits(SessionTestAccess::database(*session));

  session->storeGroupEdit(editor);

  // Exactly one commit: the rows, the record count and the overlap mark all go into a single
  // transaction.
  EXPECT_EQ(commits.count, 1);
  const std::vector<RegisterRow> stored = session->registers(block);
  ASSERT_EQ(stored.size(), 3u);
  for (std::size_t i = 0; i < stored.size(); ++i) {
    EXPECT_EQ(stored[i].tagIdStr, editor.registers()[i].tagIdStr);
    EXPECT_EQ(stored[i].modbusId, static_cast<std::int32_t>(i));
  }
  EXPECT_EQ(session->state().recordsUsed, 3u);
  EXPECT_EQ(session->group(blockAt(7002))->isOverlapping, std::optional<bool>(true));
  EXPECT_TRUE(session->actionStates(block).generate);
  EXPECT_TRUE(log.heard("groups"));
  EXPECT_TRUE(log.heard("registers"));

  // An edit that changed nothing writes nothing.
  GroupEditor unchanged = session->beginGroupEdit(block);
  // An editor with nothing changed makes no commit at all, so the count stays at 1.
  session->storeGroupEdit(unchanged);
  EXPECT_EQ(commits.count, 1);
}

// If storing an edit fails, no row of it is stored. The editor keeps its rows, and a later OK
// stores them.
TEST_F(SessionTest, AnEditThatCannotBeStoredStoresNoRowAndCanBeStoredLater) {
  const fs::path file = openDesign({{7000, 1, {}}});
  const std::int64_t block = blockAt(7000);
  // With a busy timeout of 0, the store fails at once instead of waiting for the reader to finish.
  setBusyTimeoutOf(SessionTestAccess::database(*session), 0);
  GroupEditor editor = session->beginGroupEdit(block);
  editor.addRegisters(picks({"m32_FC_Flow", "m32_FC_Press", "m32_FC_Flow"}), std::nullopt);
  {
    // Another program reading the design keeps the edit from being stored.
    SQLite::Database reader(file.string(), SQLITE_OPEN_READONLY);
    // The read transaction holds a shared lock while the statement has a row pending. A writer
    // cannot commit until the lock is given up, so the store fails.
    reader.exec("BEGIN");
    SQLite::Statement read(reader, "SELECT COUNT(*) FROM Modbus");
    ASSERT_TRUE(read.executeStep());
    try {
      // The store must throw. failureMessage turns the SQLite error into the session's busy text.
      session->storeGroupEdit(editor);
      ADD_FAILURE() << "the edit was stored under another program's read";
    } catch (const SQLite::Exception& error) {
      EXPECT_EQ(failureMessage(error), texts::kDesignBusy);
    }
  }
  // Nothing of the edit reached the design, and the record count is unchanged.
  EXPECT_TRUE(session->registers(block).empty());
  EXPECT_EQ(session->state().recordsUsed, 0u);

  // The editor kept its rows: OK again stores them.
  session->storeGroupEdit(editor);
  // The reader left scope, so its lock is gone, and the same editor now stores all three rows.
  EXPECT_EQ(session->state().recordsUsed, 3u);
  SQLite::Database check(file.string(), SQLITE_OPEN_READONLY);
  EXPECT_EQ(check.execAndGet("SELECT COUNT(*) FROM Modbus").getInt(), 3);
}

// Six type-1 registers from 7000 end before 7010. With type 0 they reach 7010, so the next group
// becomes overlapping. Only 0 and 1 are accepted; 2 throws invalid_argument.
TEST_F(SessionTest, ANewRegisterSizeRenumbersAndMarksTheNextGroup) {
  std::vector<std::pair<std::uint32_t, std::string>> six(6, {kFlow, "m32_FC_Flow"});
  openDesign({{7000, 1, six}, {7010, 1, {}}});
  const std::int64_t first = blockAt(7000);
  EXPECT_EQ(session->group(blockAt(7010))->isOverlapping, std::optional<bool>(false));

  session->changeRegisterSize(first, 0);

  EXPECT_EQ(session->group(first)->dataType, 0);
  EXPECT_EQ(session->group(blockAt(7010))->isOverlapping, std::optional<bool>(true));
  EXPECT_THROW(session->changeRegisterSize(first, 2), std::invalid_argument);
}

TEST_F(SessionTest, GroupNamesAreCutToThirtyTwoCharacters) {
  openDesign({{7000, 1, {}}});
  const std::int64_t block = blockAt(7000);
  session->renameGroup(block, "Flow Registers of the North Field Station");
  // The 41-character name is cut after its 32nd character, "Fiel".
  EXPECT_EQ(session->group(block)->blockName, "Flow Registers of the North Fiel");
  session->renameGroup(block, "Überdruck");
  EXPECT_EQ(session->group(block)->blockName, "Überdruck");
}

// A retarget to the pair the design already has does nothing and sends nothing. A different pair
// stores the Firmware setting, replaces the catalogue and shows the newer-firmware note for 3.025.
TEST_F(SessionTest, ChangeTargetReplacesTheCatalogueOnlyWhenSomethingDiffers) {
  openDesign({{7000, 1, {{kFlow, "m32_FC_Flow"}}}});

  // ran is false when the firmware and the target are both unchanged.
  EXPECT_FALSE(session->retarget("3.538", "TavroCG2").ran);
  EXPECT_TRUE(log.events.empty());

  EXPECT_TRUE(session->retarget("3.025", "TavroAG1").ran);
  EXPECT_EQ(session->state().deviceModelId, 0x31000001u);
  EXPECT_EQ(session->catalogue().firmwareVersion(), "3.025");
  EXPECT_EQ(session->design().setting("Firmware"), std::optional<std::string>("3.025"));
  EXPECT_EQ(session->targetView().caption, "Target: TavroA-G1 (Firmware 3.025)");
  EXPECT_TRUE(session->targetView().newerFirmwareNote);
  EXPECT_TRUE(log.heard("catalogue"));
  EXPECT_TRUE(log.heard("settings"));
}

// The open re-resolved the stale id, so storeRows writes it back. A forced retarget runs even on
// the pair already in use and resolves the id to kFlow again.
TEST_F(SessionTest, AForcedRetargetRunsOnTheTargetInUse) {
  openDesign({{7000, 1, {{0x11111111u, "m32_FC_Flow"}}}});
  const std::int64_t block = blockAt(7000);
  RegisterRow stale = session->registers(block).front();
  stale.registerId = 0x11111111u;
  SessionTestAccess::storeRows(*session, [&](DesignDatabase& design) { design.updateRegister(stale); });

  EXPECT_TRUE(session->retarget("3.538", "TavroCG2", true).ran);
  EXPECT_EQ(session->registers(block).front().registerId, kFlow);
}

// A batch session writes a failed open's message to its console with a newline at the end.
TEST_F(SessionTest, InBatchModeAFailedOpenIsWrittenToTheConsole) {
  CapturingConsole console;
  DesignSession job(library, folder / "Tolvane.INI", SessionUse::Batch);
  job.setConsole(&console);
  testing::writeBytes(folder / "Notes.tvd", "not a design\n");

  EXPECT_FALSE(job.open(folder / "Notes.tvd", false, false).succeeded());
  // A text file is not a design, so the console gets the same words a window would show.
  EXPECT_EQ(console.text(), "Not a valid Configuration File\n");
}

// openJobDesign needs a job to have been handed over first. Without one it throws logic_error and
// leaves the session closed.
TEST_F(SessionTest, AJobsDesignOpensOnlyOnceTheJobIsHandedOver) {
  EXPECT_THROW((void)session->openJobDesign(), std::logic_error);
  EXPECT_FALSE(session->state().databaseOpen);
}

// Changing the map name stores the MapName setting, updates the title and sends exactly one
// settings event.
TEST_F(SessionTest, TheMapNameIsStoredInTheDesign) {
  openDesign({});
  session->setMapName("South Field");
  EXPECT_EQ(session->design().setting("MapName"), std::optional<std::string>("South Field"));
  EXPECT_EQ(session->mapTitle(), "South Field");
  EXPECT_EQ(log.events, (std::vector<std::string>{"settings"}));
}

// Each of these changes needs an open design. Without one they throw logic_error before touching
// any database.
TEST_F(SessionTest, EditsNeedAnOpenDesign) {
  EXPECT_THROW(session->addGroup(), std::logic_error);
  EXPECT_THROW((void)session->beginGroupEdit(1), std::logic_error);
  EXPECT_THROW(session->retarget("3.538", "TavroCG2"), std::logic_error);
}

// The action states follow what the design holds: with no design only addBlock changes, and a
// group with no registers can be edited but cannot get default units or be generated.
TEST_F(SessionTest, TheEnableStatesFollowTheDesign) {
  EXPECT_FALSE(session->actionStates(std::nullopt).addBlock);
  openDesign({});
  EXPECT_TRUE(session->actionStates(std::nullopt).addBlock);
  EXPECT_FALSE(session->actionStates(std::nullopt).editGroup);

  const std::int64_t block = session->addGroup();
  ActionStates states = session->actionStates(block);
  EXPECT_TRUE(states.editGroup);
  EXPECT_FALSE(states.defaultUnits);
  EXPECT_FALSE(states.generate);

  // A pseudo register with these flags is stored directly. It enables default units and
  // generation, and it disables the register size editor.
  RegisterRow request = registerRow(block);
  request.registerId = kPseudoRegisterId;
  request.modbusFlags = 440u << 20;
  SessionTestAccess::storeRows(*session, [&](DesignDatabase& design) { design.insertRegister(request); });
  states = session->actionStates(block);
  EXPECT_TRUE(states.defaultUnits);
  EXPECT_TRUE(states.generate);
  EXPECT_FALSE(states.registerSizeEditor);
}

// An observer removed while another observer is being told of an event is not told of it. The
// removal runs inside the same notification.
TEST_F(SessionTest, AnObserverRemovedWhileOthersAreToldHearsNoMore) {
  struct Remover final : SessionObserver {
    DesignSession* session = nullptr;
    SessionObserver* other = nullptr;
    // Runs while designSettingsChanged is being delivered. It removes the observer that comes
    // after this one.
    void designSettingsChanged() override { session->removeObserver(*other); }
  };
  EventLog later;
  Remover remover;
  remover.session = session.get();
  remover.other = &later;
  // log is taken out, so the only observers are the remover and then the observer it removes.
  session->removeObserver(log);
  session->addObserver(remover);
  session->addObserver(later);
  openDesign({});
  session->setMapName("x");
  // The settings event from setMapName reaches the remover first. The remover takes later out, so
  // later never hears it.
  EXPECT_FALSE(later.heard("settings"));
}

// registerClasses follow the catalogue in use, not the list the session started with.
TEST_F(SessionTest, RegisterClassesFollowTheCatalogue) {
  EXPECT_EQ(session->registerClasses().count(kFlow), 1u);
  // The new list takes effect only when a catalogue is loaded again, here by the open of the
  // design's own target.
  catalogue.lists[CatalogueListKind::Config] = testing::makeList({{.registerId = kPressure, .tag = "m32_FC_Press"}});
  openDesign({});
  EXPECT_EQ(session->registerClasses().count(kFlow), 0u);
  EXPECT_EQ(session->registerClasses().count(kPressure), 1u);
}

// --- two windows on one design, one transaction per change ---

TEST_F(SessionTest, TwoSessionsOnOneDesignNeverStoreTwoGroupsAtOneAddress) {
  // Two sessions on the same file. The other session has not heard of the first one's group, yet
  // its addGroup suggests 7100, so the suggestion comes from what the design holds, not from the
  // session's own list.
  const fs::path file = openDesign({});
  // A separate settings file keeps this session's recent files apart from the fixture's session.
  DesignSession other(library, folder / "Other.INI");
  ASSERT_TRUE(other.open(file, false, true).succeeded());

  const std::int64_t mine = session->addGroup();
  // The other window has not heard of the group; the design has.
  const std::int64_t theirs = other.addGroup();
  EXPECT_EQ(session->group(mine)->startingAddress, 7000);
  EXPECT_EQ(other.group(theirs)->startingAddress, 7100);

  // Nor can a typed address take the other window's group's.
  const StartingAddressCheck check = session->changeStartingAddress(mine, "7100");
  // 7100 now belongs to the other session's group, and the check reports it in the editor's words.
  EXPECT_FALSE(check.accepted);
  EXPECT_EQ(check.editorText, "Starting Address must be unique");
  EXPECT_EQ(session->group(mine)->startingAddress, 7000);
  // What the design holds is what the session counts.
  EXPECT_EQ(session->groupCount(), 2u);
  // After the refusal, the first session's count and used addresses include the other session's
  // group.
  EXPECT_EQ(session->state().usedStartingAddresses, (UsedStartingAddresses{"7000", "7100"}));
}

TEST_F(SessionTest, EveryGroupChangeStoresItsOverlapMarksInTheSameTransaction) {
  using Registers = std::vector<std::pair<std::uint32_t, std::string>>;
  // Each group gets count flow registers. At type 1, count registers from 7000 reach 7000 + count
  // - 1.
  const auto registers = [](std::size_t count) { return Registers(count, {kFlow, "m32_FC_Flow"}); };
  struct Case {
    const char* name;
    std::vector<GroupSpec> design;
    std::function<void(DesignSession&)> change;
    // This is a starting address, not a block id. blockAt looks it up after the change.
    std::int64_t markedGroup;  // the starting address whose mark the change flips
    bool overlapping;
  };
  const Case cases[] = {
      {"StartingAddress", {{7000, 1, registers(5)}, {7100, 1, {}}},
       [this](DesignSession& s) { ASSERT_TRUE(s.changeStartingAddress(blockAt(7100), "7003").accepted); },
       7003, true},
      {"RegisterSize", {{7000, 1, registers(6)}, {7010, 1, {}}},
       [this](DesignSession& s) { s.changeRegisterSize(blockAt(7000), 0); }, 7010, true},
      // "7050" is last in text order; its suggestion, 7200, lies inside the
      // group at 7000.
      {"AddGroup", {{7000, 1, registers(250)}, {7050, 1, {}}},
       [](DesignSession& s) { s.addGroup(); }, 7200, true},
      {"DeleteGroup", {{7000, 1, registers(5)}, {7003, 1, {}}},
       [this](DesignSession& s) { s.deleteGroup(blockAt(7000)); }, 7003, false},
      {"EditRegisters", {{7000, 1, {}}, {7002, 1, {}}},
       [this](DesignSession& s) {
         GroupEditor editor = s.beginGroupEdit(blockAt(7000));
         editor.addRegisters(picks({"m32_FC_Flow", "m32_FC_Press", "m32_FC_Flow"}), std::nullopt);
         s.storeGroupEdit(editor);
       },
       7002, true},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case writes a file of its own, because the session is opened again for every case.
    const fs::path file = writeDesign("Plant" + std::to_string(index++) + ".tvd", "3.538", "TavroCG2", c.design);
    ASSERT_TRUE(session->open(file, false, true).succeeded());
    // The counter starts after the open, so only the change's commits count. The mark has to be
    // stored in that one commit.
    const CommitCounter commits(SessionTestAccess::database(*session));
    c.change(*session);
    EXPECT_EQ(commits.count, 1);
    EXPECT_EQ(session->group(blockAt(c.markedGroup))->isOverlapping, std::optional<bool>(c.overlapping));
  }
}

// Suggestions never go past the top of the address space: 65400 gives 65500, and the next
// suggestion would pass 65535, so the group is refused.
TEST_F(SessionTest, AddGroupSuggestsNothingPastTheTopOfTheAddressSpace) {
  openDesign({{65400, 1, {}}});
  EXPECT_EQ(session->group(session->addGroup())->startingAddress, 65500);
  // The refusal is a GroupRefused that carries kNoRoomAfterLastGroup, since no address was typed.
  try {
    session->addGroup();
    ADD_FAILURE() << "a group past 65535 was added";
  } catch (const GroupRefused& refused) {
    // The user typed no address: the refusal says why there is none.
    EXPECT_EQ(refused.what(), texts::kNoRoomAfterLastGroup);
  }
  // The refused add stored nothing: the count and the group list both still show two groups.
  EXPECT_EQ(session->groupCount(), 2u);
  EXPECT_EQ(session->groups().size(), 2u);
}

// Another copy of the program on the same design, whose statements give up
// at once when the design is held.
class OtherCopy {
 public:
  // A second session with its own settings file opens the same design with re-resolution. Setting
  // the busy timeout to 0 makes any of its statements fail at once while the design is held.
  OtherCopy(const CatalogueLibrary& library, const fs::path& folder, const fs::path& design)
      : session(library, folder / "Other.INI") {
    EXPECT_TRUE(session.open(design, false, true).succeeded());
    setBusyTimeoutOf(SessionTestAccess::database(session), 0);
  }
  DesignSession session;
};

// An open group editor holds no lock on the design. Another copy's rename, add, delete and stored
// edit all go through at once, even with a busy timeout of 0.
TEST_F(SessionTest, AGroupEditorLeftOpenBlocksNoOtherCopy) {
  const fs::path file = openDesign({{7000, 1, {{kFlow, "m32_FC_Flow"}}}, {7100, 1, {}}});
  const std::int64_t edited = blockAt(7000);
  const std::int64_t other = blockAt(7100);
  // The editor is begun and changed before the other copy does anything.
  GroupEditor editor = session->beginGroupEdit(edited);
  editor.addRegisters(picks({"m32_FC_Press"}), std::nullopt);
  editor.setUserDefinedName(editor.registers().front().rowId, "Mine");

  // Meanwhile, in the other copy: every change goes through at once.
  OtherCopy copy(library, folder.path(), file);
  // Each of the other copy's changes would throw if the open editor held the design.
  copy.session.renameGroup(other, "Theirs");
  const std::int64_t added = copy.session.addGroup();
  copy.session.deleteGroup(added);
  GroupEditor theirs = copy.session.beginGroupEdit(other);
  theirs.addRegisters(picks({"m32_FC_Flow"}), std::nullopt);
  copy.session.storeGroupEdit(theirs);
  EXPECT_EQ(copy.session.registers(other).size(), 1u);

  // The edit left open stores its group's rows, and nothing of the other's.
  session->storeGroupEdit(editor);
  // OK stores the editor's two rows, including the user-defined name, and leaves the other group's
  // new name and register as the other copy stored them.
  ASSERT_EQ(session->registers(edited).size(), 2u);
  EXPECT_EQ(session->registers(edited).front().fwRegisterName, "Mine");
  EXPECT_EQ(session->group(other)->blockName, "Theirs");
  EXPECT_EQ(session->registers(other).size(), 1u);
  EXPECT_EQ(session->groupCount(), 2u);
}

// A named change to try on a group that another copy has deleted.
struct GoneGroupCase {
  const char* name;
  std::function<void(DesignSession&, std::int64_t)> change;
};

TEST_F(SessionTest, AChangeOfAGroupAnotherCopyDeletedSaysSoAndTheViewsShowTheDesignAsItIs) {
  // Every change made through a group id. beginGroupEdit counts as a change here, because it reads
  // the group too.
  const GoneGroupCase cases[] = {
      {"Rename", [](DesignSession& s, std::int64_t g) { s.renameGroup(g, "Meters"); }},
      {"StartingAddress", [](DesignSession& s, std::int64_t g) { (void)s.changeStartingAddress(g, "9000"); }},
      {"RegisterSize", [](DesignSession& s, std::int64_t g) { s.changeRegisterSize(g, 0); }},
      {"DefaultUnits", [](DesignSession& s, std::int64_t g) { s.applyDefaultUnits(g); }},
      {"DeleteGroup", [](DesignSession& s, std::int64_t g) { s.deleteGroup(g); }},
      {"EditRegisters", [](DesignSession& s, std::int64_t g) { (void)s.beginGroupEdit(g); }},
  };
  int index = 0;
  for (const GoneGroupCase& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = writeDesign("Plant" + std::to_string(index++) + ".tvd", "3.538", "TavroCG2",
                                      {{7000, 1, {{kFlow, "m32_FC_Flow"}}}, {7100, 1, {}}});
    ASSERT_TRUE(session->open(file, false, true).succeeded());
    // The group is deleted by the other copy while this session still lists it.
    const std::int64_t gone = blockAt(7000);
    {
      // The other copy also changes the map name and the target, so the test shows the refusal
      // reading the whole design again.
      OtherCopy copy(library, folder.path(), file);
      copy.session.setMapName("South");
      copy.session.retarget("3.025", "TavroAG1");
      copy.session.deleteGroup(gone);
    }
    log.events.clear();
    // A byte image of the design from before the refused change, compared afterwards to show
    // nothing was written.
    const std::vector<std::uint8_t> before = session->design().image();

    try {
      c.change(*session, gone);
      ADD_FAILURE() << "the change of a deleted group went through";
    } catch (const DesignChangedElsewhere& refused) {
      EXPECT_EQ(refused.what(), texts::kGroupGone);
    }
    // The refusal wrote nothing, and every view was told to read the design as it now is: one
    // group, no records and the other copy's name and target.
    EXPECT_EQ(session->design().image(), before);
    // The views read the design again, and the counts are the design's.
    EXPECT_TRUE(log.heard("groups"));
    EXPECT_TRUE(log.heard("registers"));
    EXPECT_EQ(session->groupCount(), 1u);
    EXPECT_EQ(session->state().recordsUsed, 0u);
    EXPECT_EQ(session->state().usedStartingAddresses, (UsedStartingAddresses{"7100"}));
    // So do the map name and the target, with its catalogue.
    EXPECT_EQ(session->mapTitle(), "South");
    EXPECT_EQ(session->targetView().caption, "Target: TavroA-G1 (Firmware 3.025)");
    EXPECT_EQ(session->catalogue().firmwareVersion(), "3.025");
    EXPECT_TRUE(log.heard("catalogue"));
    EXPECT_TRUE(log.heard("settings"));
  }
}

// Another copy stored an edit of the same group's registers after this editor was begun. OK then
// stores nothing and reports that the group's registers changed.
TEST_F(SessionTest, OkOfAnEditWhoseGroupAnotherCopyChangedStoresNothingAndSaysSo) {
  const fs::path file = openDesign({{7000, 1, {{kFlow, "m32_FC_Flow"}}}});
  const std::int64_t block = blockAt(7000);
  GroupEditor mine = session->beginGroupEdit(block);
  mine.deleteRegisters(std::vector<std::int64_t>{mine.registers().front().rowId});
  mine.addRegisters(picks({"m32_FC_Press"}), std::nullopt);
  {
    // The other copy renames the one stored register. This is the row that this editor deleted.
    OtherCopy copy(library, folder.path(), file);
    GroupEditor theirs = copy.session.beginGroupEdit(block);
    theirs.setUserDefinedName(theirs.registers().front().rowId, "Theirs");
    copy.session.storeGroupEdit(theirs);
  }
  log.events.clear();

  try {
    // The edit was based on the rows as they were, so storing it would overwrite the other copy's
    // rename.
    session->storeGroupEdit(mine);
    ADD_FAILURE() << "the edit was stored over the other copy's";
  } catch (const DesignChangedElsewhere& refused) {
    EXPECT_EQ(refused.what(), texts::kGroupRegistersChanged);
  }
  // Only the other copy's row remains, and the registers view is told to show it.
  const std::vector<RegisterRow> rows = session->registers(block);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows.front().fwRegisterName, "Theirs");
  EXPECT_TRUE(log.heard("registers"));
}

// A change chosen from the catalogue of the target the design had when the
// window loaded it, made after another copy moved the design elsewhere.
// begin() starts it (an edit is begun before the move) and returns what
// finishes it.
struct MovedTargetCase {
  // Names the case in the SCOPED_TRACE output.
  const char* name;
  // Called before the other copy moves the design. It returns the step that is run after the move.
  std::function<std::function<void()>(DesignSession&, std::int64_t group)> begin;
};

TEST_F(SessionTest, AChangeChosenFromTheTargetBeforeAnotherCopyMovedTheDesignStoresNothing) {
  // Turns a change into a begin step that does nothing yet. The change runs only when the returned
  // step is called.
  const auto now = [](std::function<void(DesignSession&, std::int64_t)> change) {
    // The session is captured by reference. The fixture's session outlives each finish call in the
    // loop.
    return [change](DesignSession& s, std::int64_t g) { return std::function<void()>([&s, g, change] { change(s, g); }); };
  };
  // Begins and fills an editor before the move. OK is pressed only when the returned step runs.
  const auto editAndOk = [](std::function<void(DesignSession&, GroupEditor&)> edit) {
    return [edit](DesignSession& s, std::int64_t g) {
      // The editor is held in a shared_ptr so that the lambda stays copyable, as std::function
      // needs, whatever copies GroupEditor allows.
      auto editor = std::make_shared<GroupEditor>(s.beginGroupEdit(g));
      edit(s, *editor);
      return std::function<void()>([&s, editor] { s.storeGroupEdit(*editor); });
    };
  };
  // Every change whose rows or units come from the target that was shown before the move.
  // ChangeTarget to the target shown counts as well.
  const MovedTargetCase cases[] = {
      {"OkWithRegistersAdded",
       editAndOk([this](DesignSession&, GroupEditor& e) { e.addRegisters(picks({"m32_FC_Press"}), std::nullopt); })},
      {"OkWithDefaultUnits", editAndOk([](DesignSession& s, GroupEditor& e) { e.applyDefaultUnits(s.registerClasses()); })},
      // The target the window still shows: it used to do nothing and say nothing.
      {"ChangeTargetToTheTargetShown", now([](DesignSession& s, std::int64_t) { s.retarget("3.538", "TavroCG2"); })},
      {"ChangeTargetToAThirdTarget", now([](DesignSession& s, std::int64_t) { s.retarget("3.538", "TavroBG2"); })},
      {"DefaultUnits", now([](DesignSession& s, std::int64_t g) { s.applyDefaultUnits(g); })},
      {"DefaultUnitsOfAllGroups", now([](DesignSession& s, std::int64_t) { s.applyDefaultUnitsToAllGroups(); })},
  };
  int index = 0;
  for (const MovedTargetCase& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = writeDesign("Moved" + std::to_string(index++) + ".tvd", "3.538", "TavroCG2",
                                      {{7000, 1, {{kFlow, "m32_FC_Flow"}}}});
    ASSERT_TRUE(session->open(file, false, true).succeeded());
    const std::int64_t group = blockAt(7000);
    // Calls begin before the other copy moves the design, so every editor in the cases was begun
    // on the old target.
    const std::function<void()> finish = c.begin(*session, group);
    {
      OtherCopy copy(library, folder.path(), file);
      // The move has to actually run in the other copy, or there would be nothing for this session
      // to detect.
      ASSERT_TRUE(copy.session.retarget("3.025", "TavroAG1").ran);
    }
    log.events.clear();
    // Captured after the move, so the comparison shows that only this session's refused change
    // could have written.
    const std::vector<std::uint8_t> before = session->design().image();

    try {
      finish();
      ADD_FAILURE() << "a change chosen for the target before was stored";
    } catch (const DesignChangedElsewhere& refused) {
      EXPECT_EQ(refused.what(), texts::kTargetChanged);
    }
    // The refused change wrote nothing. The session now shows the design's own target and
    // catalogue, and has sent every event an open would send.
    EXPECT_EQ(session->design().image(), before);
    // The design shows on its own target, as an open would show it.
    EXPECT_EQ(session->state().firmwareVersion, "3.025");
    EXPECT_EQ(session->state().deviceModelName, "TavroAG1");
    EXPECT_EQ(session->state().deviceModelId, 0x31000001u);
    EXPECT_EQ(session->catalogue().firmwareVersion(), "3.025");
    EXPECT_EQ(session->catalogue().deviceModelName(), "TavroAG1");
    EXPECT_EQ(session->targetView().caption, "Target: TavroA-G1 (Firmware 3.025)");
    for (const char* event : {"catalogue", "settings", "groups", "registers"}) EXPECT_TRUE(log.heard(event)) << event;
  }
}

// A change the target does not decide is stored, and the window then shows
// what the design holds: the map name, the target and the groups another
// copy stored meanwhile.
TEST_F(SessionTest, AfterEachChangeTheSessionShowsWhatTheDesignHoldsNow) {
  // Each case runs a change that does not depend on the target, after the other copy has changed
  // the design.
  struct Case {
    const char* name;
    std::function<void(DesignSession&, std::int64_t group)> change;
    // When true, the other copy also moves the design to 3.025, and the change here still has to
    // be stored.
    bool otherCopyMovesTheDesign;  // to TavroA-G1 3.025
    const char* caption;
    std::size_t groups;
  };
  // The group counts include the group the other copy added: 2, or 3 when this session adds one
  // more.
  const Case cases[] = {
      {"Rename", [](DesignSession& s, std::int64_t g) { s.renameGroup(g, "Meters"); }, true,
       "Target: TavroA-G1 (Firmware 3.025)", 2},
      {"StartingAddress", [](DesignSession& s, std::int64_t g) { (void)s.changeStartingAddress(g, "9000"); }, true,
       "Target: TavroA-G1 (Firmware 3.025)", 2},
      {"AddGroup", [](DesignSession& s, std::int64_t) { s.addGroup(); }, true, "Target: TavroA-G1 (Firmware 3.025)",
       3},
      {"ChangeTarget", [](DesignSession& s, std::int64_t) { s.retarget("3.538", "TavroBG2"); }, false,
       "Target: TavroB-G2 (Firmware 3.538)", 2},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = writeDesign("Held" + std::to_string(index++) + ".tvd", "3.538", "TavroCG2",
                                      {{7000, 1, {{kFlow, "m32_FC_Flow"}}}});
    ASSERT_TRUE(session->open(file, false, true).succeeded());
    const std::int64_t group = blockAt(7000);
    {
      // Before this session's change, the other copy stores a map name and a group, and in most
      // cases a new target.
      OtherCopy copy(library, folder.path(), file);
      copy.session.setMapName("South");
      copy.session.addGroup();
      if (c.otherCopyMovesTheDesign) copy.session.retarget("3.025", "TavroAG1");
    }
    log.events.clear();

    // The change is stored, then the session reads the design again, so every view shows the other
    // copy's changes as well.
    c.change(*session, group);

    EXPECT_EQ(session->mapTitle(), "South");
    EXPECT_EQ(session->targetView().caption, c.caption);
    // The catalogue in use has to match the Model setting stored in the design.
    EXPECT_EQ(session->catalogue().deviceModelName(), session->design().setting("Model"));
    EXPECT_EQ(session->groupCountView().text, std::to_string(c.groups) + " of 128 groups defined");
    EXPECT_TRUE(log.heard("settings"));
    EXPECT_TRUE(log.heard("groups"));
  }
}

// The groups as a view of the window shows them: read again only when the
// session tells it to.
class GroupsView final : public SessionObserver {
 public:
  // Reads the groups when it is built, and again only when it is told designOpened or
  // groupsChanged. Its contents therefore show which events the session sent.
  explicit GroupsView(DesignSession& session) : session_(session) {
    session_.addObserver(*this);
    read();
  }
  // Removes itself, so the session never calls a destroyed view. The view has to be destroyed
  // before the session.
  ~GroupsView() override { session_.removeObserver(*this); }
  GroupsView(const GroupsView&) = delete;
  GroupsView& operator=(const GroupsView&) = delete;

  // The block ids in the order session.groups() gave them.
  std::vector<std::int64_t> groups;  // BlockIDs
  std::string count;                 // the group count's text

 private:
  void designOpened() override { read(); }
  void groupsChanged() override { read(); }
  // Replaces the whole list on every read, so a later read never keeps rows from an earlier one.
  void read() {
    groups.clear();
    for (const GroupRow& row : session_.groups()) groups.push_back(row.blockId);
    count = session_.groupCountView().text;
  }
  DesignSession& session_;
};

// A change stored here after another copy deleted a group: whatever the
// change wrote itself, the views show the groups and the count the
// change's own re-read found (the design as it now is).
TEST_F(SessionTest, AfterEveryStoredChangeTheViewsShowTheGroupsAnotherCopyStoredMeanwhile) {
  // Each case is a change of any kind made after the other copy deleted the group at 7100.
  struct Case {
    const char* name;
    std::function<void(DesignSession&, std::int64_t kept)> change;
  };
  // This includes a retarget to the design's own pair, which stores nothing and still has to show
  // the design as it now is.
  const Case cases[] = {
      {"ChangeMapName", [](DesignSession& s, std::int64_t) { s.setMapName("East"); }},
      {"DefaultUnits", [](DesignSession& s, std::int64_t g) { s.applyDefaultUnits(g); }},
      {"DefaultUnitsOfAllGroups", [](DesignSession& s, std::int64_t) { s.applyDefaultUnitsToAllGroups(); }},
      {"GeneralOptionsForAllRegisters",
       [](DesignSession& s, std::int64_t) {
         GeneralOptions options;
         s.loadGeneralOptions(options);
         options.fillDefaultUnits(UnitSystem::UsCustomary);
         options.setUnitChanges(UnitChanges::AllRegisters);
         s.saveGeneralOptions(options);
       }},
      // Nothing to store: still the design as it now is.
      {"ChangeTargetToItsOwnTarget",
       [](DesignSession& s, std::int64_t) { EXPECT_FALSE(s.retarget("3.538", "TavroCG2").ran); }},
      {"RenameAGroup", [](DesignSession& s, std::int64_t g) { s.renameGroup(g, "Meters"); }},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = writeDesign("Kept" + std::to_string(index++) + ".tvd", "3.538", "TavroCG2",
                                      {{7000, 1, {{kFlow, "m32_FC_Flow"}}}, {7100, 1, {{kFlow, "m32_FC_Flow"}}},
                                       {7200, 1, {}}});
    ASSERT_TRUE(session->open(file, false, true).succeeded());
    // The view is built before the other copy's delete, so it shows three groups until the session
    // tells it to read again.
    GroupsView view(*session);
    const std::int64_t kept = blockAt(7000);
    ASSERT_EQ(view.count, "3 of 128 groups defined");
    {
      // The other copy deletes the group at 7100 and its one register.
      OtherCopy copy(library, folder.path(), file);
      copy.session.deleteGroup(blockAt(7100));
    }
    // Only the events sent by the change itself are checked below.
    log.events.clear();

    // After the change, the view has to match the design's groups exactly. Two groups are left,
    // and one register.
    c.change(*session, kept);

    std::vector<std::int64_t> stored;
    // The groups are read straight from the design, not from the session's list, to compare with
    // the view.
    for (const GroupRow& row : session->design().groups()) stored.push_back(row.blockId);
    EXPECT_EQ(view.groups, stored);
    EXPECT_EQ(view.groups.size(), 2u);
    EXPECT_EQ(view.count, "2 of 128 groups defined");
    // The deleted group's register is gone from the count as well.
    EXPECT_EQ(session->state().recordsUsed, 1u);
    // The registers of the deleted group are gone from every view too.
    EXPECT_TRUE(log.heard("registers"));
  }
}

// What a registers pane shows of one group: each register's name and units.
class RegistersView final : public SessionObserver {
 public:
  // Reads one group's registers when it is built and again on each registersChanged event.
  RegistersView(DesignSession& session, std::int64_t blockId) : session_(session), blockId_(blockId) {
    session_.addObserver(*this);
    read();
  }
  // Removes itself, so the session never calls a destroyed view.
  ~RegistersView() override { session_.removeObserver(*this); }
  RegistersView(const RegistersView&) = delete;
  RegistersView& operator=(const RegistersView&) = delete;

  std::vector<std::string> shown;
  // Static, so a test can describe rows read straight from the design in the same "name|units"
  // form and compare them with shown.
  [[nodiscard]] static std::vector<std::string> describe(const std::vector<RegisterRow>& rows) {
    std::vector<std::string> texts;
    for (const RegisterRow& row : rows) texts.push_back(row.fwRegisterName.value_or("") + "|" + row.unitStr);
    return texts;
  }

 private:
  // Only registersChanged makes it read again, so a stale shown means that event was not sent.
  void registersChanged() override { read(); }
  void read() { shown = describe(session_.registers(blockId_)); }
  DesignSession& session_;
  std::int64_t blockId_;
};

// Another copy renames a register and changes its units, keeping the count:
// the views show it after this window's next change of any kind, and,
// while nothing is done here, at the next check for changes made
// elsewhere. A check with nothing changed elsewhere, this window's own
// changes included, re-reads nothing.
TEST_F(SessionTest, ARegisterAnotherCopyChangedKeepingTheCountIsShownAfterAnyChangeAndWhileIdle) {
  // Each case acts in this window after the other program's change, or just runs the idle check.
  struct Case {
    const char* name;
    std::function<void(DesignSession&)> act;
  };
  // IdleCheck stands for the window doing nothing but its periodic check.
  const Case cases[] = {
      {"ChangeMapName", [](DesignSession& s) { s.setMapName("East"); }},
      {"RenameAGroup", [](DesignSession& s) { s.renameGroup(s.groups().front().blockId, "Meters"); }},
      {"IdleCheck", [](DesignSession& s) { EXPECT_TRUE(s.showChangesMadeElsewhere()); }},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = writeDesign("Shared" + std::to_string(index++) + ".tvd", "3.538", "TavroCG2",
                                      {{7000, 1, {{kFlow, "m32_FC_Flow"}, {kPressure, "m32_FC_Press"}}}});
    ASSERT_TRUE(session->open(file, false, true).succeeded());
    const std::int64_t block = blockAt(7000);
    RegistersView view(*session, block);
    // A change made by this session itself, which a later check must not count as made elsewhere.
    session->renameGroup(block, "Mine");
    log.events.clear();
    // The session's own rename counts as nothing new, so the check returns false and sends no
    // event.
    EXPECT_FALSE(session->showChangesMadeElsewhere());
    EXPECT_TRUE(log.events.empty());
    {
      // A plain DesignDatabase changes the last register's name and units in place. The register
      // count stays at 2, so the counts cannot reveal the change.
      DesignDatabase other;
      other.open(file);
      RegisterRow changed = other.registers(block).back();
      changed.fwRegisterName = "Theirs";
      changed.unitStr = "psi";
      other.updateRegister(changed);
    }
    // The session's own count is unchanged by the other program's edit, as the test expects.
    ASSERT_EQ(session->state().recordsUsed, 2u);

    c.act(*session);

    // The view now matches the design, and its last row shows the other program's name and units.
    EXPECT_EQ(view.shown, RegistersView::describe(session->design().registers(block)));
    EXPECT_EQ(view.shown.back(), "Theirs|psi");
    EXPECT_TRUE(log.heard("registers"));
    log.events.clear();
    // Once shown, the same change is not reported again, so the next check returns false and sends
    // nothing.
    EXPECT_FALSE(session->showChangesMadeElsewhere());
    EXPECT_TRUE(log.events.empty());
  }
}

// A groups view that fails, once, to show what it is told of (as a window
// whose grid cannot take the rows just then).
class GroupNamesView final : public SessionObserver {
 public:
  // Reads when it is built and on each groupsChanged event that it does not fail.
  explicit GroupNamesView(DesignSession& session) : session_(session) {
    session_.addObserver(*this);
    read();
  }
  ~GroupNamesView() override { session_.removeObserver(*this); }
  GroupNamesView(const GroupNamesView&) = delete;
  GroupNamesView& operator=(const GroupNamesView&) = delete;

  std::vector<std::string> names;
  // When set, the next groupsChanged throws instead of reading. The flag is cleared at the same
  // time, so only one notification fails.
  bool failNext = false;

 private:
  void groupsChanged() override {
    // std::exchange clears the flag before the throw, so the following notification reads
    // normally.
    if (std::exchange(failNext, false)) throw std::runtime_error("the view cannot show the groups now");
    read();
  }
  void read() {
    names.clear();
    for (const GroupRow& row : session_.groups()) names.push_back(row.blockName);
  }
  DesignSession& session_;
};

// A view that failed to show what another copy changed is not left behind
// for good: the next check, or the next change stored here, has it read
// the design again, although nothing changed elsewhere since.
TEST_F(SessionTest, AViewThatFailedToShowAChangeMadeElsewhereShowsItAtTheNextCheckOrChange) {
  // What runs after the failed notification: another check, or a change stored here.
  struct Case {
    const char* name;
    std::function<void(DesignSession&)> then;
  };
  // Neither case has any further change made elsewhere to report.
  const Case cases[] = {
      {"NextCheck", [](DesignSession& s) { (void)s.showChangesMadeElsewhere(); }},
      {"ChangeMapName", [](DesignSession& s) { s.setMapName("East"); }},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = writeDesign("Failed" + std::to_string(index++) + ".tvd", "3.538", "TavroCG2",
                                      {{7000, 1, {{kFlow, "m32_FC_Flow"}}}});
    ASSERT_TRUE(session->open(file, false, true).succeeded());
    const std::int64_t block = blockAt(7000);
    // The view is built before the rename, so its names start as the "G" that writeDesign gives
    // every group.
    GroupNamesView view(*session);
    {
      // Another program renames the group directly through DesignDatabase.
      DesignDatabase other;
      other.open(file);
      GroupRow renamed = *other.group(block);
      renamed.blockName = "Theirs";
      other.updateGroup(renamed);
    }
    // The view will throw from the notification that the next check sends.
    view.failNext = true;
    // The check still returns true, and the view's exception does not come out of
    // showChangesMadeElsewhere.
    EXPECT_TRUE(session->showChangesMadeElsewhere());
    // The failed view did not read, so it still shows the old name.
    ASSERT_EQ(view.names, std::vector<std::string>{"G"});

    c.then(*session);

    // The view reads again and shows the name the check found, although nothing else changed in
    // between.
    EXPECT_EQ(view.names, std::vector<std::string>{"Theirs"});
  }
}

// A change of this session may let the window's events run (its progress):
// the check for changes made elsewhere then waits, and shows them once the
// change is over, the map name among them.
TEST_F(SessionTest, TheCheckForChangesMadeElsewhereWaitsWhileAChangeHereRuns) {
  // Another program stores a new map name while the session is inside a transaction of its own.
  const fs::path file = openDesign({{7000, 1, {{kFlow, "m32_FC_Flow"}}}});
  {
    DesignDatabase other;
    other.open(file);
    other.setSetting("MapName", "South");
  }
  // A check made during the session's own transaction returns false and sends nothing. The change
  // made elsewhere is left for later.
  SessionTestAccess::database(*session).inTransaction(
      [&] { EXPECT_FALSE(session->showChangesMadeElsewhere()); });
  // The check inside the transaction sent no event at all.
  EXPECT_TRUE(log.events.empty());
  EXPECT_EQ(session->mapTitle(), "North");

  // Once the transaction is over, the next check shows the new map name and sends a settings
  // event.
  EXPECT_TRUE(session->showChangesMadeElsewhere());
  EXPECT_EQ(session->mapTitle(), "South");
  EXPECT_TRUE(log.heard("settings"));
}

// The window counted 127 groups; another copy then added the 128th.
TEST_F(SessionTest, AddGroupToADesignAnotherCopyFilledIsRefusedInWordsAndShowsTheDesignAsItIs) {
  // 127 groups 100 apart, from 1000 up to 13600, so one more group may still be added.
  std::vector<GroupSpec> groups;
  for (std::int64_t i = 0; i < 127; ++i) groups.push_back({1000 + 100 * i, 1, {}});
  // The view is built on the design with 127 groups.
  const fs::path file = openDesign(groups);
  GroupsView view(*session);
  // The session counts 127 groups, so the command is still offered.
  ASSERT_TRUE(session->actionStates(std::nullopt).addBlock);
  {
    // The other copy adds the 128th group.
    OtherCopy copy(library, folder.path(), file);
    copy.session.addGroup();
  }
  const std::vector<std::uint8_t> before = session->design().image();

  // The add has to be refused after reading the design, with DesignChangedElsewhere and
  // kGroupLimitReached, and store nothing.
  try {
    session->addGroup();
    ADD_FAILURE() << "a 129th group was added";
  } catch (const DesignChangedElsewhere& refused) {
    EXPECT_EQ(refused.what(), texts::kGroupLimitReached);
  }
  EXPECT_EQ(session->design().image(), before);
  // The refusal made the session and the view read the design: 128 groups, and addBlock now
  // disabled.
  EXPECT_EQ(session->groupCount(), 128u);
  EXPECT_EQ(view.groups.size(), 128u);
  EXPECT_EQ(view.count, "128 of 128 groups defined");
  // Now that the session counts 128, a further addGroup is a broken precondition and throws
  // logic_error, not a message for the user.
  EXPECT_FALSE(session->actionStates(std::nullopt).addBlock);
  // A window that counts 128 does not offer the command at all.
  EXPECT_THROW(session->addGroup(), std::logic_error);
}

// Edit Registers begun after another copy moved the design: the editor
// offers the registers of the design's own target, and what is picked
// from them is stored.
TEST_F(SessionTest, AnEditBegunAfterAnotherCopyMovedTheDesignOffersTheCatalogueOfItsOwnTarget) {
  // Another copy moves the design to 3.025 and deletes a group before the edit begins here.
  const fs::path file = openDesign({{7000, 1, {{kFlow, "m32_FC_Flow"}}}, {7100, 1, {}}});
  const std::int64_t group = blockAt(7000);
  // The view is built before the other copy's changes and shows two groups.
  GroupsView view(*session);
  {
    OtherCopy copy(library, folder.path(), file);
    ASSERT_TRUE(copy.session.retarget("3.025", "TavroAG1").ran);
    copy.session.deleteGroup(blockAt(7100));
  }
  log.events.clear();

  // Beginning the edit reads the design, switches to the catalogue of its own target and updates
  // every view.
  GroupEditor editor = session->beginGroupEdit(group);

  // The notice is taken once: a second takeTargetNotice returns nothing.
  EXPECT_EQ(session->takeTargetNotice(), std::optional<std::string>(texts::kTargetChangedBeforeEdit));
  EXPECT_EQ(session->takeTargetNotice(), std::nullopt);
  EXPECT_EQ(session->state().firmwareVersion, "3.025");
  EXPECT_EQ(session->state().deviceModelName, "TavroAG1");
  EXPECT_EQ(session->catalogue().firmwareVersion(), "3.025");
  EXPECT_EQ(session->catalogue().deviceModelName(), "TavroAG1");
  EXPECT_EQ(session->targetView().caption, "Target: TavroA-G1 (Firmware 3.025)");
  for (const char* event : {"catalogue", "settings", "groups", "registers"}) EXPECT_TRUE(log.heard(event)) << event;
  EXPECT_EQ(view.count, "1 of 128 groups defined");

  // The pressure tag is found in the catalogue now in use, and the stored group holds two
  // registers.
  editor.addRegisters(picks({"m32_FC_Press"}), std::nullopt);
  session->storeGroupEdit(editor);
  EXPECT_EQ(session->registers(group).size(), 2u);

  // On the design's own target, an edit begins without a word.
  (void)session->beginGroupEdit(group);
  EXPECT_EQ(session->takeTargetNotice(), std::nullopt);
}

// A register size change reads the group's registers again in its own transaction. Another copy
// has stored a row that fixes the size, so the change is refused.
TEST_F(SessionTest, ARegisterSizeChangeRereadsTheGroupsRegistersAndRefusesWhatWouldNotBeOffered) {
  // The group starts at type 0, and the register size editor is offered.
  const fs::path file = openDesign({{7000, 0, {}}});
  const std::int64_t group = blockAt(7000);
  // The check runs before the other copy stores its row.
  ASSERT_TRUE(session->actionStates(group).registerSizeEditor);
  {
    // The other copy adds an archive request, which needs a 16-bit group.
    OtherCopy copy(library, folder.path(), file);
    // The other copy stores the pseudo register directly, without any editor.
    SessionTestAccess::storeRows(copy.session, [&](DesignDatabase& design) {
      RegisterRow request;
      request.blockId = group;
      request.registerId = kPseudoRegisterId;
      request.tagIdStr = "PMIh_EventArchive_Pointer";
      // These flags mark the row as an archive request in the test's own words.
      request.modbusFlags = 440u << 20;
      design.insertRegister(request);
    });
  }
  // Captured after the other copy's row, so the comparison shows that the refused change itself
  // wrote nothing.
  const std::vector<std::uint8_t> before = session->design().image();

  try {
    // Type 1 would not be offered for this group, and the session refuses with kRegisterSizeFixed.
    session->changeRegisterSize(group, 1);
    ADD_FAILURE() << "a group holding an archive request was made 32-bit";
  } catch (const DesignChangedElsewhere& refused) {
    EXPECT_EQ(refused.what(), texts::kRegisterSizeFixed);
  }
  EXPECT_EQ(session->design().image(), before);
  EXPECT_EQ(session->group(group)->dataType, 0);
  // The refusal updated the action states and the count from the design's new row.
  EXPECT_FALSE(session->actionStates(group).registerSizeEditor);
  EXPECT_EQ(session->state().recordsUsed, 1u);
  EXPECT_TRUE(log.heard("registers"));
}

// A change another copy makes while Change Target walks the design's rows
// can neither be lost nor leave a row the move did not re-resolve: it has
// to wait for the move.
TEST_F(SessionTest, ChangeTargetLetsNoOtherChangeInBetweenItsReadAndItsWrite) {
  // A progress sink whose first step runs act. Change Target reports progress through it while it
  // is in the middle of its work.
  class MeanwhileInTheOtherCopy final : public ProgressSink {
   public:
    std::function<void()> act;
    void begin(std::size_t) override {}
    void step() override {
      // act is moved out and emptied before the call, so it runs at most once, however many steps
      // follow.
      if (act) std::exchange(act, {})();
    }
    void end() override {}
  };
  // Two registers, so the retarget has rows to work through and reports steps.
  const fs::path file = openDesign({{7000, 1, {{kFlow, "m32_FC_Flow"}, {kPressure, "m32_FC_Press"}}}});
  const std::int64_t block = blockAt(7000);
  // The other copy has a busy timeout of 0, so if its store cannot get the design it fails at once
  // with the busy message.
  OtherCopy copy(library, folder.path(), file);
  bool otherStored = false;
  MeanwhileInTheOtherCopy meanwhile;
  // The other copy tries to store a new register while the retarget is running.
  meanwhile.act = [&] {
    try {
      GroupEditor theirs = copy.session.beginGroupEdit(block);
      theirs.addRegisters(picks({"m32_FC_Flow"}), std::nullopt);
      copy.session.storeGroupEdit(theirs);
      otherStored = true;
    } catch (const SQLite::Exception& busy) {
      EXPECT_EQ(failureMessage(busy), texts::kDesignBusy);
    }
  };
  // The sink is used during the retarget below, and is taken away again before it leaves scope.
  session->setProgress(&meanwhile);

  // The retarget runs to the end, and the other copy's store inside it has to fail.
  ASSERT_TRUE(session->retarget("3.025", "TavroAG1").ran);

  // The sink is taken away before it leaves scope, so later changes never call it.
  session->setProgress(nullptr);
  // The other copy's row would have been left out of the move.
  EXPECT_FALSE(otherStored);
  // Only the two original registers were moved, and the Firmware setting shows the new target.
  EXPECT_EQ(session->registers(block).size(), 2u);
  EXPECT_EQ(session->design().setting("Firmware"), std::optional<std::string>("3.025"));
}

// Counts the statements a connection runs, by their text.
class StatementLog {
 public:
  // Turns on statement tracing for the design's connection. SQLITE_TRACE_STMT calls back as each
  // statement starts, and any earlier trace callback on this connection is replaced.
  explicit StatementLog(DesignDatabase& database) : handle_(connectionOf(database).getHandle()) {
    // The callback receives this object as its context.
    sqlite3_trace_v2(handle_, SQLITE_TRACE_STMT, &StatementLog::ran, this);
  }
  // A mask of 0 turns tracing off, so SQLite never calls back into a destroyed log.
  ~StatementLog() { sqlite3_trace_v2(handle_, 0, nullptr, nullptr); }
  StatementLog(const StatementLog&) = delete;
  StatementLog& operator=(const StatementLog&) = delete;
  std::vector<std::string> statements;

 private:
  // For SQLITE_TRACE_STMT, the third argument is the sqlite3_stmt. sqlite3_sql gives the
  // statement's text as it was prepared, with parameters left unbound.
  static int ran(unsigned, void* self, void* statement, void*) {
    static_cast<StatementLog*>(self)->statements.emplace_back(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
    return 0;
  }
  sqlite3* handle_;
};

// Every command that reads the design to decide what to write does both in one BEGIN IMMEDIATE
// transaction. The write lock is taken before the first read, so nothing can change between the
// read and the write.
TEST_F(SessionTest, EveryCommandThatReadsTheDesignToDecideReadsAndWritesInOneWriteTransaction) {
  // The design's two groups: at 7000 with registers, and at 7100.
  using Command = std::function<void(DesignSession&, std::int64_t filled, std::int64_t empty)>;
  // Each case is one command run on a fresh design with a filled group and an empty one.
  struct Case {
    const char* name;
    Command command;
  };
  const Case cases[] = {
      {"AddGroup", [](DesignSession& s, std::int64_t, std::int64_t) { s.addGroup(); }},
      {"DeleteGroup", [](DesignSession& s, std::int64_t, std::int64_t empty) { s.deleteGroup(empty); }},
      {"Rename", [](DesignSession& s, std::int64_t filled, std::int64_t) { s.renameGroup(filled, "Meters"); }},
      {"StartingAddress",
       [](DesignSession& s, std::int64_t, std::int64_t empty) { (void)s.changeStartingAddress(empty, "7200"); }},
      {"RegisterSize", [](DesignSession& s, std::int64_t filled, std::int64_t) { s.changeRegisterSize(filled, 0); }},
      {"DefaultUnits", [](DesignSession& s, std::int64_t filled, std::int64_t) { s.applyDefaultUnits(filled); }},
      {"DefaultUnitsOfAllGroups", [](DesignSession& s, std::int64_t, std::int64_t) { s.applyDefaultUnitsToAllGroups(); }},
      {"MapName", [](DesignSession& s, std::int64_t, std::int64_t) { s.setMapName("South Field"); }},
      {"ChangeTarget", [](DesignSession& s, std::int64_t, std::int64_t) { s.retarget("3.025", "TavroAG1"); }},
      {"EditRegistersOk",
       [this](DesignSession& s, std::int64_t filled, std::int64_t) {
         GroupEditor editor = s.beginGroupEdit(filled);
         editor.addRegisters(picks({"m32_FC_Press"}), std::nullopt);
         // Only the store is logged, not beginGroupEdit's reads, because the editor reads earlier
         // and outside the transaction.
         const StatementLog onlyTheOk(SessionTestAccess::database(s));
         s.storeGroupEdit(editor);
         // Hands the store's statements to the fixture member. The outer log's record is then
         // ignored.
         statements = onlyTheOk.statements;
       }},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = writeDesign("Plant" + std::to_string(index++) + ".tvd", "3.538", "TavroCG2",
                                      {{7000, 1, {{kFlow, "m32_FC_Flow"}, {kPressure, "m32_FC_Press"}}},
                                       {7100, 1, {}}});
    ASSERT_TRUE(session->open(file, false, true).succeeded());
    const std::int64_t filled = blockAt(7000);
    const std::int64_t empty = blockAt(7100);
    // Emptied so that each case starts fresh. Only EditRegistersOk fills it from inside the
    // command.
    statements.clear();
    {
      // The outer log records everything the command runs.
      const StatementLog log(SessionTestAccess::database(*session));
      c.command(*session, filled, empty);
      // Cases other than EditRegistersOk leave statements empty, so the outer log's record is
      // used.
      if (statements.empty()) statements = log.statements;
    }
    // At least BEGIN, one statement of work and COMMIT.
    ASSERT_GE(statements.size(), 3u);
    EXPECT_EQ(statements.front(), "BEGIN IMMEDIATE");
    EXPECT_EQ(statements.back(), "COMMIT");
    // Only one BEGIN, so no part of the command ran in a second transaction.
    EXPECT_EQ(std::count_if(statements.begin(), statements.end(),
                            [](const std::string& sql) { return sql.starts_with("BEGIN"); }),
              1);
  }
}

// On a design that cannot be written, every change fails with the read-only message and stores
// nothing. The open editor keeps its rows.
TEST_F(SessionTest, ChangesOfAReadOnlyDesignSayItInWordsAndStoreNothing) {
  const fs::path file = openDesign({{7000, 1, {{kFlow, "m32_FC_Flow"}}}});
  const std::int64_t block = blockAt(7000);
  GroupEditor editor = session->beginGroupEdit(block);
  editor.addRegisters(picks({"m32_FC_Press"}), std::nullopt);
  // As a write-protected file would: any write fails.
  connectionOf(SessionTestAccess::database(*session)).exec("PRAGMA query_only = ON");
  // The bytes of the file before the changes, compared afterwards to show nothing reached it.
  const std::string before = testing::readBytes(file);

  // These changes all reach a write, so query_only makes each of them fail.
  const std::function<void()> changes[] = {
      [&] { session->renameGroup(block, "Meters"); },
      [&] { session->addGroup(); },
      [&] { session->setMapName("South Field"); },
      [&] { session->storeGroupEdit(editor); },
  };
  for (const auto& change : changes) {
    try {
      change();
      ADD_FAILURE() << "a read-only design was changed";
    } catch (const SQLite::Exception& refused) {
      // failureMessage turns the SQLite read-only error into the session's own words.
      EXPECT_EQ(failureMessage(refused), texts::kDesignReadOnly);
    }
  }
  EXPECT_EQ(testing::readBytes(file), before);
  EXPECT_EQ(session->groupCount(), 1u);
  // The editor kept its rows.
  EXPECT_EQ(editor.registers().size(), 2u);
}

// Another program holding the design's write lock for longer than the
// session waits.
class LockedDesignTest : public SessionTest {
 protected:
  // Opens a separate connection and starts a transaction on it, BEGIN EXCLUSIVE by default. The
  // lock is held until unlock or until the fixture is destroyed.
  void lock(const fs::path& file, const char* hold = "BEGIN EXCLUSIVE") {
    locker_ = std::make_unique<SQLite::Database>(file.string(), SQLITE_OPEN_READWRITE);
    // BEGIN EXCLUSIVE blocks readers and writers alike. Callers may pass BEGIN IMMEDIATE to block
    // only writers.
    locker_->exec(hold);
  }
  // Dropping the connection ends its open transaction and gives up its lock.
  void unlock() { locker_.reset(); }

 private:
  // Null until lock is first called.
  std::unique_ptr<SQLite::Database> locker_;
};

// While another program holds the design exclusively, every change fails at once and leaves the
// counts as they were.
TEST_F(LockedDesignTest, ChangesFailWithoutStoringAnythingAndTheCountsStay) {
  const fs::path file = openDesign({{7000, 1, {{kFlow, "m32_FC_Flow"}}}});
  // A busy timeout of 0 makes each change fail without waiting.
  setBusyTimeoutOf(SessionTestAccess::database(*session), 0);
  const std::int64_t block = blockAt(7000);
  lock(file);
  // Each of these throws at its first statement, and its session state stays unchanged.
  EXPECT_THROW(session->addGroup(), SQLite::Exception);
  EXPECT_THROW(session->renameGroup(block, "Meters"), SQLite::Exception);
  EXPECT_THROW(session->changeStartingAddress(block, "7100"), SQLite::Exception);
  EXPECT_EQ(session->groupCount(), 1u);
  EXPECT_EQ(session->state().recordsUsed, 1u);
  EXPECT_EQ(session->state().usedStartingAddresses, (UsedStartingAddresses{"7000"}));
  // After the lock is given up, the stored group has its old address and name.
  unlock();
  EXPECT_EQ(session->group(block)->startingAddress, 7000);
  EXPECT_EQ(session->group(block)->blockName, "G");
  EXPECT_EQ(session->groups().size(), 1u);
}

// While the design is held, an editor can neither be begun nor stored. The rows of the editor that
// was already begun are kept, and are stored after the lock is given up.
TEST_F(LockedDesignTest, AnEditNeitherBeginsNorIsStoredWhileTheDesignIsHeldAndKeepsItsRows) {
  const fs::path file = openDesign({{7000, 1, {{kFlow, "m32_FC_Flow"}}}});
  setBusyTimeoutOf(SessionTestAccess::database(*session), 0);
  const std::int64_t block = blockAt(7000);
  // The editor is begun before the design is locked.
  GroupEditor editor = session->beginGroupEdit(block);
  editor.addRegisters(picks({"m32_FC_Press"}), std::nullopt);
  lock(file);
  // Beginning an edit reads the design, so it fails while the design is held exclusively.
  EXPECT_THROW((void)session->beginGroupEdit(block), SQLite::Exception);
  EXPECT_THROW(session->storeGroupEdit(editor), SQLite::Exception);
  EXPECT_EQ(session->groupCount(), 1u);
  EXPECT_EQ(session->state().recordsUsed, 1u);
  EXPECT_TRUE(log.events.empty());
  unlock();
  // After the lock is given up, the same editor stores its added register, and the count goes from
  // 1 to 2.
  session->storeGroupEdit(editor);
  EXPECT_EQ(session->state().recordsUsed, 2u);
}

// The window's look for changes made elsewhere comes round every second:
// while another program writes the design it waits on nothing, shows what
// it showed, and sees the change once it is committed.
TEST_F(LockedDesignTest, TheCheckForChangesMadeElsewhereNeverWaitsOnAnotherProgramsLock) {
  // This test uses the session's normal busy timeout: the check itself has to avoid waiting.
  const fs::path file = openDesign({{7000, 1, {{kFlow, "m32_FC_Flow"}}}});
  // Counts every time the session's connection waits on a busy design.
  testing::BusyWaits waits(SessionTestAccess::database(*session));
  // IMMEDIATE still allows readers, while EXCLUSIVE does not. The check has to return at once in
  // both cases.
  for (const char* hold : {"BEGIN IMMEDIATE", "BEGIN EXCLUSIVE"}) {
    SCOPED_TRACE(hold);
    lock(file, hold);
    // The check returns false, shows nothing new, and never waits.
    EXPECT_FALSE(session->showChangesMadeElsewhere());
    // take returns the number of waits since the last call, and zero here means the check returned
    // at once.
    EXPECT_EQ(waits.take(), 0);
    EXPECT_EQ(session->mapTitle(), "North");
    unlock();
  }
  {
    // Another program stores a new map name with no lock left on the design.
    DesignDatabase other;
    other.open(file);
    other.setSetting("MapName", "South");
  }
  // The committed change is seen without any wait.
  EXPECT_TRUE(session->showChangesMadeElsewhere());
  EXPECT_EQ(waits.take(), 0);
  EXPECT_EQ(session->mapTitle(), "South");
}

// An open's re-resolution, while another program holds the design's write
// lock: it waits for the lock as every change does, and when the lock is
// not let go the open fails whole; no design is left open with registers
// its catalogue does not match.
class OpenUnderAWriteLockTest : public SessionTest {
 protected:
  // Counts the waits of the design's connection from the moment it opens.
  void SetUp() override {
    // The base setup builds the session first, so the counter can attach to it.
    SessionTest::SetUp();
    // The counter is attached to the session itself, so it also counts waits on the connections
    // the session opens later.
    waits = std::make_unique<testing::SessionBusyWaits>(*session);
  }
  // The counter is dropped before the fixture's session, which it holds on to.
  void TearDown() override { waits.reset(); }

  // A design whose register id the catalogue has changed since it was
  // stored, held by another program that is writing to it.
  fs::path heldDesignToReResolve() {
    // A stale id means the open has something to write: it must re-resolve the register to kFlow.
    const fs::path file = writeDesign("Plant.tvd", "3.538", "TavroCG2", {{7000, 1, {{0x11111111u, "m32_FC_Flow"}}}});
    // writer holds the write lock: readers may go on, but a second writer has to wait.
    writer = std::make_unique<SQLite::Database>(file.string(), SQLITE_OPEN_READWRITE);
    // The held design is returned with this lock still held.
    writer->exec("BEGIN IMMEDIATE");
    return file;
  }
  // Reads the stored id from a connection of its own. fromStoredInt turns the stored integer back
  // into the unsigned id.
  static std::uint32_t storedRegisterId(const fs::path& file) {
    SQLite::Database reader(file.string(), SQLITE_OPEN_READONLY);
    // The design holds a single register row here, so the first row returned is that register.
    return fromStoredInt(reader.execAndGet("SELECT RegisterID FROM Modbus").getInt64());
  }

  std::unique_ptr<testing::SessionBusyWaits> waits;
  std::unique_ptr<SQLite::Database> writer;
};

// When the lock is still held after the wait, the open fails as a whole: nothing stays open,
// nothing is remembered and the stored id is untouched.
TEST_F(OpenUnderAWriteLockTest, WaitsOnceAndWhenTheLockStaysOpensNothing) {
  const fs::path file = heldDesignToReResolve();

  const SessionOpenResult result = session->open(file, false, true);

  EXPECT_FALSE(result.succeeded());
  // After the wait, the open reports the file as in use.
  EXPECT_EQ(result.message(), kFileInUseMessage);
  // The open waits exactly once, and does not wait again for its write.
  EXPECT_EQ(waits->take(), 1);
  EXPECT_FALSE(session->state().databaseOpen);
  EXPECT_FALSE(session->design().isOpen());
  EXPECT_TRUE(session->groups().empty());
  EXPECT_EQ(session->groupCount(), 0u);
  EXPECT_EQ(session->mapTitle(), "<No Map Loaded>");
  EXPECT_TRUE(session->recentFiles().empty());
  // The last event is a settings event sent after the close.
  EXPECT_EQ(log.events.back(), "settings");
  EXPECT_TRUE(log.heard("closed"));
  writer.reset();
  // Only after the other program gives up its lock can the file be read to show that the id was
  // never written.
  EXPECT_EQ(storedRegisterId(file), 0x11111111u);
}

// If the lock is given up during the wait, the open goes on, writes the re-resolved id and
// succeeds.
TEST_F(OpenUnderAWriteLockTest, WaitsAndOpensReResolvedOnceTheLockIsLetGo) {
  const fs::path file = heldDesignToReResolve();
  // The callback runs while the open is waiting and gives up the other program's lock.
  waits->whileWaiting([this] { writer.reset(); });

  const SessionOpenResult result = session->open(file, false, true);

  ASSERT_TRUE(result.succeeded()) << result.refreshError;
  // One wait, after which the stored and the shown id are both kFlow.
  EXPECT_EQ(waits->take(), 1);
  EXPECT_EQ(session->registers(blockAt(7000)).front().registerId, kFlow);
  EXPECT_EQ(storedRegisterId(file), kFlow);
  EXPECT_EQ(session->recentFiles().front(), file.string());
}

// A design that needs no re-resolution opens with no wait, even while another program holds the
// write lock.
TEST_F(OpenUnderAWriteLockTest, ADesignWithNothingToWriteOpensWithoutAWait) {
  // Opened once before: re-resolved and marked as its catalogue has it.
  const fs::path file = writeDesign("Plant.tvd", "3.538", "TavroCG2", {{7000, 1, {{kFlow, "m32_FC_Flow"}}}});
  // The first open re-resolves and stores the design, leaving nothing to write next time.
  ASSERT_TRUE(session->open(file, false, true).succeeded());
  // The design is closed so that it can be opened again below.
  session->closeDesign();
  // Clears the waits of the first open so that only the second one is counted.
  waits->take();
  // The write lock is taken after the close and before the second open.
  writer = std::make_unique<SQLite::Database>(file.string(), SQLITE_OPEN_READWRITE);
  writer->exec("BEGIN IMMEDIATE");

  const SessionOpenResult result = session->open(file, false, true);

  ASSERT_TRUE(result.succeeded()) << result.refreshError;
  // Zero waits: the open read the design and found nothing to write.
  EXPECT_EQ(waits->take(), 0);
}

// General Options with "Apply to All Registers": the new default units are
// saved to the settings with the registers that take them, or not at all.
TEST_F(LockedDesignTest, NewDefaultUnitsForAllRegistersAreSavedWithTheRegistersUnitsOrNotAtAll) {
  // Options that change all registers' units are saved only together with those units. Both are
  // stored, or neither is.
  const fs::path file = openDesign({{7000, 1, {{kFlow, "m32_FC_Flow"}}}});
  const std::int64_t block = blockAt(7000);
  // The options start from the saved settings. US customary defaults are then filled in, to be
  // applied to all registers.
  GeneralOptions options;
  session->loadGeneralOptions(options);
  options.fillDefaultUnits(UnitSystem::UsCustomary);
  options.setUnitChanges(UnitChanges::AllRegisters);
  // The register measures in a category whose units the options change.
  std::size_t category = 1;
  while (unitConfigFromDefaults(options.unitDefaults(category)) == DefaultUnitConfig[category]) ++category;
  // category is the first category, counting from 1, whose defaults the options change from
  // DefaultUnitConfig. newUnits is the unit configuration that registers of that category should
  // then have.
  const std::int32_t newUnits = unitConfigFromDefaults(options.unitDefaults(category));
  // The register is given that category, so saving the options has to change its units.
  SessionTestAccess::storeRows(*session, [&](DesignDatabase& design) {
    RegisterRow row = design.registers(block).front();
    row.attributes = static_cast<std::uint32_t>(category);
    design.updateRegister(row);
  });
  // Reads the saved setting for the category from a fresh settings file, with -1 when there is
  // none.
  const auto savedUnits = [&] {
    return SettingsFile(folder / "Tolvane.INI").readInteger("TavroK UNITS", std::to_string(category), -1);
  };
  // Reads the register's units through the session.
  const auto storedUnits = [&] { return static_cast<std::int32_t>(session->registers(block).front().unitConfig); };
  // The register's units before any save. They must differ from newUnits, or the test would prove
  // nothing.
  const std::int32_t unitsBefore = storedUnits();
  ASSERT_NE(unitsBefore, newUnits);
  // Counts waits on the design's connection during the saves below.
  testing::BusyWaits waits(SessionTestAccess::database(*session));

  // Another program writing: one wait, and neither is stored.
  for (const char* hold : {"BEGIN IMMEDIATE", "BEGIN EXCLUSIVE"}) {
    // Labels failures with the lock that is being held.
    SCOPED_TRACE(hold);
    lock(file, hold);
    // The save waits once for the lock, then throws, and writes neither the settings nor the
    // register.
    EXPECT_THROW(session->saveGeneralOptions(options), SQLite::Exception);
    // One wait for the lock, then the save gives up.
    EXPECT_EQ(waits.take(), 1);
    unlock();
    // -1 shows that the setting was never written.
    EXPECT_EQ(savedUnits(), -1);
    EXPECT_EQ(storedUnits(), unitsBefore);
  }

  // Another program reading keeps the units from being stored at the very
  // end: the settings get their old options back.
  {
    // The reader's open statement keeps a shared lock, so the save cannot commit at the very end.
    SQLite::Database reader(file.string(), SQLITE_OPEN_READONLY);
    reader.exec("BEGIN");
    SQLite::Statement read(reader, "SELECT COUNT(*) FROM Modbus");
    ASSERT_TRUE(read.executeStep());
    // The save gets as far as the commit and then fails. The settings written along the way are
    // put back to their old values.
    EXPECT_THROW(session->saveGeneralOptions(options), SQLite::Exception);
    EXPECT_EQ(waits.take(), 1);
  }
  // The setting may have been written and then restored, so the test checks only that it does not
  // hold the new units.
  EXPECT_NE(savedUnits(), newUnits);
  EXPECT_EQ(storedUnits(), unitsBefore);

  // With no lock held, the save stores the new units in both the settings file and the register.
  session->saveGeneralOptions(options);
  EXPECT_EQ(savedUnits(), newUnits);
  EXPECT_EQ(storedUnits(), newUnits);
}

// After a failed open, the title, the status line and the target caption all show that no design
// is loaded.
TEST_F(SessionTest, AfterAFailedOpenNoNameOrFileOfAnyDesignIsShown) {
  openDesign({});
  EXPECT_EQ(session->mapTitle(), "North");
  testing::writeBytes(folder / "Notes.tvd", "not a design\n");

  // Opening this text file fails after the design above was open.
  EXPECT_FALSE(session->open(folder / "Notes.tvd", false, true).succeeded());

  EXPECT_EQ(session->mapTitle(), "<No Map Loaded>");
  EXPECT_EQ(session->statusText(), "");
  EXPECT_EQ(session->targetView().caption, "Target: <Unknown>");
}

// A read-only settings file is never rewritten. The first write attempt leaves one notice, and
// later attempts say nothing.
TEST_F(SessionTest, AReadOnlySettingsFileIsLeftAsItIsAndSaidSoOnce) {
  const fs::path settings = folder / "Tolvane.INI";
  const std::string before = "[Common]\nMapsDirectory=/maps/\n";
  testing::writeBytes(settings, before);
  // Mode 0444 lets the session read the file but not write it.
  ASSERT_EQ(::chmod(settings.c_str(), 0444), 0);
  // The session is built again so that it starts from this read-only file.
  session = std::make_unique<DesignSession>(library, settings);
  // Reading the file gives no notice, since nothing has tried to write yet.
  EXPECT_EQ(session->takeSettingsNotice(), std::nullopt);

  // Each of the session's writers; the first says why nothing is stored,
  // the others go on quietly, and the folders serve all the same.
  session->rememberMapsFolder(folder / "maps" / "North.pmap");
  // The first write attempt leaves this notice with the file's path.
  EXPECT_EQ(session->takeSettingsNotice(),
            "the settings file " + settings.string() + " is read-only, so it is left as it is");
  // The folders are kept in memory, and the session still serves them with a trailing slash.
  session->rememberConfigurationsFolder(folder / "designs" / "North.tvd");
  EXPECT_EQ(session->mapsDirectory(), (folder / "maps").string() + "/");
  EXPECT_EQ(session->configurationsDirectory(), (folder / "designs").string() + "/");
  // These writers fail quietly too, since the notice has already been given.
  session->saveRecentFiles();
  GeneralOptions options;
  session->loadGeneralOptions(options);
  session->saveGeneralOptions(options);
  // No further notice was left.
  EXPECT_EQ(session->takeSettingsNotice(), std::nullopt);
  // The file's bytes are still the original ones.
  EXPECT_EQ(testing::readBytes(settings), before);
}

// A journal another user puts beside a design in a folder everyone may
// write to, the moment the window has opened it and before it re-resolves
// the registers: the open fails in the words of the refusal, not as a file
// that may be in use, and the design is left as it is.
class JournalAtTheOpenTest : public SessionTest {
 protected:
  // An observer that runs plant once, at the first designOpened. This is the moment after the
  // session has opened the file and before it writes anything.
  class PlantOnOpen final : public SessionObserver {
   public:
    std::function<void()> plant;
    // std::exchange empties plant before calling it, so it runs at most once.
    void designOpened() override {
      // Runs the planted step at most once.
      if (plant) std::exchange(plant, nullptr)();
    }
  };
};

// The journal handed to another user in a shared folder makes the open fail and leaves the design
// untouched.
TEST_F(JournalAtTheOpenTest, IsToldInWordsAndTheDesignIsLeftAsItIs) {
  // Only root can make a file that belongs to another user, so the test is skipped otherwise.
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  // Mode 0711 lets other users pass through the temporary folder but not list it.
  ASSERT_EQ(::chmod(folder.path().c_str(), 0711), 0);
  const fs::path shared = folder / "shared";
  // The shared folder is made inside the temporary folder.
  fs::create_directory(shared);
  const fs::path file = shared / "Plant.tvd";
  // The design is moved into the shared folder after it is written.
  fs::rename(writeDesign("Plant.tvd", "3.538", "TavroCG2", {{7000, 1, {{kFlow, "m32_FC_Flow"}}}}), file);
  {
    DesignDatabase writer;
    // A writer of its own adds groups to the design, closed at the end of the block.
    writer.open(file);
    // Enough groups that a change spills out of a small cache, as the
    // journal of a killed writer does.
    writer.inTransaction([&] {
      // The 200 groups go in one transaction, as the comment above explains.
      for (int i = 0; i < 200; ++i) writer.insertGroup({0, "Group " + std::to_string(i), 8000 + 10 * i, 1, false});
    });
  }
  // The helper writes a journal for the design that belongs to the ordinary user.
  const fs::path planted =
      testing::killedWritersJournalSettingEvil(file, folder.path(), test_user::kOrdinaryUser);
  // Mode 01777 lets anyone write in the folder, and the sticky bit keeps each file for its owner.
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  // SQLite looks for the rollback journal at the design's path with "-journal" added.
  const fs::path journal = file.string() + "-journal";
  PlantOnOpen plantOnOpen;
  // When the design is opened, the journal is moved into place beside it.
  plantOnOpen.plant = [&] { fs::rename(planted, journal); };
  // The observer is added so that it runs when the session opens the design.
  session->addObserver(plantOnOpen);
  // The design's bytes before the open, compared afterwards to show they did not change.
  const std::string before = testing::readBytes(file);

  // The open finds the journal and has to stop before the journal is used.
  const SessionOpenResult result = session->open(file, false, true);

  EXPECT_FALSE(result.succeeded());
  // The message names the journal, its owner by name and uid, and the shared folder. It says that
  // the design is left as it is.
  EXPECT_EQ(result.message(), "The design " + file.string() + " is not opened:\nthe file " + journal.string() +
                                  " beside it belongs to the user nobody (uid 65534), "
                                  "another user of the shared folder " + shared.string() +
                                  ".\nOpening the design would take that file into it; the design is left as it is.");
  EXPECT_FALSE(session->state().databaseOpen);
  EXPECT_EQ(testing::readBytes(file), before);
  // The journal is still there, so the session did not take it in or delete it.
  EXPECT_TRUE(fs::exists(journal));
  // The observer is a local, so it has to be removed before it leaves scope while the fixture's
  // session still holds it.
  session->removeObserver(plantOnOpen);
  ::chmod(shared.c_str(), 0700);
}

}  // namespace
}  // namespace tolvane
