#pragma once
// A transaction on the open design, and the one way the design's work is
// made atomic: a change of the user, a multi-step edit of the design's own
// services and DesignDatabase::inTransaction all run in one.
// Every change made through the database while it is active is stored by
// commit(), or by none at all when it is left without one (rolled back on
// destruction).
//
// The outermost one is a transaction of SQLite; one begun inside another
// is a savepoint in it, so that work nests in work and is undone with it.
namespace tolvane {

class DesignDatabase;

class DesignTransaction {
 public:
  enum class Lock {
    // The design is locked for writing at the first write.
    Deferred,
    // The design's write lock is taken at once, so that what is read inside
    // no other connection can change until the changes are stored. Inside a
    // running transaction this is the same as Deferred.
    Write,
  };

  // Starts the transaction; throws std::logic_error when no design is open.
  explicit DesignTransaction(DesignDatabase& database, Lock lock = Lock::Deferred);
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
