#pragma once
// The wait cursor for as long as the object lives; the cursor before it
// comes back afterwards.
#include <QGuiApplication>

namespace tolvane::ui {

class WaitCursor {
 public:
  WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace tolvane::ui
