#pragma once
// What tests reach inside a session: the design's own connection (to hold
// locks, add triggers, tune it) and the program's settings file (to write
// the values a case starts from).
#include "app/model/session/design_session.h"

namespace tolvane {

struct SessionTestAccess {
  static DesignDatabase& database(DesignSession& session) { return session.database_; }
  static SettingsFile& settings(DesignSession& session) { return session.settings_; }
};

}  // namespace tolvane
