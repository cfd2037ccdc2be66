#pragma once
// BusyWaits on whichever connection a session has open. Every open of the
// session (the user's, a re-read, Change Target's own) closes the old
// connection and makes a new one, so the count follows each open and never
// touches a connection that is gone. Counts and a pending whileWaiting
// carry over from one connection to the next.
#include <functional>
#include <utility>

#include "app/model/session/design_session.h"
#include "app/model/session/session_observer.h"
#include "tests/app/model/design/busy_waits.h"
#include "tests/app/model/session/session_test_access.h"

namespace tolvane::testing {

class SessionBusyWaits final : public SessionObserver {
 public:
  // Goes before the session does.
  explicit SessionBusyWaits(DesignSession& session) : session_(session) {
    session_.addObserver(*this);
    if (session_.state().databaseOpen) designOpened();
  }
  ~SessionBusyWaits() override { session_.removeObserver(*this); }
  SessionBusyWaits(const SessionBusyWaits&) = delete;
  SessionBusyWaits& operator=(const SessionBusyWaits&) = delete;

  void whileWaiting(std::function<void()> meanwhile) { waits_.whileWaiting(std::move(meanwhile)); }
  int take() { return waits_.take(); }

 private:
  void designOpened() override {
    // The connection counted before, if any, was closed by this open.
    waits_.connectionClosed();
    waits_.attach(SessionTestAccess::database(session_));
  }
  void designClosed() override { waits_.connectionClosed(); }

  DesignSession& session_;
  BusyWaits waits_;
};

}  // namespace tolvane::testing
