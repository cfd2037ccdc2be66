// DesignDatabase: creating and opening a design (schema, checks,
// migration), the connection and its kept statements.
#include "app/model/design/design_database.h"

#include <sqlite3.h>

#include <SQLiteCpp/Backup.h>
#include <SQLiteCpp/SQLiteCpp.h>
#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <map>
#include <stdexcept>
#include <system_error>

#include "app/model/design/design_database_internal.h"
#include "app/model/design/design_failure.h"
#include "app/model/design/design_file_door.h"

namespace tolvane {

using design_internal::equalsIgnoringCase;
using design_internal::StatementUse;

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kCreateBlocks =
    "CREATE TABLE [Blocks] ([BlockID] INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
    "[BlockName] VARCHAR(32) NULL, [StartingAddress] INTEGER NULL, [DataType] INTEGER NULL, "
    "[IsOverlapping] BOOLEAN NULL DEFAULT 'false')";
constexpr std::string_view kCreateModbus =
    "CREATE TABLE [Modbus] ([BlockID] INTEGER NULL, [ModbusID] INTEGER NULL, [RegisterID] InTEGER NULL, "
    "[RegisterStr] VARCHAR(10) NULL, [TagIDStr] VARCHAR(140) NULL, [RegisterName] VARCHAR(60) NULL, "
    "[FWRegisterName] VARCHAR(32) NULL, [Attributes] INTEGER NULL, [ModbusFlags] INTEGER NULL, "
    "[DataType] INTEGER NULL, [UnitStr] VARCHAR(15) NULL, [RW] INTEGER NULL, [Size] INTEGER NULL, "
    "[UnitConfig] INTEGER NULL)";
constexpr std::string_view kCreateSettings =
    "CREATE TABLE [Settings] ([Field] VARCHAR(20) NULL, [Value] VARCHAR(255) NULL)";
constexpr std::string_view kAddFwRegisterName =
    "ALTER TABLE 'Modbus' ADD COLUMN 'FWRegisterName' VARCHAR(32) NULL;";

constexpr std::string_view kDesignTables[] = {"Blocks", "Modbus", "Settings"};

// One thread at a time uses a design's connection, so SQLite need not lock
// it on every call. Never SQLITE_OPEN_CREATE for an open: opening must not
// make a file.
constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;

// Columns every design has (FWRegisterName only after the migration).
constexpr std::string_view kBlocksColumns[] = {"BlockID", "BlockName", "StartingAddress", "DataType",
                                               "IsOverlapping"};
constexpr std::string_view kModbusColumns[] = {
    "BlockID",    "ModbusID",    "RegisterID", "RegisterStr", "TagIDStr", "RegisterName", "FWRegisterName",
    "Attributes", "ModbusFlags", "DataType",   "UnitStr",     "RW",       "Size",         "UnitConfig"};
constexpr std::string_view kSettingsColumns[] = {"Field", "Value"};

bool hasColumn(const std::vector<std::string>& columns, std::string_view name) {
  for (const auto& column : columns) {
    if (equalsIgnoringCase(column, name)) return true;
  }
  return false;
}

DesignFileError::Kind kindOf(const SQLite::Exception& error) {
  switch (error.getErrorCode()) {
    case SQLITE_NOTADB:
      return DesignFileError::Kind::NotADatabase;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_AUTH:
      return DesignFileError::Kind::Unavailable;
    default:
      return DesignFileError::Kind::Failed;
  }
}

// An SQLite failure of opening or creating the design `file`, as the
// error to throw: a file the design's files refused is told as such.
DesignFileError openFailure(const SQLite::Exception& failure, const fs::path& file, bool create) {
  if (const auto refusal = doorRefusalBehind(failure)) {
    return DesignFileError(refusal->entry == DoorRefusal::Entry::BesideDesign ? DesignFileError::Kind::ForeignJournal
                                                                                : DesignFileError::Kind::Refused,
                           designNotOpenedMessage(file, *refusal, create));
  }
  // A journal the design's files take but the writer may not write: SQLite
  // says only that it could not open a file.
  if ((failure.getErrorCode() & 0xFF) == SQLITE_CANTOPEN) {
    if (const auto journal = unwritableJournalBeside(file)) {
      return DesignFileError(DesignFileError::Kind::ForeignJournal, designHeldByJournalMessage(file, *journal, create));
    }
  }
  return DesignFileError(kindOf(failure), fmt::format("{}: {}", file.string(), failure.what()));
}

// Removes a file this process created, with a journal SQLite left beside it.
void removeFileAndJournal(const fs::path& file) {
  for (const fs::path& path : {file, fs::path(file.string() + "-journal")}) {
    std::error_code error;
    if (fs::is_regular_file(fs::symlink_status(path, error))) fs::remove(path, error);
  }
}

// A design that SQLite's quick check finds damaged (pages out of order or
// lost, a journal of another database rolled into it) would give outputs
// that hold only part of it, or wrong parts: it is refused before anything
// is read from it or written.
void requireIntact(SQLite::Database& db, const fs::path& file) {
  const std::string verdict = db.execAndGet("PRAGMA quick_check(1)").getString();
  if (verdict != "ok") {
    throw DesignFileError(DesignFileError::Kind::NotADesign,
                          fmt::format("{} fails SQLite's quick check: {}", file.string(), verdict));
  }
}

// A design comes from anywhere (a map found on a device, a mail), so the
// connection runs no SQL the file brings along: defensive mode keeps the
// file's own structures out of reach of statements, and an untrusted schema
// may call no function with side effects. A design that holds triggers is
// refused outright (see open).
void harden(SQLite::Database& db) {
  sqlite3* handle = db.getHandle();
  sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
}

// The columns of the design tables the file has, by table, read at once.
std::map<std::string, std::vector<std::string>, std::less<>> designTableColumns(SQLite::Database& db) {
  SQLite::Statement query(db,
                          "SELECT m.name, p.name FROM sqlite_master AS m, pragma_table_info(m.name) AS p "
                          "WHERE m.type = 'table' AND m.name IN ('Blocks', 'Modbus', 'Settings') ORDER BY p.cid");
  std::map<std::string, std::vector<std::string>, std::less<>> columns;
  while (query.executeStep()) columns[query.getColumn(0).getString()].push_back(query.getColumn(1).getString());
  return columns;
}

void copyInMemory(const fs::path& source, const std::function<void(std::span<const std::byte>)>& take) {
  SQLite::Database from(sqliteFileName(source), SQLITE_OPEN_READONLY, DesignDatabase::kDefaultBusyTimeoutMs,
                        designFileDoor());
  // The copy is a database of SQLite's memory VFS ("memdb"), whose pager
  // writes it as it would an empty file: its bytes are those of a backup
  // into one, header counters included. A name without a leading "/" keeps
  // it this connection's own.
  SQLite::Database to("backup", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, DesignDatabase::kDefaultBusyTimeoutMs,
                      "memdb");
  // That VFS caps a database at a size of its own; a design of any size is
  // copied, as into a file.
  sqlite3_int64 noLimit = std::numeric_limits<sqlite3_int64>::max();
  sqlite3_file_control(to.getHandle(), "main", SQLITE_FCNTL_SIZE_LIMIT, &noLimit);
  // A copy that only counts once it is written out needs no journal of its
  // own. The pages pass through once: neither side needs to keep them
  // beyond the copy itself.
  to.exec("PRAGMA journal_mode=OFF");
  to.exec("PRAGMA synchronous=OFF");
  from.exec("PRAGMA cache_size=-64");
  to.exec("PRAGMA cache_size=-64");
  {
    SQLite::Backup backup(to, "main", from, "main");
    // One step copies every page; anything short of DONE (busy, locked,
    // not a database) is a failed copy.
    const int result = backup.executeStep(-1);
    if (result != SQLITE_DONE) throw SQLite::Exception(sqlite3_errstr(result), result);
  }
  // The copy's own bytes, not copied again: valid while `to` is open.
  sqlite3_int64 size = 0;
  const unsigned char* bytes = sqlite3_serialize(to.getHandle(), "main", &size, SQLITE_SERIALIZE_NOCOPY);
  if (bytes == nullptr || size <= 0) throw SQLite::Exception(sqlite3_errstr(SQLITE_NOMEM), SQLITE_NOMEM);
  take(std::as_bytes(std::span(bytes, static_cast<std::size_t>(size))));
}

}  // namespace

