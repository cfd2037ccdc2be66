// DesignDatabase: the rows of a design (Settings, Blocks, Modbus).
#include "app/model/design/design_database.h"

#include <sqlite3.h>

#include <algorithm>

#include <SQLiteCpp/SQLiteCpp.h>

#include "app/model/design/design_database_internal.h"
#include "app/model/design/register_fields.h"
#include "app/model/support/text_encoding.h"

namespace tolvane {

using design_internal::equalsIgnoringCase;
using design_internal::StatementUse;

namespace {

// Ordered reads take two steps: the ordered query reads only the rows'
// keys, and each row is then read by its key. SQLite's sorter copies every
// column a query returns, a design's texts of megabytes included, several
// times over; keys cost it nothing. The rows are read while the ordered
// query still runs, so that keys and rows come from one read of the design.
#define TOLVANE_REGISTER_COLUMNS                                                                  \
  "rowid, BlockID, ModbusID, RegisterID, RegisterStr, TagIDStr, RegisterName, FWRegisterName, " \
  "Attributes, ModbusFlags, DataType, UnitStr, RW, Size, UnitConfig"
constexpr const char* kSelectRegisterByRowid = "SELECT " TOLVANE_REGISTER_COLUMNS " FROM Modbus WHERE rowid = ?";
// The table's own order: SQLite sorts nothing for it.
constexpr const char* kSelectAllRegistersByRowid = "SELECT " TOLVANE_REGISTER_COLUMNS " FROM Modbus ORDER BY rowid";
#undef TOLVANE_REGISTER_COLUMNS
constexpr const char* kSelectRegisterKeysOfGroup =
    "SELECT rowid FROM Modbus WHERE BlockID = ? ORDER BY ModbusID, rowid";
constexpr const char* kSelectAllRegisterKeys = "SELECT rowid FROM Modbus ORDER BY BlockID, ModbusID, rowid";
constexpr const char* kSelectGroupByRowid =
    "SELECT BlockID, BlockName, StartingAddress, DataType, IsOverlapping FROM Blocks WHERE rowid = ?";
constexpr const char* kSelectGroupKeys = "SELECT rowid FROM Blocks ORDER BY StartingAddress, BlockID";
constexpr const char* kSelectGroupByBlockId =
    "SELECT BlockID, BlockName, StartingAddress, DataType, IsOverlapping FROM Blocks WHERE BlockID = ?";

// Reads a column with as few calls into SQLite as it takes (every call
// takes the connection's lock) and without an intermediate copy: a NULL
// reads as an empty text.
std::string text(const SQLite::Column& column) {
  const char* bytes = column.getText();
  return decodeLegacyText(std::string_view(bytes, static_cast<std::size_t>(column.getBytes())));
}

// The start of a stored text, as a view shows it: the first kShownTextChars
// characters. Whether the text is UTF-8 or older 8-bit text is told by the
// whole of it, as a whole read tells it.
std::string shownStart(std::string_view stored) {
  if (isValidUtf8(stored)) return std::string(cutToCodePoints(stored, kShownTextChars));
  return cp1252ToUtf8(stored.substr(0, kShownTextChars));
}

// One statement on SQLite's own calls: rows come by the thousand, fifteen
// columns each.
class RowStatement {
 public:
  RowStatement(sqlite3* db, const char* sql) : db_(db) {
    const int result = sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr);
    if (result != SQLITE_OK) throw SQLite::Exception(db, result);
  }
  ~RowStatement() { sqlite3_finalize(statement_); }
  RowStatement(const RowStatement&) = delete;
  RowStatement& operator=(const RowStatement&) = delete;

  void bind(int index, std::int64_t value) {
    const int result = sqlite3_bind_int64(statement_, index, value);
    if (result != SQLITE_OK) throw SQLite::Exception(db_, result);
  }
  // Whether a row came; false when the rows are done.
  bool step() {
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result != SQLITE_DONE) throw SQLite::Exception(db_, result);
    return false;
  }
  void reset() { sqlite3_reset(statement_); }

  [[nodiscard]] int type(int column) const { return sqlite3_column_type(statement_, column); }
  // A NULL reads as 0.
  [[nodiscard]] std::int64_t integer(int column) const { return sqlite3_column_int64(statement_, column); }
  [[nodiscard]] std::int32_t integer32(int column) const {
    return static_cast<std::int32_t>(fromStoredInt(integer(column)));
  }
  // The column's bytes as stored; a NULL reads as no bytes.
  [[nodiscard]] std::string_view bytes(int column) const {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement_, column));
    return data == nullptr ? std::string_view() : std::string_view(data, size);
  }
  [[nodiscard]] std::string text(int column, TextExtent extent) const {
    const std::string_view stored = bytes(column);
    return extent == TextExtent::Whole ? decodeLegacyText(stored) : shownStart(stored);
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
};

