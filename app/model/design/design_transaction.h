#pragma once
// A transaction on the open design that lives as long as an editing
// session of the user: every change made through the database while it is
// active is stored by commit(), or by none at all when it is left without
// one (rolled back on destruction). Transactions of the design's own
// services run inside it and are undone with it.
#include "app/model/design/design_database.h"

namespace tolvane {

class DesignTransaction {
 public:
  // Starts the transaction; throws when no design is open.
  explicit DesignTransaction(DesignDatabase& database);
  ~DesignTransaction();
  DesignTransaction(DesignTransaction&& other) noexcept;
  DesignTransaction& operator=(DesignTransaction&&) = delete;
  DesignTransaction(const DesignTransaction&) = delete;
  DesignTransaction& operator=(const DesignTransaction&) = delete;

  // Stores every change. When that fails, every change is undone and the
  // error goes on to the caller; the transaction is over either way.
  void commit();
  // Undoes every change (nothing when already over).
  void rollback() noexcept;

  [[nodiscard]] bool active() const noexcept { return database_ != nullptr; }
  [[nodiscard]] DesignDatabase& database() const;

 private:
  DesignDatabase* database_;
  bool outermost_;  // no transaction was running when this one began
};

}  // namespace tolvane
