#pragma once
// The design database (.tvd): an SQLite file with the tables Blocks
// (register groups), Modbus (registers of each group) and Settings
// (key/value rows). This class is the one door to it: creation, opening
// with migration, typed rows, and transactions. Every statement on a design
// runs here and binds its values; nothing else reaches the connection.
//
// Ids and flags (RegisterID, Attributes, ModbusFlags) are stored as signed
// 32-bit integers, as files written by earlier versions hold them, and read
// back as their low 32 bits; 0xEEEEEEEE and -286331154 are the same value.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/model/design/design_rows.h"
#include "app/model/design/design_transaction.h"

namespace SQLite {
class Database;
class Statement;
}

namespace tolvane {

// Schema version a new file gets; files below kMigratedSchemaVersion get
// the FWRegisterName column.
inline constexpr int kNewSchemaVersion = 3;
inline constexpr int kMigratedSchemaVersion = 2;

[[nodiscard]] constexpr std::int32_t toStoredInt32(std::uint32_t value) noexcept {
  return static_cast<std::int32_t>(value);
}
[[nodiscard]] constexpr std::uint32_t fromStoredInt(std::int64_t stored) noexcept {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(stored) & 0xFFFFFFFFu);
}

// Why a design file could not be opened or created.
class DesignFileError : public std::runtime_error {
 public:
  enum class Kind {
    Missing,        // no file at the path (nothing was created)
    Unavailable,    // cannot be opened: permissions, locked, busy, I/O
    NotADatabase,   // not an SQLite file
    NotADesign,     // an SQLite file without the design tables
    AlreadyExists,  // creating over a file that already holds a design
    ForeignJournal, // a journal, log or index beside it that the design's files
                    // refused (another user's in a shared folder, a link, a FIFO,
                    // device or folder); what() says so in the user's words
    Refused,        // the way to it refused by the design's files (another user's
                    // link in a shared folder); what() says so in the user's words
    Failed,         // any other SQLite failure
  };
  DesignFileError(Kind kind, const std::string& detail) : std::runtime_error(detail), kind_(kind) {}
  [[nodiscard]] Kind kind() const noexcept { return kind_; }

 private:
  Kind kind_;
};

// Settings rows written into a new design, in this order.
struct NewDesignSettings {
  std::string firmware;
  std::string model;
  std::string mapName;
};

class DesignDatabase {
 public:
  DesignDatabase();
  ~DesignDatabase();
  DesignDatabase(const DesignDatabase&) = delete;
  DesignDatabase& operator=(const DesignDatabase&) = delete;

  // Creates a new design: the three tables, user_version 3 and the Settings
  // rows Firmware, Model, MapName, all in one transaction. On failure
  // nothing is left behind: a file this call created is removed. A file
  // that already holds design tables is refused (AlreadyExists).
  void create(const std::filesystem::path& file, const NewDesignSettings& settings);

  // Opens an existing design; never creates a file. A file below schema
  // version 2 is migrated in one transaction (the FWRegisterName column is
  // added unless it is already there, then user_version 2). Refused, and
  // left as it is: a design reached through another user's link in a
  // folder everyone or a group may write to (Refused), one beside which the design's
  // files refuse its journal, log or index (ForeignJournal), and one that
  // fails SQLite's quick check (NotADesign). Every connection opens its
  // files through the design's files (design_file_door.h), for its whole
  // life: a file refused later fails that statement, in words
  // (failureMessage), and leaves the design as it is.
  void open(const std::filesystem::path& file);

  void close() noexcept;
  [[nodiscard]] bool isOpen() const noexcept;
  [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }

  // How long a statement waits for another connection (another window or
  // process) to let go of the design before it fails as busy.
  static constexpr int kDefaultBusyTimeoutMs = 5000;

  // Runs fn with every statement of this connection giving up at once, as
  // busy, where it would wait for another connection to let go of the
  // design: for reads nobody asked for, which simply try again later.
  // Statements wait as before once fn is done, whichever way it ends.
  template <typename Fn>
  decltype(auto) withoutWaitingOnLocks(Fn&& fn) {
    const LockWaitsHeldOff heldOff(waitsOnLocks_);
    return std::forward<Fn>(fn)();
  }

  // Copies the whole database in the file source, page by page, in memory,
  // and hands `take` the copy's bytes: the very file SQLite's backup into a
  // new empty file makes. No file is opened for the copy, so the caller
  // writes it through a descriptor it holds, and nothing another user puts
  // under a name receives it. Throws std::exception (busy, locked, not a
  // database) when it is not complete, and passes on what `take` throws.
  static void copyImage(const std::filesystem::path& source,
                        const std::function<void(std::span<const std::byte>)>& take);