// Reads the row of each key the ordered query keys gives, in its order.
template <typename Row, typename ReadRow>
void readInKeyOrder(RowStatement& keys, RowStatement& rowByKey, std::vector<Row>& rows, ReadRow readRow) {
  while (keys.step()) {
    rowByKey.reset();
    rowByKey.bind(1, keys.integer(0));
    if (rowByKey.step()) rows.push_back(readRow(rowByKey));
  }
}

RegisterRow readRegister(const RowStatement& query, TextExtent extent) {
  RegisterRow row;
  row.rowId = query.integer(0);
  row.blockId = query.integer(1);
  row.modbusId = static_cast<std::int32_t>(query.integer(2));
  row.registerId = fromStoredInt(query.integer(3));
  row.registerStr = query.text(4, extent);
  row.tagIdStr = query.text(5, extent);
  row.registerName = query.text(6, extent);
  if (query.type(7) != SQLITE_NULL) row.fwRegisterName = query.text(7, extent);
  row.attributes = fromStoredInt(query.integer(8));
  row.modbusFlags = fromStoredInt(query.integer(9));
  row.dataType = query.integer32(10);
  row.unitStr = query.text(11, extent);
  row.rw = query.integer32(12);
  row.size = query.integer32(13);
  row.unitConfig = query.integer32(14);
  return row;
}

// BOOLEAN columns hold 0/1, 'true'/'false' (the column default) or NULL.
std::optional<bool> boolean(const RowStatement& query, int column) {
  const int type = query.type(column);
  if (type == SQLITE_NULL) return std::nullopt;
  if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) return query.integer(column) != 0;
  const std::string_view value = query.bytes(column);
  if (equalsIgnoringCase(value, "true")) return true;
  if (equalsIgnoringCase(value, "false") || value.empty()) return false;
  return value != "0";
}

GroupRow readGroup(const RowStatement& query, TextExtent extent) {
  GroupRow group;
  group.blockId = query.integer(0);
  group.blockName = query.text(1, extent);
  if (query.type(2) == SQLITE_INTEGER) {
    group.startingAddress = query.integer(2);
  } else {
    // Read as 0 it would pass for an address and make the group overlap
    // the others.
    group.startingAddress = kNotANumberAddress;
    group.addressNotANumber = query.text(2, extent);
  }
  group.dataType = query.integer32(3);
  group.isOverlapping = boolean(query, 4);
  return group;
}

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

std::vector<GroupRow> DesignDatabase::groups(TextExtent texts) {
  requireOpen();
  RowStatement keys(db_->getHandle(), kSelectGroupKeys);
  RowStatement groupByKey(db_->getHandle(), kSelectGroupByRowid);
  std::vector<GroupRow> rows;
  readInKeyOrder(keys, groupByKey, rows, [texts](const RowStatement& row) { return readGroup(row, texts); });
  return rows;
}

std::optional<GroupRow> DesignDatabase::group(std::int64_t blockId, TextExtent texts) {
  requireOpen();
  RowStatement query(db_->getHandle(), kSelectGroupByBlockId);
  query.bind(1, blockId);
  if (!query.step()) return std::nullopt;
  return readGroup(query, texts);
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

std::vector<RegisterRow> DesignDatabase::registers(std::int64_t blockId, TextExtent texts) {
  requireOpen();
  RowStatement keys(db_->getHandle(), kSelectRegisterKeysOfGroup);
  keys.bind(1, blockId);
  RowStatement registerByKey(db_->getHandle(), kSelectRegisterByRowid);
  std::vector<RegisterRow> rows;
  readInKeyOrder(keys, registerByKey, rows, [texts](const RowStatement& row) { return readRegister(row, texts); });
  return rows;
}

std::vector<RegisterRow> DesignDatabase::allRegisters(TextExtent texts) {
  requireOpen();
  RowStatement keys(db_->getHandle(), kSelectAllRegisterKeys);
  if (!keys.step()) return {};
  // Every row is wanted: one walk of the table, while the ordered keys
  // hold the read, costs less than a look-up by key for each. Sized once:
  // growing a vector of some ten thousand rows step by step moves every
  // row several times and touches fresh memory each time.
  std::vector<RegisterRow> byRowid;
  byRowid.reserve(countRegisters());
  RowStatement walk(db_->getHandle(), kSelectAllRegistersByRowid);
  while (walk.step()) byRowid.push_back(readRegister(walk, texts));
  std::vector<RegisterRow> rows;
  rows.reserve(byRowid.size());
  do {
    const std::int64_t rowId = keys.integer(0);
    const auto found = std::ranges::lower_bound(byRowid, rowId, {}, &RegisterRow::rowId);
    if (found != byRowid.end() && found->rowId == rowId) rows.push_back(std::move(*found));
  } while (keys.step());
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
