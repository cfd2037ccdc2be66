#pragma once
// What tests reach inside a session: the design's own connection (to hold
// locks, add triggers, tune it), the program's settings file (to write the
// values a case starts from), a moment inside the look for changes made
// elsewhere, and a way to store rows the window never writes itself.
#include <functional>
#include <utility>

#include "app/model/session/design_session.h"

namespace tolvane {

struct SessionTestAccess {
  static DesignDatabase& database(DesignSession& session) { return session.database_; }
  static SettingsFile& settings(DesignSession& session) { return session.settings_; }
  // What runs between the first read of the session's look for changes made
  // elsewhere and the rest of its reads (nothing: none).
  static void setBetweenLookReads(DesignSession& session, std::function<void()> hook) {
    session.betweenLookReads_ = std::move(hook);
  }
  // Writes rows as one change of the session: the counts follow, and the
  // views are told as after an edit of registers.
  static void storeRows(DesignSession& session, const std::function<void(DesignDatabase&)>& write) {
    session.storeChange([&] {
      write(session.database_);
      return DesignSession::RowsWritten{.groups = true, .registers = true};
    });
  }
};

}  // namespace tolvane