std::string sqliteFileName(const fs::path& file) {
  std::string text = file.string();
  if (file.is_relative() && text.rfind("file:", 0) == 0) text = "./" + text;
  return text;
}

const std::vector<std::string_view>& designSchemaStatements() {
  static const std::vector<std::string_view> statements{kCreateBlocks, kCreateModbus, kCreateSettings};
  return statements;
}

DesignDatabase::DesignDatabase() = default;
DesignDatabase::~DesignDatabase() = default;

bool DesignDatabase::isOpen() const noexcept { return db_ != nullptr; }

void DesignDatabase::close() noexcept {
  // Kept statements go before their connection.
  statements_.clear();
  db_.reset();
}

SQLite::Statement& DesignDatabase::prepared(const char* sql) {
  requireOpen();
  std::unique_ptr<SQLite::Statement>& kept = statements_[sql];
  if (!kept) kept = std::make_unique<SQLite::Statement>(*db_, sql);
  return *kept;
}

void DesignDatabase::requireOpen() const {
  if (!db_) throw std::logic_error("no design database is open");
}

int DesignDatabase::lockMet(void* self, int attempts) {
  if (!static_cast<const DesignDatabase*>(self)->waitsOnLocks_) return 0;
  // SQLite's own schedule: short sleeps first, for a lock let go at once,
  // then a tenth of a second at a time until the timeout is spent.
  static constexpr int kDelaysMs[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
  constexpr int kSteps = static_cast<int>(std::size(kDelaysMs));
  int waitedMs = 0;
  for (int step = 0; step < std::min(attempts, kSteps); ++step) waitedMs += kDelaysMs[step];
  if (attempts > kSteps) waitedMs += (attempts - kSteps) * kDelaysMs[kSteps - 1];
  const int delayMs = std::min(kDelaysMs[std::min(attempts, kSteps - 1)], kDefaultBusyTimeoutMs - waitedMs);
  if (delayMs <= 0) return 0;
  sqlite3_sleep(delayMs);
  return 1;
}

void DesignDatabase::handleLocksMet() { sqlite3_busy_handler(db_->getHandle(), &DesignDatabase::lockMet, this); }

void DesignDatabase::run(const char* sql) {
  SQLite::Statement& statement = prepared(sql);
  const StatementUse use(statement);
  statement.exec();
}

void DesignDatabase::open(const fs::path& file) {
  close();
  path_ = file;
  std::error_code error;
  const auto status = fs::status(file, error);
  if (!fs::exists(status)) {
    throw DesignFileError(DesignFileError::Kind::Missing, "file not found: " + file.string());
  }
  if (!fs::is_regular_file(status)) {
    throw DesignFileError(DesignFileError::Kind::Unavailable, "not a file: " + file.string());
  }
  // The connection is the design's from the start, so that a migration runs
  // in a DesignTransaction like any other change; a file refused on the
  // way leaves none open.
  try {
    db_ = std::make_unique<SQLite::Database>(sqliteFileName(file), kOpenFlags, kDefaultBusyTimeoutMs,
                                             designFileDoor());
    handleLocksMet();
    SQLite::Database* db = db_.get();
    harden(*db);
    requireIntact(*db, file);
    {
      SQLite::Statement triggers(*db, "SELECT name FROM sqlite_master WHERE type = 'trigger' LIMIT 1");
      if (triggers.executeStep()) {
        throw DesignFileError(DesignFileError::Kind::NotADesign,
                              fmt::format("{} holds the trigger {}", file.string(), triggers.getColumn(0).getString()));
      }
    }
    auto columns = designTableColumns(*db);
    const auto requireColumns = [&](std::string_view table, auto& names) {
      const auto found = columns.find(table);
      if (found == columns.end()) {
        throw DesignFileError(DesignFileError::Kind::NotADesign,
                              fmt::format("no {} table in {}", table, file.string()));
      }
      for (std::string_view name : names) {
        if (!hasColumn(found->second, name)) {
          throw DesignFileError(DesignFileError::Kind::NotADesign,
                                fmt::format("no column {}.{} in {}", table, name, file.string()));
        }
      }
    };
    const auto requireDesignTables = [&] {
      requireColumns("Blocks", kBlocksColumns);
      requireColumns("Modbus", kModbusColumns);
      requireColumns("Settings", kSettingsColumns);
    };
    const int version = db->execAndGet("PRAGMA user_version").getInt();
    if (version < kMigratedSchemaVersion) {
      if (!columns.contains(std::string_view("Modbus"))) {
        throw DesignFileError(DesignFileError::Kind::NotADesign, "no Modbus table in " + file.string());
      }
      // The whole migration is one transaction, and a file that turns out
      // not to be a design is rolled back untouched.
      inTransaction([&] {
        // A file may already have the column (an earlier migration whose
        // version update was lost).
        if (!hasColumn(columns.find(std::string_view("Modbus"))->second, "FWRegisterName")) {
          db->exec(std::string(kAddFwRegisterName));
          columns = designTableColumns(*db);
        }
        db->exec(fmt::format("PRAGMA user_version={}", kMigratedSchemaVersion));
        requireDesignTables();
      });
    } else {
      requireDesignTables();
    }
  } catch (const SQLite::Exception& failure) {
    close();
    throw openFailure(failure, file, false);
  } catch (...) {
    close();
    throw;
  }
}

void DesignDatabase::create(const fs::path& file, const NewDesignSettings& settings) {
  close();
  path_ = file;
  std::error_code error;
  const bool existed = fs::exists(file, error);
  if (existed && !fs::is_regular_file(file, error)) {
    throw DesignFileError(DesignFileError::Kind::Unavailable, "not a file: " + file.string());
  }
  try {
    db_ = std::make_unique<SQLite::Database>(sqliteFileName(file), kOpenFlags | SQLITE_OPEN_CREATE,
                                             kDefaultBusyTimeoutMs, designFileDoor());
    handleLocksMet();
    SQLite::Database* db = db_.get();
    harden(*db);
    if (existed) {
      for (std::string_view table : kDesignTables) {
        if (db->tableExists(std::string(table))) {
          throw DesignFileError(DesignFileError::Kind::AlreadyExists,
                                "the file already holds a design: " + file.string());
        }
      }
    }
    inTransaction([&] {
      for (std::string_view statement : designSchemaStatements()) db->exec(std::string(statement));
      db->exec(fmt::format("PRAGMA user_version={}", kNewSchemaVersion));
      SQLite::Statement insert(*db, "INSERT INTO Settings (Field, Value) VALUES (?, ?)");
      const std::pair<const char*, const std::string*> rows[] = {
          {"Firmware", &settings.firmware}, {"Model", &settings.model}, {"MapName", &settings.mapName}};
      for (const auto& [field, value] : rows) {
        insert.bind(1, field);
        insert.bind(2, *value);
        insert.exec();
        insert.reset();
      }
    });
  } catch (const SQLite::Exception& failure) {
    close();
    if (!existed) removeFileAndJournal(file);
    throw openFailure(failure, file, true);
  } catch (...) {
    close();
    if (!existed) removeFileAndJournal(file);
    throw;
  }
}

std::vector<std::uint8_t> DesignDatabase::image() {
  requireOpen();
  sqlite3_int64 size = 0;
  unsigned char* bytes = sqlite3_serialize(db_->getHandle(), "main", &size, 0);
  if (bytes == nullptr) {
    throw DesignFileError(DesignFileError::Kind::Failed, "cannot read the database " + path_.string() + ": " +
                                                             sqlite3_errmsg(db_->getHandle()));
  }
  std::vector<std::uint8_t> copy(bytes, bytes + size);
  sqlite3_free(bytes);
  return copy;
}

void DesignDatabase::copyImage(const fs::path& source, const std::function<void(std::span<const std::byte>)>& take) {
  try {
    copyInMemory(source, take);
  } catch (const SQLite::Exception& failure) {
    if (const auto refusal = doorRefusalBehind(failure)) throw std::runtime_error(doorRefusalWords(*refusal));
    throw;
  }
}

}  // namespace tolvane