  // The whole database as it stands committed, read through SQLite: the
  // bytes of the file, or for a design in WAL mode what file and log hold
  // together. Throws DesignFileError (Failed) when it cannot be read.
  [[nodiscard]] std::vector<std::uint8_t> image();

  // Settings rows. Lookups compare Field exactly; the first row (by rowid)
  // wins when several carry the same Field.
  [[nodiscard]] std::optional<std::string> setting(std::string_view field);
  // Locate-or-append: edits the first row whose Field equals field, else
  // appends one. Leaves an equal value untouched.
  void setSetting(std::string_view field, std::string_view value);
  [[nodiscard]] std::vector<SettingRow> settings();

  // Groups in index order (StartingAddress, then BlockID); a view reads
  // them with TextExtent::Shown (see TextExtent).
  [[nodiscard]] std::vector<GroupRow> groups(TextExtent texts = TextExtent::Whole);
  [[nodiscard]] std::optional<GroupRow> group(std::int64_t blockId, TextExtent texts = TextExtent::Whole);
  // Returns the new BlockID.
  std::int64_t insertGroup(const GroupRow& group);
  // Stores the row; a starting address that is not a number is left as
  // stored (see GroupRow::addressNotANumber).
  void updateGroup(const GroupRow& group);
  void setGroupOverlapping(std::int64_t blockId, bool overlapping);
  // Removes the group and its registers.
  void deleteGroup(std::int64_t blockId);
  // The number of registers of every group that has any.
  [[nodiscard]] std::unordered_map<std::int64_t, std::size_t> registerCountsByGroup();

  // Registers of one group in ModbusID order (rowid breaks ties).
  [[nodiscard]] std::vector<RegisterRow> registers(std::int64_t blockId, TextExtent texts = TextExtent::Whole);
  // Every register row, by BlockID, ModbusID and rowid.
  [[nodiscard]] std::vector<RegisterRow> allRegisters(TextExtent texts = TextExtent::Whole);
  // Returns the new row's rowid.
  std::int64_t insertRegister(const RegisterRow& row);
  // Writes every column of the row identified by row.rowId.
  void updateRegister(const RegisterRow& row);
  void deleteRegister(std::int64_t rowId);

  // A register's place within its group (ModbusID), and nothing else.
  void setRegisterNumber(std::int64_t rowId, std::int32_t modbusId);
  // Writes Attributes, UnitStr and UnitConfig of the row, nothing else.
  void updateRegisterUnits(const RegisterRow& row);
  // Writes what resolving a row against the catalogue decides (RegisterID,
  // RegisterStr, ModbusFlags, RW), nothing else.
  void updateRegisterResolution(const RegisterRow& row);
  // Removes the register rowId when it belongs to the group blockId.
  void deleteRegisterOfGroup(std::int64_t blockId, std::int64_t rowId);
  void deleteRegistersOfGroup(std::int64_t blockId);
  [[nodiscard]] std::uint32_t countRegisters();
  // SQLite's count of the commits other connections made to the design: it
  // moves whenever another connection (another window, another program)
  // has committed since this one last asked, and never for this
  // connection's own commits. One pragma, cheap enough to ask often.
  [[nodiscard]] std::int64_t dataVersion();
  // The same, asked only when no other connection is writing the design
  // (holds its reserved lock or more): nothing when one is, so that a look
  // made in passing leaves a writer alone. A change being written is not
  // committed yet; the next look sees it. (Asked as the first read of a
  // look's read transaction, without waiting on locks, it also gives up
  // at once on a lock taken after the check.)
  [[nodiscard]] std::optional<std::int64_t> dataVersionWithoutWaiting();
  // Whether a transaction of this connection is running (a change under
  // way, perhaps showing its progress).
  [[nodiscard]] bool transactionRunning() const;

  // Runs fn inside one DesignTransaction: committed when fn returns, rolled
  // back when it throws (the exception goes on to the caller). Inside a
  // running transaction it nests: undone with the outer one.
  template <typename Fn>
  decltype(auto) inTransaction(Fn&& fn) {
    return runInTransaction(DesignTransaction::Lock::Deferred, std::forward<Fn>(fn));
  }

