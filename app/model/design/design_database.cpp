#include "app/model/design/design_database.h"

#include <sqlite3.h>

#include <SQLiteCpp/SQLiteCpp.h>
#include <boost/algorithm/string/predicate.hpp>
#include <fmt/format.h>

#include <locale>
#include <map>
#include <stdexcept>
#include <system_error>

#include "app/model/support/text_encoding.h"

namespace tolvane {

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

#define TOLVANE_REGISTER_COLUMNS                                                                  \
  "rowid, BlockID, ModbusID, RegisterID, RegisterStr, TagIDStr, RegisterName, FWRegisterName, " \
  "Attributes, ModbusFlags, DataType, UnitStr, RW, Size, UnitConfig"
constexpr const char* kSelectRegistersOfGroup =
    "SELECT " TOLVANE_REGISTER_COLUMNS " FROM Modbus WHERE BlockID = ? ORDER BY ModbusID, rowid";
constexpr const char* kSelectAllRegisters =
    "SELECT " TOLVANE_REGISTER_COLUMNS " FROM Modbus ORDER BY BlockID, ModbusID, rowid";
#undef TOLVANE_REGISTER_COLUMNS

// Resets a kept statement when its caller is done with it: a statement left
// in the middle of its rows would keep the design locked.
class StatementUse {
 public:
  explicit StatementUse(SQLite::Statement& statement) : statement_(statement) {}
  ~StatementUse() { statement_.tryReset(); }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  SQLite::Statement& statement_;
};

// SQLite compares identifiers without regard to ASCII case.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return boost::algorithm::iequals(a, b, std::locale::classic());
}

bool hasColumn(const std::vector<std::string>& columns, std::string_view name) {
  for (const auto& column : columns) {
    if (equalsIgnoringCase(column, name)) return true;
  }
  return false;
}

// Both read a column with as few calls into SQLite as it takes (every call
// takes the connection's lock) and without an intermediate copy: a NULL
// reads as an empty text and as 0.
std::string text(const SQLite::Column& column) {
  const char* bytes = column.getText();
  return decodeLegacyText(std::string_view(bytes, static_cast<std::size_t>(column.getBytes())));
}

std::int64_t integer(const SQLite::Column& column) { return column.getInt64(); }

std::int32_t integer32(const SQLite::Column& column) {
  return static_cast<std::int32_t>(fromStoredInt(integer(column)));
}

// BOOLEAN columns hold 0/1, 'true'/'false' (the column default) or NULL.
std::optional<bool> boolean(const SQLite::Column& column) {
  if (column.isNull()) return std::nullopt;
  if (column.isInteger() || column.isFloat()) return column.getInt64() != 0;
  const std::string value = column.getString();
  if (equalsIgnoringCase(value, "true")) return true;
  if (equalsIgnoringCase(value, "false") || value.empty()) return false;
  return value != "0";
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

// Removes a file this process created, with a journal SQLite left beside it.
void removeFileAndJournal(const fs::path& file) {
  for (const fs::path& path : {file, fs::path(file.string() + "-journal")}) {
    std::error_code error;
    if (fs::is_regular_file(fs::symlink_status(path, error))) fs::remove(path, error);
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

// Register rows come by the thousand, fifteen columns each: they are read
// with SQLite's own column calls on a statement of their own.
class RegisterQuery {
 public:
  RegisterQuery(sqlite3* db, const char* sql) : db_(db) {
    const int result = sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr);
    if (result != SQLITE_OK) throw SQLite::Exception(db, result);
  }
  ~RegisterQuery() { sqlite3_finalize(statement_); }
  RegisterQuery(const RegisterQuery&) = delete;
  RegisterQuery& operator=(const RegisterQuery&) = delete;

  void bind(int index, std::int64_t value) {
    const int result = sqlite3_bind_int64(statement_, index, value);
    if (result != SQLITE_OK) throw SQLite::Exception(db_, result);
  }

  // Appends every row of the query to rows.
  void readAll(std::vector<RegisterRow>& rows) {
    int result;
    while ((result = sqlite3_step(statement_)) == SQLITE_ROW) rows.push_back(row());
    if (result != SQLITE_DONE) throw SQLite::Exception(db_, result);
  }

 private:
  [[nodiscard]] std::int64_t integer(int column) const { return sqlite3_column_int64(statement_, column); }
  [[nodiscard]] std::int32_t integer32(int column) const {
    return static_cast<std::int32_t>(fromStoredInt(integer(column)));
  }
  [[nodiscard]] std::string text(int column) const {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement_, column));
    return bytes == nullptr ? std::string() : decodeLegacyText(std::string_view(bytes, size));
  }

  [[nodiscard]] RegisterRow row() const {
    RegisterRow row;
    row.rowId = integer(0);
    row.blockId = integer(1);
    row.modbusId = static_cast<std::int32_t>(integer(2));
    row.registerId = fromStoredInt(integer(3));
    row.registerStr = text(4);
    row.tagIdStr = text(5);
    row.registerName = text(6);
    if (sqlite3_column_type(statement_, 7) != SQLITE_NULL) row.fwRegisterName = text(7);
    row.attributes = fromStoredInt(integer(8));
    row.modbusFlags = fromStoredInt(integer(9));
    row.dataType = integer32(10);
    row.unitStr = text(11);
    row.rw = integer32(12);
    row.size = integer32(13);
    row.unitConfig = integer32(14);
    return row;
  }

  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
};

