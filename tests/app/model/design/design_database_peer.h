#pragma once
// The open design's own connection, for tests that must reach beneath the
// typed rows: a refused write, a failing trigger, a counted commit, rows in
// forms the program never writes, a faster disk write for fixtures, the
// schema version an open or a creation left, a shorter busy timeout.
#include <SQLiteCpp/SQLiteCpp.h>

#include "app/model/design/design_database.h"

namespace tolvane {

class DesignDatabasePeer {
 public:
  // Throws std::logic_error when no design is open.
  static SQLite::Database& connection(DesignDatabase& database) {
    database.requireOpen();
    return *database.db_;
  }
};

inline SQLite::Database& connectionOf(DesignDatabase& database) { return DesignDatabasePeer::connection(database); }

// How long statements of the open design wait for another connection to
// let go of it: 0 gives up at once, so that a test of a held design need
// not wait out the program's timeout.
inline void setBusyTimeoutOf(DesignDatabase& database, int milliseconds) {
  connectionOf(database).setBusyTimeout(milliseconds);
}

// The schema version (user_version) of the open design.
inline int userVersionOf(DesignDatabase& database) {
  return connectionOf(database).execAndGet("PRAGMA user_version").getInt();
}

}  // namespace tolvane
