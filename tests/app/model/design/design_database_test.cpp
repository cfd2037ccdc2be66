/*
 * Tests the design database. They cover the exact schema and settings a new design gets, and the
 * files that create and open refuse while leaving them untouched: an existing design, a missing
 * folder or file, text, foreign SQLite files, triggers, a failed quick check, and another user's
 * journal beside a design in a shared folder. Further tests cover the migration of old schema
 * versions and the round trip of groups, registers and settings through typed rows. Helpers read a
 * file's table layout and version over their own read-only connections, while the peer connection
 * plants rows the program never writes. Transaction tests check rollback, nesting, a failed commit
 * and the busy waits counted by BusyWaits.
 */
#include "app/model/design/design_database.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/app/model/design/busy_waits.h"
#include "tests/app/model/design/design_database_peer.h"
#include "tests/support/as_another_user.h"
#include "tests/support/temp_folder.h"

namespace tolvane {
namespace {

using testing::TempFolder;

struct ColumnInfo {
  std::string name;
  std::string type;
  int notNull;
  std::string defaultValue;  // "" for NULL
  int primaryKey;
  bool operator==(const ColumnInfo&) const = default;
};

// Lets GoogleTest print a mismatching column readably.
std::ostream& operator<<(std::ostream& out, const ColumnInfo& c) {
  return out << c.name << " " << c.type << " notnull=" << c.notNull << " default=" << c.defaultValue
             << " pk=" << c.primaryKey;
}

// Uses its own read-only connection, so it works on a closed design. Rows come in the table's
// column order.
std::vector<ColumnInfo> tableInfo(const std::filesystem::path& file, const std::string& table) {
  SQLite::Database db(file.string(), SQLite::OPEN_READONLY);
  // notnull is quoted because it is an SQLite keyword.
  SQLite::Statement query(db, "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)");
  query.bind(1, table);
  std::vector<ColumnInfo> columns;
  while (query.executeStep()) {
    columns.push_back({query.getColumn(0).getString(), query.getColumn(1).getString(), query.getColumn(2).getInt(),
                       query.getColumn(3).isNull() ? "" : query.getColumn(3).getString(),
                       query.getColumn(4).getInt()});
  }
  return columns;
}

// Reads the version from the file without the design being open, unlike the peer's userVersionOf,
// which reads it from the open connection.
int userVersionOf(const std::filesystem::path& file) {
  SQLite::Database db(file.string(), SQLite::OPEN_READONLY);
  return db.execAndGet("PRAGMA user_version").getInt();
}

// A design as the first versions of the program wrote it: no FWRegisterName.
void writeVersionOneDesign(const std::filesystem::path& file, int version, bool withFwRegisterName) {
  // Writes the old layout with one group, one register and a Firmware setting, then stamps the
  // given user_version. withFwRegisterName adds the column anyway, as a lost version update would
  // leave it.
  SQLite::Database db(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  db.exec(
      "CREATE TABLE [Blocks] ([BlockID] INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, [BlockName] VARCHAR(32) NULL, "
      "[StartingAddress] INTEGER NULL, [DataType] INTEGER NULL, [IsOverlapping] BOOLEAN NULL DEFAULT 'false')");
  db.exec(std::string("CREATE TABLE [Modbus] ([BlockID] INTEGER NULL, [ModbusID] INTEGER NULL, "
                      "[RegisterID] InTEGER NULL, [RegisterStr] VARCHAR(10) NULL, [TagIDStr] VARCHAR(140) NULL, "
                      "[RegisterName] VARCHAR(60) NULL, ") +
          (withFwRegisterName ? "[FWRegisterName] VARCHAR(32) NULL, " : "") +
          "[Attributes] INTEGER NULL, [ModbusFlags] INTEGER NULL, [DataType] INTEGER NULL, "
          "[UnitStr] VARCHAR(15) NULL, [RW] INTEGER NULL, [Size] INTEGER NULL, [UnitConfig] INTEGER NULL)");
  db.exec("CREATE TABLE [Settings] ([Field] VARCHAR(20) NULL, [Value] VARCHAR(255) NULL)");
  db.exec("INSERT INTO Blocks (BlockName, StartingAddress, DataType) VALUES ('Flow', 7000, 1)");
  // -2147483646 is the signed form of 0x80000002 (2147483650 - 4294967296), which the migration
  // tests read back as unsigned.
  db.exec(
      "INSERT INTO Modbus (BlockID, ModbusID, RegisterID, RegisterStr, TagIDStr, RegisterName, Attributes, "
      "ModbusFlags, DataType, UnitStr, RW, Size, UnitConfig) VALUES (1, 0, -2147483646, '0x80000002', "
      "'m32_MM_MC_CategoryConfig_UnitsSelection', 'Units', 256, 2, 0, '', 1, 4, 0)");
  db.exec("INSERT INTO Settings VALUES ('Firmware', '3.025')");
  db.exec("PRAGMA user_version=" + std::to_string(version));
}

class DesignDatabaseTest : public ::testing::Test {
 protected:
  TempFolder folder;
  std::filesystem::path design = folder / "Plant.tvd";
  DesignDatabase database;

  void createDesign() { database.create(design, {"3.538", "TavroCG2", "Plant map"}); }
};

// user_version 3 and, for each of the three tables, the column names, declared types, NOT NULL
// flags, defaults and keys must match exactly.
TEST_F(DesignDatabaseTest, NewDesignHasTheExactSchemaVersionAndSettingsRows) {
  createDesign();
  database.close();

  EXPECT_EQ(userVersionOf(design), 3);
  const std::vector<ColumnInfo> blocks{{"BlockID", "INTEGER", 1, "", 1},
                                       {"BlockName", "VARCHAR(32)", 0, "", 0},
                                       {"StartingAddress", "INTEGER", 0, "", 0},
                                       {"DataType", "INTEGER", 0, "", 0},
                                       {"IsOverlapping", "BOOLEAN", 0, "'false'", 0}};
  const std::vector<ColumnInfo> modbus{
      {"BlockID", "INTEGER", 0, "", 0},       {"ModbusID", "INTEGER", 0, "", 0},
      {"RegisterID", "INTEGER", 0, "", 0},    {"RegisterStr", "VARCHAR(10)", 0, "", 0},
      {"TagIDStr", "VARCHAR(140)", 0, "", 0}, {"RegisterName", "VARCHAR(60)", 0, "", 0},
      {"FWRegisterName", "VARCHAR(32)", 0, "", 0}, {"Attributes", "INTEGER", 0, "", 0},
      {"ModbusFlags", "INTEGER", 0, "", 0},   {"DataType", "INTEGER", 0, "", 0},
      {"UnitStr", "VARCHAR(15)", 0, "", 0},   {"RW", "INTEGER", 0, "", 0},
      {"Size", "INTEGER", 0, "", 0},          {"UnitConfig", "INTEGER", 0, "", 0}};
  const std::vector<ColumnInfo> settings{{"Field", "VARCHAR(20)", 0, "", 0}, {"Value", "VARCHAR(255)", 0, "", 0}};
  EXPECT_EQ(tableInfo(design, "Blocks"), blocks);
  EXPECT_EQ(tableInfo(design, "Modbus"), modbus);
  EXPECT_EQ(tableInfo(design, "Settings"), settings);
  {
    // table_info reports integer types normalised; the stored statement
    // keeps the spelling as written.
    SQLite::Database raw(design.string(), SQLite::OPEN_READONLY);
    SQLite::Statement sql(raw, "SELECT sql FROM sqlite_master WHERE name = 'Modbus'");
    ASSERT_TRUE(sql.executeStep());
    EXPECT_NE(sql.getColumn(0).getString().find("[RegisterID] InTEGER NULL"), std::string::npos);
  }

  database.open(design);
  // The three settings rows come back in the order the creation wrote them.
  const std::vector<std::pair<std::string, std::string>> expectedRows{
      {"Firmware", "3.538"}, {"Model", "TavroCG2"}, {"MapName", "Plant map"}};
  std::vector<std::pair<std::string, std::string>> rows;
  for (const auto& row : database.settings()) rows.emplace_back(row.field, row.value);
  EXPECT_EQ(rows, expectedRows);
  EXPECT_TRUE(database.groups().empty());
  EXPECT_EQ(database.countRegisters(), 0u);

  SQLite::Database raw(design.string(), SQLite::OPEN_READONLY);
  // Automatic indexes have no sql, so this counts only declared indexes, of which a new design has
  // none.
  EXPECT_EQ(raw.execAndGet("SELECT COUNT(*) FROM sqlite_master WHERE type='index' AND sql IS NOT NULL").getInt(), 0);
}

// The second create must throw AlreadyExists without writing anything: the bytes match those read
// before.
TEST_F(DesignDatabaseTest, CreatingOverAnExistingDesignIsRefusedAndLeavesItAlone) {
  createDesign();
  database.close();
  const std::string before = testing::readBytes(design);

  try {
    database.create(design, {"3.041", "TavroAG1", "Other"});
    FAIL() << "an existing design must not be created again";
  } catch (const DesignFileError& error) {
    EXPECT_EQ(error.kind(), DesignFileError::Kind::AlreadyExists);
  }
  EXPECT_EQ(testing::readBytes(design), before);
}

TEST_F(DesignDatabaseTest, CreatingInAMissingFolderFailsAndLeavesNoFile) {
  const auto nowhere = folder / "no-such-folder" / "Plant.tvd";
  EXPECT_THROW(database.create(nowhere, {"3.538", "TavroCG2", ""}), DesignFileError);
  EXPECT_FALSE(std::filesystem::exists(nowhere));
  EXPECT_FALSE(database.isOpen());
}

TEST_F(DesignDatabaseTest, ACreationThatFailsHalfWayRemovesTheNewFile) {
  // SQLite cannot write its rollback journal where a folder takes its name,
  // so the creation fails after the file itself was made.
  std::filesystem::create_directory(design.string() + "-journal");
  // The half-made design file is removed, while the folder that blocked the journal is left in
  // place.
  EXPECT_THROW(database.create(design, {"3.538", "TavroCG2", ""}), DesignFileError);
  EXPECT_FALSE(std::filesystem::exists(design));
  EXPECT_TRUE(std::filesystem::is_directory(design.string() + "-journal"));
  EXPECT_FALSE(database.isOpen());
}

// open reports Missing and makes no file where a creating SQLite open would make an empty one.
TEST_F(DesignDatabaseTest, OpeningAMissingPathCreatesNothing) {
  try {
    database.open(design);
    FAIL() << "a missing design must not open";
  } catch (const DesignFileError& error) {
    EXPECT_EQ(error.kind(), DesignFileError::Kind::Missing);
  }
  EXPECT_FALSE(std::filesystem::exists(design));
  EXPECT_FALSE(database.isOpen());
}

TEST_F(DesignDatabaseTest, ATextFileIsNotADatabaseAndStaysUnchanged) {
  const std::string text = "[Tolvane]\r\nFirmware=3.538\r\n";
  // An INI-like text file: it must be refused as NotADatabase and keep its bytes.
  testing::writeBytes(design, text);
  try {
    database.open(design);
    FAIL() << "a text file must not open";
  } catch (const DesignFileError& error) {
    EXPECT_EQ(error.kind(), DesignFileError::Kind::NotADatabase);
  }
  EXPECT_EQ(testing::readBytes(design), text);
}

// A current schema version with none of the design tables is still NotADesign.
TEST_F(DesignDatabaseTest, AnSqliteFileWithoutDesignTablesIsNotADesign) {
  {
    SQLite::Database other(design.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    other.exec("CREATE TABLE Something (x INTEGER)");
    other.exec("PRAGMA user_version=3");
  }
  try {
    database.open(design);
    FAIL();
  } catch (const DesignFileError& error) {
    EXPECT_EQ(error.kind(), DesignFileError::Kind::NotADesign);
  }
}

// SQL a design file brings along never runs: a design with triggers is
// refused (even an old one, before its migration), and the connection lets
// no statement reach the file's own structures.
TEST_F(DesignDatabaseTest, ADesignHoldingTriggersIsRefusedUntouched) {
  // Version 3 is current and version 0 would be migrated, so the refusal must come before any
  // migration writes.
  for (const int version : {3, 0}) {
    std::filesystem::remove(design);
    createDesign();
    database.close();
    {
      SQLite::Database other(design.string(), SQLite::OPEN_READWRITE);
      other.exec("CREATE TRIGGER stamp AFTER INSERT ON Blocks BEGIN UPDATE Settings SET Value = 'x'; END");
      other.exec("PRAGMA user_version=" + std::to_string(version));
    }
    const std::string before = testing::readBytes(design);
    try {
      database.open(design);
      FAIL() << "a design with a trigger must not open (version " << version << ")";
    } catch (const DesignFileError& error) {
      EXPECT_EQ(error.kind(), DesignFileError::Kind::NotADesign);
    }
    EXPECT_EQ(testing::readBytes(design), before);
  }
}

// A journal or log beside a design in a folder everyone or a team may write
// to: only one of the user who opens it, of the folder's owner or of the
// design's owner is taken.
TEST_F(DesignDatabaseTest, AnotherUsersJournalBesideADesignInASharedFolderRefusesTheOpen) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  constexpr uid_t kOther = test_user::kOrdinaryUser;
  constexpr uid_t kThird = kOther - 1;
  // folderOwner defaults to root. opened says whether the open is expected to succeed.
  struct Case {
    const char* label;
    mode_t folderMode;
    uid_t designOwner;
    const char* tail;
    uid_t journalOwner;
    bool opened;
    uid_t folderOwner = 0;
  };
  // For example, under 0777 with root's design, a -wal owned by kOther belongs neither to the
  // opener, nor to the folder's owner, nor to the design's owner, so it is refused. Under 0755
  // only root can write, so the journal is taken.
  const Case cases[] = {
      {"another user's journal in a sticky shared folder", 01777, 0, "-journal", kOther, false},
      {"another user's log where everyone may rename anything", 0777, 0, "-wal", kOther, false},
      {"a third user's journal beside another user's design", 01777, kOther, "-journal", kThird, false},
      {"the opener's own journal", 01777, 0, "-journal", 0, true},
      {"the design owner's journal", 01777, kOther, "-journal", kOther, true},
      {"another user's journal in a folder only root writes to", 0755, 0, "-journal", kOther, true},
      {"the shared folder's owner's journal", 01777, 0, "-journal", kOther, true, kOther},
      // A team's folder: its members may write there too.
      {"a member's journal in a team's folder", 02775, 0, "-journal", kOther, false, kThird},
      {"a member's log in a sticky team's folder", 03775, 0, "-wal", kOther, false, kThird},
      {"a member's journal beside another member's design", 02775, kThird, "-journal", kOther, false, kThird - 1},
      {"the team folder owner's journal", 02775, 0, "-journal", kOther, true, kOther},
      {"the design owner's journal in a team's folder", 02775, kOther, "-journal", kOther, true, kThird},
  };
  for (const Case& c : cases) {
    const std::filesystem::path shared = folder / "shared";
    std::filesystem::remove_all(shared);
    std::filesystem::create_directory(shared);
    const std::filesystem::path file = shared / "Plant.tvd";
    database.create(file, {"3.538", "TavroCG2", "Plant map"});
    database.close();
    ASSERT_EQ(::chown(file.c_str(), c.designOwner, c.designOwner), 0);
    // Made up: not a journal of any database.
    const std::filesystem::path journal = file.string() + c.tail;
    // The journal is filled with one repeated byte; a refused open must leave these bytes as they
    // are.
    testing::writeBytes(journal, std::string(4096, '\x5a'));
    ASSERT_EQ(::chown(journal.c_str(), c.journalOwner, c.journalOwner), 0);
    // The folder's owner and mode are set last, after root has written the files into it.
    ASSERT_EQ(::chown(shared.c_str(), c.folderOwner, c.folderOwner), 0);
    ASSERT_EQ(::chmod(shared.c_str(), c.folderMode), 0);
    const std::string before = testing::readBytes(file);
    try {
      database.open(file);
      EXPECT_TRUE(c.opened) << c.label;
    } catch (const DesignFileError& error) {
      EXPECT_FALSE(c.opened) << c.label << ": " << error.what();
      EXPECT_EQ(error.kind(), DesignFileError::Kind::ForeignJournal) << c.label;
      // The message names the owner by user name where one exists, "nobody" for kOther's uid
      // 65534, and by number otherwise.
      EXPECT_EQ(std::string(error.what()),
                "The design " + file.string() + " is not opened:\nthe file " + journal.string() +
                    " beside it belongs to " +
                    (c.journalOwner == kOther ? std::string("the user nobody (uid 65534)")
                                              : "the user with uid " + std::to_string(c.journalOwner)) +
                    ", another user of the shared folder " + shared.string() +
                    ".\nOpening the design would take that file into it; the design is left as it is.");
      EXPECT_FALSE(database.isOpen()) << c.label;
      EXPECT_EQ(testing::readBytes(file), before) << c.label;
      EXPECT_EQ(testing::readBytes(journal), std::string(4096, '\x5a')) << c.label;
    }
    // Closes the design before the next case remakes the shared folder.
    database.close();
  }
}

TEST_F(DesignDatabaseTest, ADesignThatFailsTheQuickCheckIsRefusedUntouched) {
  createDesign();
  database.close();
  // A page the file's header counts that no table uses: every read still
  // works, but the file is not as SQLite wrote it.
  std::string bytes = testing::readBytes(design);
  // The page size is the big-endian 16-bit value at header bytes 16 and 17.
  const std::size_t pageSize = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
  // One page more than the file holds.
  const std::uint32_t pages = static_cast<std::uint32_t>(bytes.size() / pageSize) + 1;
  // Header bytes 28 to 31 hold the database size in pages, big-endian; a file of 4 pages would now
  // claim 5.
  for (int i = 0; i < 4; ++i) bytes[28 + i] = static_cast<char>((pages >> (8 * (3 - i))) & 0xFF);
  // An all-zero page is appended so that the file length agrees with the new count, and only the
  // quick check finds the unused page.
  bytes.append(pageSize, '\0');
  testing::writeBytes(design, bytes);
  try {
    database.open(design);
    FAIL() << "a damaged design must not open";
  } catch (const DesignFileError& error) {
    EXPECT_EQ(error.kind(), DesignFileError::Kind::NotADesign);
    EXPECT_NE(std::string(error.what()).find("fails SQLite's quick check: "), std::string::npos) << error.what();
  }
  EXPECT_FALSE(database.isOpen());
  EXPECT_EQ(testing::readBytes(design), bytes);
}

TEST_F(DesignDatabaseTest, StatementsCannotReachTheFilesOwnStructures) {
  createDesign();
  auto& db = connectionOf(database);
  // writable_schema lets a connection edit sqlite_master; the design's connection must still
  // refuse that UPDATE.
  db.exec("PRAGMA writable_schema = ON");
  EXPECT_THROW(db.exec("UPDATE sqlite_master SET sql = 'CREATE TABLE x (y)' WHERE name = 'Blocks'"),
               SQLite::Exception);
}

// Versions 0 and 1 get the column (unless a lost version update left it
// there already) and version 2; the old rows read NULL in it.
class MigrationTest : public DesignDatabaseTest,
                      public ::testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(MigrationTest, OldDesignIsMigratedOnceAndReopens) {
  // The stored user_version, and whether the old file already has FWRegisterName.
  const auto [version, hasColumn] = GetParam();
  writeVersionOneDesign(design, version, hasColumn);

  database.open(design);
  // Migration ends at version 2, not at the 3 a new design gets.
  EXPECT_EQ(userVersionOf(database), 2);
  const auto rows = database.allRegisters();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_FALSE(rows[0].fwRegisterName.has_value());
  EXPECT_EQ(rows[0].registerId, 0x80000002u);
  EXPECT_EQ(rows[0].tagIdStr, "m32_MM_MC_CategoryConfig_UnitsSelection");
  database.close();

  // Reopening finds nothing to do and reads the same rows.
  const std::string migrated = testing::readBytes(design);
  database.open(design);
  EXPECT_EQ(database.allRegisters().size(), 1u);
  database.close();
  EXPECT_EQ(testing::readBytes(design), migrated);
  const auto columns = tableInfo(design, "Modbus");
  // The column appears once, even when the old file already had it.
  EXPECT_EQ(std::count_if(columns.begin(), columns.end(),
                          [](const ColumnInfo& c) { return c.name == "FWRegisterName"; }),
            1);
}

// Versions 0 and 1 without the column, and version 0 with it.
INSTANTIATE_TEST_SUITE_P(Versions, MigrationTest,
                         ::testing::Values(std::make_tuple(0, false), std::make_tuple(1, false),
                                           std::make_tuple(0, true)));

// An old file that turns out not to be a design is refused before anything
// of the migration is kept.
TEST_F(DesignDatabaseTest, AnOldFileThatIsNotADesignIsLeftUnmigrated) {
  writeVersionOneDesign(design, 1, false);
  {
    SQLite::Database raw(design.string(), SQLite::OPEN_READWRITE);
    // Dropping Settings makes a version 1 file that is no design; its bytes and its user_version
    // of 1 must survive the refused open.
    raw.exec("DROP TABLE Settings");
  }
  const std::string before = testing::readBytes(design);
  try {
    database.open(design);
    FAIL() << "a file without the Settings table must not open";
  } catch (const DesignFileError& error) {
    EXPECT_EQ(error.kind(), DesignFileError::Kind::NotADesign);
  }
  EXPECT_FALSE(database.isOpen());
  EXPECT_EQ(testing::readBytes(design), before);
  EXPECT_EQ(userVersionOf(design), 1);
}

TEST_F(DesignDatabaseTest, CurrentVersionsAreOpenedWithoutChange) {
  // Versions 2 and 3 open without a single write: the bytes and user_version stay as written.
  for (int version : {2, 3}) {
    writeVersionOneDesign(design, version, true);
    const std::string before = testing::readBytes(design);
    database.open(design);
    EXPECT_EQ(userVersionOf(database), version);
    database.close();
    EXPECT_EQ(testing::readBytes(design), before);
    std::filesystem::remove(design);
  }
}

// Ids are stored signed; either stored form reads back as the same value.
TEST_F(DesignDatabaseTest, IdsAndFlagsRoundTripAsLow32Bits) {
  createDesign();
  const auto block = database.insertGroup({0, "G", 7000, 1, false});
  RegisterRow row;
  row.blockId = block;
  row.registerId = 0xEEEEEEEEu;
  row.registerStr = "0xEEEEEEEE";
  row.modbusFlags = 0x80000002u;
  row.attributes = 0xFFFFFFFFu;
  const auto rowId = database.insertRegister(row);

  auto& db = connectionOf(database);
  SQLite::Statement raw(db, "SELECT RegisterID, ModbusFlags, Attributes FROM Modbus WHERE rowid = ?");
  raw.bind(1, rowId);
  ASSERT_TRUE(raw.executeStep());
  // 0xEEEEEEEE is 4008636142, stored as 4008636142 - 4294967296 = -286331154; likewise 0x80000002
  // is stored as -2147483646 and 0xFFFFFFFF as -1.
  EXPECT_EQ(raw.getColumn(0).getInt64(), -286331154);
  EXPECT_EQ(raw.getColumn(1).getInt64(), -2147483646);
  EXPECT_EQ(raw.getColumn(2).getInt64(), -1);
  raw.reset();

  // A file that holds the unsigned form reads the same.
  SQLite::Statement unsignedForm(db, "UPDATE Modbus SET RegisterID = ?, ModbusFlags = ? WHERE rowid = ?");
  // Writes the unsigned forms directly, as another program might have stored them.
  unsignedForm.bind(1, static_cast<std::int64_t>(0xEEEEEEEEu));
  unsignedForm.bind(2, static_cast<std::int64_t>(0x80000002u));
  unsignedForm.bind(3, rowId);
  unsignedForm.exec();
  const auto back = database.registers(block);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].registerId, 0xEEEEEEEEu);
  EXPECT_EQ(back[0].modbusFlags, 0x80000002u);
  EXPECT_EQ(back[0].attributes, 0xFFFFFFFFu);
}

TEST_F(DesignDatabaseTest, RegisterRowsRoundTripEveryColumn) {
  createDesign();
  const auto block = database.insertGroup({0, "Gas", 7100, 0, std::nullopt});
  // Fields in declaration order, ending with rw, size and unitConfig; the group has no overlap
  // value.
  RegisterRow row{0,     block, 3,         0x50101101u, "0x50101101", "m32_NM_WF_Config_IPAddress", "IP", "ip_addr",
                  0x403, 0x20002u, 2,      "°C/day",    0,            4,                            0x4C01};
  row.rowId = database.insertRegister(row);
  // A second register whose FWRegisterName is NULL.
  RegisterRow noName = row;
  noName.modbusId = 4;
  noName.fwRegisterName.reset();
  noName.rowId = database.insertRegister(noName);

  const auto rows = database.registers(block);
  ASSERT_EQ(rows.size(), 2u);
  // Compares all fifteen fields with std::tie, since no equality operator for RegisterRow is used
  // here.
  const auto same = [](const RegisterRow& a, const RegisterRow& b) {
    return std::tie(a.rowId, a.blockId, a.modbusId, a.registerId, a.registerStr, a.tagIdStr, a.registerName,
                    a.fwRegisterName, a.attributes, a.modbusFlags, a.dataType, a.unitStr, a.rw, a.size,
                    a.unitConfig) == std::tie(b.rowId, b.blockId, b.modbusId, b.registerId, b.registerStr,
                                              b.tagIdStr, b.registerName, b.fwRegisterName, b.attributes,
                                              b.modbusFlags, b.dataType, b.unitStr, b.rw, b.size, b.unitConfig);
  };
  EXPECT_TRUE(same(rows[0], row));
  EXPECT_TRUE(same(rows[1], noName));

  row.registerName = "Renamed";
  row.modbusId = 9;
  database.updateRegister(row);
  const auto updated = database.registers(block);
  EXPECT_EQ(updated.back().registerName, "Renamed");  // now last by ModbusID
  // Deleting the group removes its registers as well.
  database.deleteGroup(block);
  EXPECT_EQ(database.countRegisters(), 0u);
  EXPECT_FALSE(database.group(block).has_value());
}

TEST_F(DesignDatabaseTest, GroupsComeInAddressOrderAndReadEveryOverlapForm) {
  createDesign();
  auto& db = connectionOf(database);
  // Rows are inserted out of address order, with every stored form of IsOverlapping.
  db.exec("INSERT INTO Blocks (BlockName, StartingAddress, DataType) VALUES ('B', 7100, 1)");  // default 'false'
  db.exec("INSERT INTO Blocks (BlockName, StartingAddress, DataType, IsOverlapping) VALUES ('A', 7000, 0, 1)");
  db.exec("INSERT INTO Blocks (BlockName, StartingAddress, DataType, IsOverlapping) VALUES ('C', 7000, 0, NULL)");
  db.exec("INSERT INTO Blocks (BlockName, StartingAddress, DataType, IsOverlapping) VALUES ('D', 7200, 0, 'true')");

  const auto groups = database.groups();
  ASSERT_EQ(groups.size(), 4u);
  // Groups sort by starting address; the two at 7000 come as A, then C.
  EXPECT_EQ(groups[0].blockName, "A");
  EXPECT_EQ(groups[1].blockName, "C");
  EXPECT_EQ(groups[2].blockName, "B");
  EXPECT_EQ(groups[3].blockName, "D");
  // 1 and 'true' read as true, 'false' as false, and NULL as no value.
  EXPECT_EQ(groups[0].isOverlapping, std::optional<bool>(true));
  EXPECT_EQ(groups[1].isOverlapping, std::nullopt);
  EXPECT_EQ(groups[2].isOverlapping, std::optional<bool>(false));
  EXPECT_EQ(groups[3].isOverlapping, std::optional<bool>(true));
}

// A file made by other means may hold anything as a starting address: what
// is no whole number is no address (not 0, which a map could use), and it
// stays as stored when the group is changed otherwise.
TEST_F(DesignDatabaseTest, AStartingAddressThatIsNoNumberIsNoAddressAndStaysAsStored) {
  createDesign();
  auto& db = connectionOf(database);
  db.exec(
      "INSERT INTO Blocks (BlockName, StartingAddress, DataType, IsOverlapping) VALUES ('Number', 7000, 1, 0), "
      "('Zero', 0, 1, 0), ('Text', 'abc', 1, 0), ('Null', NULL, 1, 0), ('Fraction', 7000.5, 1, 0), "
      "('Bytes', x'4142', 1, 0), ('Blank', '', 1, 0)");
  struct Case {
    const char* name;
    std::int64_t address;
    std::optional<std::string> notANumber;
  };
  // A value that is no whole number reads as kNotANumberAddress, with its stored text in
  // addressNotANumber. NULL and '' give an empty string, 7000.5 gives its text and the blob gives
  // its bytes, while 0 stays a real address.
  const Case cases[] = {
      {"Number", 7000, std::nullopt},       {"Zero", 0, std::nullopt},
      {"Text", kNotANumberAddress, "abc"},  {"Null", kNotANumberAddress, ""},
      {"Fraction", kNotANumberAddress, "7000.5"}, {"Bytes", kNotANumberAddress, "AB"},
      {"Blank", kNotANumberAddress, ""},
  };
  std::vector<GroupRow> groups = database.groups();
  ASSERT_EQ(groups.size(), std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto group =
        std::find_if(groups.begin(), groups.end(), [&](const GroupRow& g) { return g.blockName == c.name; });
    ASSERT_NE(group, groups.end());
    EXPECT_EQ(group->startingAddress, c.address);
    EXPECT_EQ(group->addressNotANumber, c.notANumber);

    // Renamed, its address is what it was.
    const std::string stored = db.execAndGet("SELECT quote(StartingAddress) FROM Blocks WHERE BlockID = " +
                                             std::to_string(group->blockId)).getString();
    GroupRow renamed = *group;
    renamed.blockName += " renamed";
    database.updateGroup(renamed);
    EXPECT_EQ(db.execAndGet("SELECT quote(StartingAddress) FROM Blocks WHERE BlockID = " +
                            std::to_string(group->blockId)).getString(),
              stored);
    EXPECT_EQ(database.group(group->blockId)->blockName, renamed.blockName);
  }
}

TEST_F(DesignDatabaseTest, SettingsAreLocatedExactlyAndTheFirstRowWins) {
  createDesign();
  auto& db = connectionOf(database);
  // Lookup is case-sensitive, so 'firmware' is a field of its own, and the second 'Firmware' row
  // is never the one read.
  db.exec("INSERT INTO Settings VALUES ('firmware', '9.999')");
  db.exec("INSERT INTO Settings VALUES ('Firmware', '1.000')");

  EXPECT_EQ(database.setting("Firmware"), std::optional<std::string>("3.538"));
  EXPECT_EQ(database.setting("AssetXmlCode"), std::nullopt);

  // setSetting changes the first matching row only. A missing field is appended once and then
  // updated in place.
  database.setSetting("Firmware", "3.541");
  database.setSetting("AssetXmlCode", "0x1234");
  database.setSetting("AssetXmlCode", "0x5678");
  std::vector<std::pair<std::string, std::string>> rows;
  for (const auto& row : database.settings()) rows.emplace_back(row.field, row.value);
  const std::vector<std::pair<std::string, std::string>> expected{
      {"Firmware", "3.541"}, {"Model", "TavroCG2"}, {"MapName", "Plant map"},
      {"firmware", "9.999"}, {"Firmware", "1.000"}, {"AssetXmlCode", "0x5678"}};
  EXPECT_EQ(rows, expected);
}

TEST_F(DesignDatabaseTest, ATransactionThatThrowsLeavesNothingBehind) {
  createDesign();
  // The exception propagates out of inTransaction, and both the setting and the group are rolled
  // back.
  EXPECT_THROW(database.inTransaction([&] {
    database.setSetting("Firmware", "0.000");
    database.insertGroup({0, "Lost", 1, 0, false});
    throw std::runtime_error("stop");
  }),
               std::runtime_error);
  EXPECT_EQ(database.setting("Firmware"), std::optional<std::string>("3.538"));
  EXPECT_EQ(database.groups().size(), 0u);

  // Nested work commits with the outer transaction.
  database.inTransaction([&] {
    database.inTransaction([&] { database.insertGroup({0, "Kept", 1, 0, false}); });
    database.setSetting("Model", "TavroBG2");
  });
  EXPECT_EQ(database.groups().size(), 1u);
  EXPECT_EQ(database.setting("Model"), std::optional<std::string>("TavroBG2"));
}

TEST_F(DesignDatabaseTest, ATransactionWhoseCommitFailsLeavesTheDesignOutOfAnyTransaction) {
  createDesign();
  // A zero busy timeout makes the commit fail at once instead of waiting for the reader.
  setBusyTimeoutOf(database, 0);
  {
    // Another program reading the design keeps the change from being stored.
    SQLite::Database reader(design.string(), SQLite::OPEN_READONLY);
    reader.exec("BEGIN");
    SQLite::Statement read(reader, "SELECT COUNT(*) FROM Blocks");
    ASSERT_TRUE(read.executeStep());
    EXPECT_THROW(database.inTransaction([&] { database.insertGroup({0, "Lost", 1, 0, false}); }),
                 SQLite::Exception);
  }
  EXPECT_TRUE(database.groups().empty());

  // The next change is stored on its own, not held in what the failed one left.
  database.inTransaction([&] { database.insertGroup({0, "Kept", 1, 0, false}); });
  // A separate connection confirms the change reached the file.
  SQLite::Database check(design.string(), SQLite::OPEN_READONLY);
  EXPECT_EQ(check.execAndGet("SELECT COUNT(*) FROM Blocks").getInt(), 1);
}

// Work that writes only what it reads out of date, while another program
// holds the design's write lock: it waits for that lock as every change
// does (SQLite would refuse a read transaction the lock at once), and stores
// its work once the lock is let go; a design with nothing to write is read
// without waiting.
TEST_F(DesignDatabaseTest, WorkThatWritesWhatItFindsWaitsForTheWriteLockOnce) {
  createDesign();
  database.insertGroup({0, "Flow", 7000, 1, false});
  // Writes only the groups not yet marked, so a second run finds nothing to write.
  const auto markOverlapping = [&] {
    for (const GroupRow& group : database.groups()) {
      if (group.isOverlapping != true) database.setGroupOverlapping(group.blockId, true);
    }
  };
  testing::BusyWaits waits(database);
  auto writer = std::make_unique<SQLite::Database>(design.string(), SQLite::OPEN_READWRITE);
  // BEGIN IMMEDIATE takes the write lock and holds it until writer is reset.
  writer->exec("BEGIN IMMEDIATE");

  // Refused after one wait: nothing stored, the design out of any transaction.
  EXPECT_THROW(database.inTransactionLockingWhenWriting(markOverlapping), SQLite::Exception);
  // One wait is counted, and then the exception follows.
  EXPECT_EQ(waits.take(), 1);
  EXPECT_EQ(database.groups().front().isOverlapping, std::optional<bool>(false));

  // The writer lets go while the work waits: the work is stored.
  waits.whileWaiting([&] { writer.reset(); });
  database.inTransactionLockingWhenWriting(markOverlapping);
  EXPECT_EQ(waits.take(), 1);
  SQLite::Database check(design.string(), SQLite::OPEN_READONLY);
  EXPECT_EQ(check.execAndGet("SELECT IsOverlapping FROM Blocks").getInt(), 1);

  // Nothing to write: read under the other's write lock without a wait.
  writer = std::make_unique<SQLite::Database>(design.string(), SQLite::OPEN_READWRITE);
  writer->exec("BEGIN IMMEDIATE");
  // Every group is already overlapping, so markOverlapping only reads and meets no wait.
  database.inTransactionLockingWhenWriting(markOverlapping);
  EXPECT_EQ(waits.take(), 0);
}

// A view reads the first kShownTextChars characters of every text of a
// group and its registers, cut between characters, and tells UTF-8 from
// older 8-bit text by the whole text; a whole read gives every character.
TEST_F(DesignDatabaseTest, AViewReadsTheStartOfEachTextAndAWholeReadAllOfIt) {
  const std::size_t shown = kShownTextChars;
  const auto times = [](std::string_view text, std::size_t count) {
    std::string repeated;
    for (std::size_t i = 0; i < count; ++i) repeated += text;
    return repeated;
  };
  struct Case {
    const char* name;
    std::string stored;
    std::string whole;
    std::string start;
  };
  // In the last case the trailing byte makes the whole text invalid UTF-8, so it reads as
  // Windows-1252. The first two bytes become two characters, and with shown - 2 x's the view holds
  // exactly shown characters.
  const Case cases[] = {
      {"short", "Gas", "Gas", "Gas"},
      {"long", std::string(shown + 500, 'x'), std::string(shown + 500, 'x'), std::string(shown, 'x')},
      // Two bytes a character: the cut counts characters, not bytes.
      {"multibyte", times("\xC3\xA4", shown + 10), times("ä", shown + 10), times("ä", shown)},
      // Valid UTF-8 as far as a view reads, 8-bit text after that: read as
      // Windows-1252 from the start, as the whole text reads.
      {"8-bit after the cut", "\xC3\xA4" + std::string(shown, 'x') + "\xB0",
       "Ã¤" + std::string(shown, 'x') + "°", "Ã¤" + std::string(shown - 2, 'x')},
  };
  createDesign();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int64_t block = database.insertGroup({0, c.stored, 7000, 1, false});
    RegisterRow row;
    row.blockId = block;
    // Every text column of the register holds the same stored text, so all five must read alike.
    row.registerStr = row.tagIdStr = row.registerName = row.unitStr = c.stored;
    row.fwRegisterName = c.stored;
    row.rowId = database.insertRegister(row);
    const auto texts = [](const RegisterRow& read) {
      return std::vector<std::string>{read.registerStr, read.tagIdStr, read.registerName,
                                      read.fwRegisterName.value_or("NULL"), read.unitStr};
    };
    // Each extent is checked on the register rows, the single group and the group list.
    for (const auto& [extent, expected] : {std::pair(TextExtent::Whole, c.whole), std::pair(TextExtent::Shown, c.start)}) {
      const std::vector<RegisterRow> registers = database.registers(block, extent);
      ASSERT_EQ(registers.size(), 1u);
      EXPECT_EQ(texts(registers.front()), std::vector<std::string>(5, expected));
      EXPECT_EQ(registers.front().rowId, row.rowId);
      EXPECT_EQ(database.group(block, extent)->blockName, expected);
      const std::vector<GroupRow> groups = database.groups(extent);
      ASSERT_EQ(groups.size(), 1u);
      EXPECT_EQ(groups.front().blockName, expected);
    }
    // Deleting the group keeps one group per case, so each case's group list holds exactly one
    // entry.
    database.deleteGroup(block);
  }
}

TEST_F(DesignDatabaseTest, EightBitTextFromOlderFilesReadsAsWindows1252) {
  createDesign();
  auto& db = connectionOf(database);
  SQLite::Statement insert(db, "UPDATE Settings SET Value = ? WHERE Field = 'MapName'");
  // Bytes that are not UTF-8 are stored directly; reading them must turn them from Windows-1252
  // into UTF-8.
  insert.bind(1, std::string("Z\xE4hler \xB0" "C"));
  insert.exec();
  EXPECT_EQ(database.setting("MapName"), std::optional<std::string>("Zähler °C"));
}

}  // namespace
}  // namespace tolvane
