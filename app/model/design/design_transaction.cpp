// The one transaction scheme of a design: DesignTransaction and the steps
// DesignDatabase runs for it.
#include "app/model/design/design_transaction.h"

#include <stdexcept>

#include <sqlite3.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include "app/model/design/design_database.h"

namespace tolvane {

namespace {
// Savepoints begun inside a transaction share one name: they always end
// innermost first, and RELEASE and ROLLBACK TO act on the latest of a name.
constexpr const char* kSavepoint = "SAVEPOINT design_work";
constexpr const char* kRelease = "RELEASE SAVEPOINT design_work";
constexpr const char* kUndo = "ROLLBACK TO SAVEPOINT design_work";
}  // namespace

DesignTransaction::DesignTransaction(DesignDatabase& database, Lock lock)
    : database_(&database), outermost_(database.beginTransaction(lock)) {}

DesignTransaction::DesignTransaction(DesignTransaction&& other) noexcept
    : database_(other.database_), outermost_(other.outermost_) {
  other.database_ = nullptr;
}

DesignTransaction::~DesignTransaction() { rollback(); }

DesignDatabase& DesignTransaction::database() const {
  if (database_ == nullptr) throw std::logic_error("the design transaction is over");
  return *database_;
}

void DesignTransaction::commit() {
  DesignDatabase& database = this->database();
  try {
    database.commitTransaction(outermost_);
  } catch (...) {
    rollback();
    throw;
  }
  database_ = nullptr;
}

void DesignTransaction::rollback() noexcept {
  if (database_ == nullptr) return;
  DesignDatabase* database = database_;
  database_ = nullptr;
  database->rollbackTransaction(outermost_);
}

bool DesignDatabase::transactionRunning() const {
  requireOpen();
  return sqlite3_get_autocommit(db_->getHandle()) == 0;
}

bool DesignDatabase::writeRefusedAfterRead() const {
  try {
    throw;
  } catch (const SQLite::Exception& failure) {
    // Busy while holding the read lock: waiting could only deadlock with
    // the writer, which waits for that read lock to go, so SQLite did not.
    return (failure.getErrorCode() & 0xFF) == SQLITE_BUSY && db_ &&
           sqlite3_txn_state(db_->getHandle(), nullptr) == SQLITE_TXN_READ;
  } catch (...) {
    return false;
  }
}

bool DesignDatabase::beginTransaction(DesignTransaction::Lock lock) {
  if (transactionRunning()) {
    run(kSavepoint);
    return false;
  }
  run(lock == DesignTransaction::Lock::Write ? "BEGIN IMMEDIATE" : "BEGIN");
  return true;
}

void DesignDatabase::commitTransaction(bool outermost) { run(outermost ? "COMMIT" : kRelease); }

void DesignDatabase::rollbackTransaction(bool outermost) noexcept {
  if (!db_) return;
  try {
    if (outermost) {
      // Ends the whole transaction and gives up its locks, which undoing
      // to a savepoint could not do while another reader holds the file.
      run("ROLLBACK");
    } else {
      run(kUndo);
      run(kRelease);
    }
  } catch (...) {
    // SQLite has already left the transaction by itself (after an I/O
    // error, for instance): nothing is left to undo.
  }
}

}  // namespace tolvane
