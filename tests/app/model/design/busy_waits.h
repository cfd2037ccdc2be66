#pragma once
// Counts how often a design's connection meets a lock another connection
// holds, in place of waiting for it: each time SQLite would start to wait
// out its busy timeout, the count goes up and the statement gives up at
// once, as it would once the timeout had passed. A test so sees how many
// timeouts a user would sit through, without sitting through them.
#include <sqlite3.h>

#include <functional>
#include <utility>

#include "app/model/design/design_database.h"
#include "tests/app/model/design/design_database_peer.h"

namespace tolvane::testing {

class BusyWaits {
 public:
  BusyWaits() = default;
  explicit BusyWaits(DesignDatabase& database) { attach(database); }
  ~BusyWaits() {
    if (handle_ != nullptr) sqlite3_busy_handler(handle_, nullptr, nullptr);
  }
  BusyWaits(const BusyWaits&) = delete;
  BusyWaits& operator=(const BusyWaits&) = delete;

  // Counts on this connection from now on. The connection counted before
  // must have been closed (connectionClosed) or be this one.
  void attach(DesignDatabase& database) {
    handle_ = connectionOf(database).getHandle();
    sqlite3_busy_handler(handle_, &BusyWaits::met, this);
  }

  // What happens while the next wait runs (the other program lets go, say):
  // the statement then tries again, as it would within its timeout.
  void whileWaiting(std::function<void()> meanwhile) { meanwhile_ = std::move(meanwhile); }

  // The connection was closed: no handler is left to take back, and its
  // handle, freed with it, is never used again.
  void connectionClosed() noexcept { handle_ = nullptr; }

  // The timeouts met since the last look, and a fresh start.
  int take() {
    const int met = count_;
    count_ = 0;
    return met;
  }

 private:
  static int met(void* self, int attempts) {
    auto& waits = *static_cast<BusyWaits*>(self);
    // A wait starts with the first call of the handler for a statement.
    if (attempts == 0) ++waits.count_;
    if (!waits.meanwhile_) return 0;
    std::exchange(waits.meanwhile_, {})();
    return 1;
  }
  sqlite3* handle_ = nullptr;
  int count_ = 0;
  std::function<void()> meanwhile_;
};

}  // namespace tolvane::testing