// Binds the thirteen data columns of a register row, BlockID first.
void bindRegister(SQLite::Statement& statement, const RegisterRow& row) {
  statement.bind(1, static_cast<std::int64_t>(row.blockId));
  statement.bind(2, row.modbusId);
  statement.bind(3, toStoredInt32(row.registerId));
  statement.bind(4, row.registerStr);
  statement.bind(5, row.tagIdStr);
  statement.bind(6, row.registerName);
  if (row.fwRegisterName) {
    statement.bind(7, *row.fwRegisterName);
  } else {
    statement.bind(7);
  }
  statement.bind(8, toStoredInt32(row.attributes));
  statement.bind(9, toStoredInt32(row.modbusFlags));
  statement.bind(10, row.dataType);
  statement.bind(11, row.unitStr);
  statement.bind(12, row.rw);
  statement.bind(13, row.size);
  statement.bind(14, row.unitConfig);
}

GroupRow readGroup(SQLite::Statement& query) {
  GroupRow group;
  group.blockId = query.getColumn(0).getInt64();
  group.blockName = text(query.getColumn(1));
  group.startingAddress = integer(query.getColumn(2));
  group.dataType = integer32(query.getColumn(3));
  group.isOverlapping = boolean(query.getColumn(4));
  return group;
}

}  // namespace

std::string sqliteFileName(const fs::path& file) {
  std::string text = file.string();
  if (file.is_relative() && text.rfind("file:", 0) == 0) text = "./" + text;
  return text;
}

std::unordered_map<std::int64_t, std::span<const RegisterRow>> registersByGroup(std::span<const RegisterRow> rows) {
  std::unordered_map<std::int64_t, std::span<const RegisterRow>> runs;
  for (std::size_t first = 0, end = 0; first < rows.size(); first = end) {
    end = first + 1;
    while (end < rows.size() && rows[end].blockId == rows[first].blockId) ++end;
    runs.emplace(rows[first].blockId, rows.subspan(first, end - first));
  }
  return runs;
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

SQLite::Database& DesignDatabase::connection() {
  requireOpen();
  return *db_;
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
  std::unique_ptr<SQLite::Database> db;
  try {
    db = std::make_unique<SQLite::Database>(sqliteFileName(file), kOpenFlags, busyTimeoutMs_);
    harden(*db);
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
      SQLite::Transaction transaction(*db);
      // A file may already have the column (an earlier migration whose
      // version update was lost).
      if (!hasColumn(columns.find(std::string_view("Modbus"))->second, "FWRegisterName")) {
        db->exec(std::string(kAddFwRegisterName));
        columns = designTableColumns(*db);
      }
      db->exec(fmt::format("PRAGMA user_version={}", kMigratedSchemaVersion));
      requireDesignTables();
      transaction.commit();
    } else {
      requireDesignTables();
    }
  } catch (const SQLite::Exception& failure) {
    throw DesignFileError(kindOf(failure), fmt::format("{}: {}", file.string(), failure.what()));
  }
  db_ = std::move(db);
}

