#pragma once
// Keeps a window showing its design as the file holds it while the user
// does nothing here: another copy of the program on the same design may
// store changes at any time. When the window becomes active, and every
// second while it shows, the session is asked whether another connection
// committed since it last read the design (one pragma); only then do the
// views read it again. The check waits while the user types in a field or
// a grid cell, while a dialog is up and while a walk runs, so that nothing
// half-typed or under way is replaced under the user's hands.
#include <functional>

#include <QObject>

class QTimer;
class QWidget;

namespace tolvane {
class DesignSession;
}

namespace tolvane::ui {

class DesignFollower final : public QObject {
  Q_OBJECT

 public:
  // busy says when a walk of the window runs.
  DesignFollower(QWidget& window, DesignSession& session, std::function<bool()> busy);

  // How often the shown window asks.
  static constexpr int kIntervalMs = 1000;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void check();
  [[nodiscard]] bool userAtWork() const;

  QWidget& window_;
  DesignSession& session_;
  std::function<bool()> busy_;
  QTimer* timer_ = nullptr;
};

}  // namespace tolvane::ui
