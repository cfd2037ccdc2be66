// DesignDatabase: the rows of a design (Settings, Blocks, Modbus).
#include "app/model/design/design_database.h"

#include <sqlite3.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include "app/model/design/design_database_internal.h"
#include "app/model/support/text_encoding.h"

namespace tolvane {

using design_internal::equalsIgnoringCase;
using design_internal::StatementUse;

namespace {

#define TOLVANE_REGISTER_COLUMNS                                                                  \
  "rowid, BlockID, ModbusID, RegisterID, RegisterStr, TagIDStr, RegisterName, FWRegisterName, " \
  "Attributes, ModbusFlags, DataType, UnitStr, RW, Size, UnitConfig"
constexpr const char* kSelectRegistersOfGroup =
    "SELECT " TOLVANE_REGISTER_COLUMNS " FROM Modbus WHERE BlockID = ? ORDER BY ModbusID, rowid";
constexpr const char* kSelectAllRegisters =
    "SELECT " TOLVANE_REGISTER_COLUMNS " FROM Modbus ORDER BY BlockID, ModbusID, rowid";
#undef TOLVANE_REGISTER_COLUMNS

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
  const SQLite::Column address = query.getColumn(2);
  if (address.isInteger()) {
    group.startingAddress = address.getInt64();
  } else {
    // Read as 0 it would pass for an address and make the group overlap
    // the others.
    group.startingAddress = kNotANumberAddress;
    group.addressNotANumber = text(address);
  }
  group.dataType = integer32(query.getColumn(3));
  group.isOverlapping = boolean(query.getColumn(4));
  return group;
}

}  // namespace

std::unordered_map<std::int64_t, std::span<const RegisterRow>> registersByGroup(std::span<const RegisterRow> rows) {
  std::unordered_map<std::int64_t, std::span<const RegisterRow>> runs;
  for (std::size_t first = 0, end = 0; first < rows.size(); first = end) {
    end = first + 1;
    while (end < rows.size() && rows[end].blockId == rows[first].blockId) ++end;
    runs.emplace(rows[first].blockId, rows.subspan(first, end - first));
  }
  return runs;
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
  // A starting address that is not a number stays as stored: only an
  // address the user gives the group replaces it.
  SQLite::Statement update(*db_,
                           group.addressNotANumber
                               ? "UPDATE Blocks SET BlockName = ?1, DataType = ?3, IsOverlapping = ?4 "
                                 "WHERE BlockID = ?5"
                               : "UPDATE Blocks SET BlockName = ?1, StartingAddress = ?2, DataType = ?3, "
                                 "IsOverlapping = ?4 WHERE BlockID = ?5");
  update.bind(1, group.blockName);
  if (!group.addressNotANumber) update.bind(2, static_cast<std::int64_t>(group.startingAddress));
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

std::unordered_map<std::int64_t, std::size_t> DesignDatabase::registerCountsByGroup() {
  SQLite::Statement& query = prepared("SELECT BlockID, COUNT(*) FROM Modbus GROUP BY BlockID");
  const StatementUse use(query);
  std::unordered_map<std::int64_t, std::size_t> counts;
  while (query.executeStep()) {
    if (query.getColumn(0).isNull()) continue;
    counts[query.getColumn(0).getInt64()] = static_cast<std::size_t>(query.getColumn(1).getInt64());
  }
  return counts;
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

void DesignDatabase::setRegisterNumber(std::int64_t rowId, std::int32_t modbusId) {
  SQLite::Statement& update = prepared("UPDATE Modbus SET ModbusID = ? WHERE rowid = ?");
  const StatementUse use(update);
  update.bind(1, modbusId);
  update.bind(2, static_cast<std::int64_t>(rowId));
  update.exec();
}

void DesignDatabase::updateRegisterUnits(const RegisterRow& row) {
  SQLite::Statement& update =
      prepared("UPDATE Modbus SET Attributes = ?, UnitStr = ?, UnitConfig = ? WHERE rowid = ?");
  const StatementUse use(update);
  update.bind(1, toStoredInt32(row.attributes));
  update.bind(2, row.unitStr);
  update.bind(3, row.unitConfig);
  update.bind(4, static_cast<std::int64_t>(row.rowId));
  update.exec();
}

void DesignDatabase::updateRegisterResolution(const RegisterRow& row) {
  SQLite::Statement& update =
      prepared("UPDATE Modbus SET RegisterID = ?, RegisterStr = ?, ModbusFlags = ?, RW = ? WHERE rowid = ?");
  const StatementUse use(update);
  update.bind(1, toStoredInt32(row.registerId));
  update.bind(2, row.registerStr);
  update.bind(3, toStoredInt32(row.modbusFlags));
  update.bind(4, row.rw);
  update.bind(5, static_cast<std::int64_t>(row.rowId));
  update.exec();
}

void DesignDatabase::deleteRegisterOfGroup(std::int64_t blockId, std::int64_t rowId) {
  SQLite::Statement& remove = prepared("DELETE FROM Modbus WHERE rowid = ? AND BlockID = ?");
  const StatementUse use(remove);
  remove.bind(1, static_cast<std::int64_t>(rowId));
  remove.bind(2, static_cast<std::int64_t>(blockId));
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

std::int64_t DesignDatabase::dataVersion() {
  SQLite::Statement& query = prepared("PRAGMA data_version");
  const StatementUse use(query);
  query.executeStep();
  return query.getColumn(0).getInt64();
}

std::optional<std::int64_t> DesignDatabase::dataVersionWithoutWaiting() {
  // The pragma takes a shared lock, which waits (the busy timeout) while
  // another connection commits or holds the design exclusively; every such
  // connection holds the reserved lock first, which the file tells without
  // waiting.
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(db_->getHandle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
      file == nullptr || file->pMethods == nullptr) {
    return std::nullopt;
  }
  int reserved = 0;
  if (file->pMethods->xCheckReservedLock(file, &reserved) != SQLITE_OK || reserved != 0) return std::nullopt;
  return dataVersion();
}

}  // namespace tolvane