void DesignDatabase::create(const fs::path& file, const NewDesignSettings& settings) {
  close();
  path_ = file;
  std::error_code error;
  const bool existed = fs::exists(file, error);
  if (existed && !fs::is_regular_file(file, error)) {
    throw DesignFileError(DesignFileError::Kind::Unavailable, "not a file: " + file.string());
  }
  std::unique_ptr<SQLite::Database> db;
  try {
    db = std::make_unique<SQLite::Database>(sqliteFileName(file), kOpenFlags | SQLITE_OPEN_CREATE, busyTimeoutMs_);
    harden(*db);
    if (existed) {
      for (std::string_view table : kDesignTables) {
        if (db->tableExists(std::string(table))) {
          throw DesignFileError(DesignFileError::Kind::AlreadyExists,
                                "the file already holds a design: " + file.string());
        }
      }
    }
    SQLite::Transaction transaction(*db);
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
    transaction.commit();
  } catch (const SQLite::Exception& failure) {
    db.reset();
    if (!existed) removeFileAndJournal(file);
    throw DesignFileError(kindOf(failure), fmt::format("{}: {}", file.string(), failure.what()));
  } catch (...) {
    db.reset();
    if (!existed) removeFileAndJournal(file);
    throw;
  }
  db_ = std::move(db);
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

int DesignDatabase::userVersion() {
  requireOpen();
  return db_->execAndGet("PRAGMA user_version").getInt();
}

std::optional<std::string> DesignDatabase::setting(std::string_view field) {
  SQLite::Statement& query = prepared("SELECT Value FROM Settings WHERE Field = ? ORDER BY rowid LIMIT 1");
  const StatementUse use(query);
  query.bind(1, std::string(field));
  if (!query.executeStep()) return std::nullopt;
  return text(query.getColumn(0));
}

void DesignDatabase::setSetting(std::string_view field, std::string_view value) {
  SQLite::Statement& query = prepared("SELECT rowid, Value FROM Settings WHERE Field = ? ORDER BY rowid LIMIT 1");
  std::optional<std::int64_t> rowId;
  {
    const StatementUse use(query);
    query.bind(1, std::string(field));
    if (query.executeStep()) {
      if (!query.getColumn(1).isNull() && query.getColumn(1).getString() == value) return;
      rowId = query.getColumn(0).getInt64();
    }
  }
  if (rowId) {
    SQLite::Statement& update = prepared("UPDATE Settings SET Value = ? WHERE rowid = ?");
    const StatementUse use(update);
    update.bind(1, std::string(value));
    update.bind(2, *rowId);
    update.exec();
    return;
  }
  SQLite::Statement& insert = prepared("INSERT INTO Settings (Field, Value) VALUES (?, ?)");
  const StatementUse use(insert);
  insert.bind(1, std::string(field));
  insert.bind(2, std::string(value));
  insert.exec();
}

std::vector<SettingRow> DesignDatabase::settings() {
  requireOpen();
  SQLite::Statement query(*db_, "SELECT Field, Value FROM Settings ORDER BY rowid");
  std::vector<SettingRow> rows;
  while (query.executeStep()) rows.push_back({text(query.getColumn(0)), text(query.getColumn(1))});
  return rows;
}

std::vector<GroupRow> DesignDatabase::groups() {
  SQLite::Statement& query = prepared(
      "SELECT BlockID, BlockName, StartingAddress, DataType, IsOverlapping FROM Blocks "
      "ORDER BY StartingAddress, BlockID");
  const StatementUse use(query);
  std::vector<GroupRow> rows;
  while (query.executeStep()) rows.push_back(readGroup(query));
  return rows;
}

std::optional<GroupRow> DesignDatabase::group(std::int64_t blockId) {
  requireOpen();
  SQLite::Statement query(*db_,
                          "SELECT BlockID, BlockName, StartingAddress, DataType, IsOverlapping FROM Blocks "
                          "WHERE BlockID = ?");
  query.bind(1, static_cast<std::int64_t>(blockId));
  if (!query.executeStep()) return std::nullopt;
  return readGroup(query);
}

std::int64_t DesignDatabase::insertGroup(const GroupRow& group) {
  SQLite::Statement& insert =
      prepared("INSERT INTO Blocks (BlockName, StartingAddress, DataType, IsOverlapping) VALUES (?, ?, ?, ?)");
  const StatementUse use(insert);
  insert.bind(1, group.blockName);
  insert.bind(2, static_cast<std::int64_t>(group.startingAddress));
  insert.bind(3, group.dataType);
  insert.bind(4, group.isOverlapping.value_or(false) ? 1 : 0);
  insert.exec();
  return db_->getLastInsertRowid();
}

void DesignDatabase::updateGroup(const GroupRow& group) {
  requireOpen();
  SQLite::Statement update(*db_,
                           "UPDATE Blocks SET BlockName = ?, StartingAddress = ?, DataType = ?, "
                           "IsOverlapping = ? WHERE BlockID = ?");
  update.bind(1, group.blockName);
  update.bind(2, static_cast<std::int64_t>(group.startingAddress));
  update.bind(3, group.dataType);
  if (group.isOverlapping) {
    update.bind(4, *group.isOverlapping ? 1 : 0);
  } else {
    update.bind(4);
  }
  update.bind(5, static_cast<std::int64_t>(group.blockId));
  update.exec();
}

void DesignDatabase::setGroupOverlapping(std::int64_t blockId, bool overlapping) {
  requireOpen();
  SQLite::Statement update(*db_, "UPDATE Blocks SET IsOverlapping = ? WHERE BlockID = ?");
  update.bind(1, overlapping ? 1 : 0);
  update.bind(2, static_cast<std::int64_t>(blockId));
  update.exec();
}

void DesignDatabase::deleteGroup(std::int64_t blockId) {
  requireOpen();
  inTransaction([&] {
    deleteRegistersOfGroup(blockId);
    SQLite::Statement remove(*db_, "DELETE FROM Blocks WHERE BlockID = ?");
    remove.bind(1, static_cast<std::int64_t>(blockId));
    remove.exec();
  });
}

std::vector<RegisterRow> DesignDatabase::registers(std::int64_t blockId) {
  requireOpen();
  RegisterQuery query(db_->getHandle(), kSelectRegistersOfGroup);
  query.bind(1, blockId);
  std::vector<RegisterRow> rows;
  query.readAll(rows);
  return rows;
}

std::vector<RegisterRow> DesignDatabase::allRegisters() {
  // Sized once: growing a vector of some ten thousand rows step by step
  // moves every row several times and touches fresh memory each time.
  std::vector<RegisterRow> rows;
  rows.reserve(countRegisters());
  RegisterQuery query(db_->getHandle(), kSelectAllRegisters);
  query.readAll(rows);
  return rows;
}

std::int64_t DesignDatabase::insertRegister(const RegisterRow& row) {
  SQLite::Statement& insert = prepared(
      "INSERT INTO Modbus (BlockID, ModbusID, RegisterID, RegisterStr, TagIDStr, RegisterName, FWRegisterName, "
      "Attributes, ModbusFlags, DataType, UnitStr, RW, Size, UnitConfig) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  const StatementUse use(insert);
  bindRegister(insert, row);
  insert.exec();
  return db_->getLastInsertRowid();
}

void DesignDatabase::updateRegister(const RegisterRow& row) {
  requireOpen();
  SQLite::Statement update(*db_,
                           "UPDATE Modbus SET BlockID = ?, ModbusID = ?, RegisterID = ?, RegisterStr = ?, "
                           "TagIDStr = ?, RegisterName = ?, FWRegisterName = ?, Attributes = ?, "
                           "ModbusFlags = ?, DataType = ?, UnitStr = ?, RW = ?, Size = ?, UnitConfig = ? "
                           "WHERE rowid = ?");
  bindRegister(update, row);
  update.bind(15, static_cast<std::int64_t>(row.rowId));
  update.exec();
}

void DesignDatabase::deleteRegister(std::int64_t rowId) {
  requireOpen();
  SQLite::Statement remove(*db_, "DELETE FROM Modbus WHERE rowid = ?");
  remove.bind(1, static_cast<std::int64_t>(rowId));
  remove.exec();
}

void DesignDatabase::deleteRegistersOfGroup(std::int64_t blockId) {
  requireOpen();
  SQLite::Statement remove(*db_, "DELETE FROM Modbus WHERE BlockID = ?");
  remove.bind(1, static_cast<std::int64_t>(blockId));
  remove.exec();
}

std::uint32_t DesignDatabase::countRegisters() {
  SQLite::Statement& query = prepared("SELECT COUNT(*) FROM Modbus");
  const StatementUse use(query);
  query.executeStep();
  return static_cast<std::uint32_t>(query.getColumn(0).getInt64());
}

// Savepoints rather than BEGIN, so that a service running inside another's
// transaction nests instead of failing.
void DesignDatabase::beginTransaction() {
  SQLite::Statement& begin = prepared("SAVEPOINT design_work");
  const StatementUse use(begin);
  begin.exec();
}

void DesignDatabase::commitTransaction() {
  SQLite::Statement& commit = prepared("RELEASE SAVEPOINT design_work");
  const StatementUse use(commit);
  commit.exec();
}

void DesignDatabase::setBusyTimeout(int milliseconds) {
  busyTimeoutMs_ = milliseconds;
  if (db_) db_->setBusyTimeout(milliseconds);
}

bool DesignDatabase::beginWriteLock() {
  requireOpen();
  if (sqlite3_get_autocommit(db_->getHandle()) == 0) return false;
  db_->exec("BEGIN IMMEDIATE");
  return true;
}

void DesignDatabase::endWriteLock() {
  try {
    db_->exec("COMMIT");
  } catch (...) {
    abandonWriteLock();
    throw;
  }
}

void DesignDatabase::abandonWriteLock() noexcept {
  if (!db_ || sqlite3_get_autocommit(db_->getHandle()) != 0) return;
  try {
    db_->exec("ROLLBACK");
  } catch (...) {
    // SQLite has already left the transaction by itself.
  }
}

void DesignDatabase::rollbackTransaction() noexcept {
  if (!db_) return;
  try {
    db_->exec("ROLLBACK TO SAVEPOINT design_work");
    db_->exec("RELEASE SAVEPOINT design_work");
  } catch (...) {
    // The connection is already out of the transaction (SQLite rolled it
    // back by itself); nothing is left to undo.
  }
}

}  // namespace tolvane
