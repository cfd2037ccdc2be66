#pragma once
// Progress of the long walks (re-resolution, the map and the manual) in
// the window: the progress form stands over the main window, which takes
// no input meanwhile (its menus, panes, bars and commands are disabled and
// a close request is ignored). However a walk ends, even by an error, the
// window is usable again afterwards, the focus back where it was.
#include <cstddef>
#include <functional>

#include <QList>
#include <QPointer>

#include "app/model/support/progress.h"

class QAction;
class QMainWindow;
class QWidget;

namespace tolvane::ui {

class TdlgPleaseWaitForm;

class WindowProgress final : public ProgressSink {
 public:
  WindowProgress(QMainWindow& window, TdlgPleaseWaitForm& form);

  void begin(std::size_t total) override;
  void step() override;
  void end() override;

  // A walk is running.
  [[nodiscard]] bool busy() const noexcept { return depth_ > 0; }
  // Called when the last walk ended (the window then sets its enable states).
  void setFinished(std::function<void()> finished) { finished_ = std::move(finished); }

 private:
  void lock();
  void unlock();

  QMainWindow& window_;
  TdlgPleaseWaitForm& form_;
  int depth_ = 0;
  QList<QPointer<QWidget>> lockedWidgets_;
  QList<QPointer<QAction>> lockedActions_;
  QPointer<QWidget> focus_;  // where the focus was before the walk
  std::function<void()> finished_;
};

}  // namespace tolvane::ui
