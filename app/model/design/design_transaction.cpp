#include "app/model/design/design_transaction.h"

#include <stdexcept>

#include <sqlite3.h>

#include <SQLiteCpp/SQLiteCpp.h>

namespace tolvane {

namespace {
// A savepoint of its own name, so that the services' savepoints nest inside.
constexpr const char* kBegin = "SAVEPOINT design_edit";
constexpr const char* kRelease = "RELEASE SAVEPOINT design_edit";
constexpr const char* kUndo = "ROLLBACK TO SAVEPOINT design_edit";
}  // namespace

DesignTransaction::DesignTransaction(DesignDatabase& database)
    : database_(&database), outermost_(sqlite3_get_autocommit(database.connection().getHandle()) != 0) {
  database.connection().exec(kBegin);
}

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
    database.connection().exec(kRelease);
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
  if (!database->isOpen()) return;
  try {
    if (outermost_) {
      // Ends the whole transaction and gives up its locks, which releasing
      // the savepoint could not do while another reader holds the file.
      database->connection().exec("ROLLBACK");
    } else {
      database->connection().exec(kUndo);
      database->connection().exec(kRelease);
    }
  } catch (...) {
    // SQLite has already left the transaction by itself (after an I/O
    // error, for instance): nothing is left to undo.
  }
}

}  // namespace tolvane