  // As inTransaction, but the design's write lock is taken before fn runs,
  // so that what fn reads no other connection can change until fn's
  // changes are stored. Inside a running transaction it nests as
  // inTransaction does.
  template <typename Fn>
  decltype(auto) inWriteTransaction(Fn&& fn) {
    return runInTransaction(DesignTransaction::Lock::Write, std::forward<Fn>(fn));
  }

  // As inTransaction, for work that reads the design and writes only what
  // it finds out of date (the re-resolution and overlap marks after an
  // open), so that a design that needs nothing written opens also while
  // another connection writes, or read-only. SQLite refuses, without waiting,
  // a transaction that has read and starts to write while another connection
  // holds the write lock; fn then runs once more from the start, in a
  // transaction that takes the write lock first and so waits for it as every
  // change does. fn must be ready to run twice. Inside a running transaction
  // it nests as inTransaction does.
  template <typename Fn>
  void inTransactionLockingWhenWriting(Fn&& fn) {
    if (!transactionRunning()) {
      DesignTransaction transaction(*this);
      bool refused = false;
      try {
        fn();
      } catch (...) {
        if (!writeRefusedAfterRead()) throw;
        refused = true;
      }
      if (!refused) {
        transaction.commit();
        return;
      }
    }
    runInTransaction(DesignTransaction::Lock::Write, std::forward<Fn>(fn));
  }

 private:
  friend class DesignTransaction;
  // Tests reach the connection through this peer of theirs, to bring about
  // what the program never does itself (a refused write, a failing
  // trigger, a counted commit).
  friend class DesignDatabasePeer;

  template <typename Fn>
  decltype(auto) runInTransaction(DesignTransaction::Lock lock, Fn&& fn) {
    DesignTransaction transaction(*this, lock);
    if constexpr (std::is_void_v<std::invoke_result_t<Fn>>) {
      std::forward<Fn>(fn)();
      transaction.commit();
    } else {
      decltype(auto) result = std::forward<Fn>(fn)();
      transaction.commit();
      return result;
    }
  }

  // Clears the flag it is given while it lives, and puts back what it held.
  class LockWaitsHeldOff {
   public:
    explicit LockWaitsHeldOff(bool& waits) noexcept : waits_(waits), before_(std::exchange(waits, false)) {}
    ~LockWaitsHeldOff() { waits_ = before_; }
    LockWaitsHeldOff(const LockWaitsHeldOff&) = delete;
    LockWaitsHeldOff& operator=(const LockWaitsHeldOff&) = delete;

   private:
    bool& waits_;
    bool before_;
  };

  // The connection's busy handler: waits for another connection to let go
  // of the design as SQLite's busy timeout does (kDefaultBusyTimeoutMs),
  // unless lock waits are held off.
  static int lockMet(void* self, int attempts);
  // Makes lockMet the busy handler of a connection just opened.
  void handleLocksMet();

  // The steps of a DesignTransaction. Outermost, it is a transaction of
  // SQLite; inside one, a savepoint. beginTransaction tells which it began.
  bool beginTransaction(DesignTransaction::Lock lock);
  // Inside a catch of a transaction's work: whether it failed because SQLite
  // refused the write lock to a transaction that had already read.
  [[nodiscard]] bool writeRefusedAfterRead() const;
  void commitTransaction(bool outermost);
  void rollbackTransaction(bool outermost) noexcept;
  void requireOpen() const;
  // A statement prepared once and kept while the connection is open (the
  // SQL text must be a literal or live as long). Use it through a
  // StatementUse, which resets it when the caller is done.
  SQLite::Statement& prepared(const char* sql);
  // Runs a kept statement that returns no rows.
  void run(const char* sql);

  std::unique_ptr<SQLite::Database> db_;
  std::unordered_map<const char*, std::unique_ptr<SQLite::Statement>> statements_;
  std::filesystem::path path_;
  bool waitsOnLocks_ = true;
};

// The name to give SQLite for a file. The library is built to read a name
// beginning "file:" as a URI (with options after "?"), so a relative one is
// made explicit and always names a plain file.
[[nodiscard]] std::string sqliteFileName(const std::filesystem::path& file);

// The rows of DesignDatabase::allRegisters by BlockID: they come by group,
// each group's in register order, so every group is one run of them.
[[nodiscard]] std::unordered_map<std::int64_t, std::span<const RegisterRow>> registersByGroup(
    std::span<const RegisterRow> rows);

// The exact schema of a new design, one statement per table, in creation order.
[[nodiscard]] const std::vector<std::string_view>& designSchemaStatements();

}  // namespace tolvane
