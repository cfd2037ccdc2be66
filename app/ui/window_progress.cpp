#include "app/ui/window_progress.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include "app/ui/please_wait_form.h"

namespace tolvane::ui {

WindowProgress::WindowProgress(QMainWindow& window, TdlgPleaseWaitForm& form) : window_(window), form_(form) {}

void WindowProgress::begin(std::size_t total) {
  if (depth_++ == 0) lock();
  form_.start(total);
}

void WindowProgress::step() {
  form_.advance();
  QCoreApplication::processEvents();
}

void WindowProgress::end() {
  if (depth_ == 0) return;
  if (--depth_ > 0) return;
  form_.hide();
  unlock();
  if (finished_) finished_();
}

// The window itself stays enabled: disabling it would disable every
// window it owns, the progress form and message boxes included.
void WindowProgress::lock() {
  // Disabling the panes takes the focus out of them.
  focus_ = window_.focusWidget();
  QList<QWidget*> parts{window_.centralWidget(), window_.menuBar(), window_.statusBar()};
  for (QToolBar* bar : window_.findChildren<QToolBar*>()) parts.push_back(bar);
  for (QWidget* part : parts) {
    if (part != nullptr && part->isEnabled()) {
      part->setEnabled(false);
      lockedWidgets_.push_back(part);
    }
  }
  // Shortcuts of the commands must not start another one meanwhile.
  for (QAction* action : window_.findChildren<QAction*>()) {
    if (action->isEnabled()) {
      action->setEnabled(false);
      lockedActions_.push_back(action);
    }
  }
}

void WindowProgress::unlock() {
  for (const QPointer<QWidget>& part : lockedWidgets_) {
    if (part) part->setEnabled(true);
  }
  for (const QPointer<QAction>& action : lockedActions_) {
    if (action) action->setEnabled(true);
  }
  lockedWidgets_.clear();
  lockedActions_.clear();
  if (focus_ && focus_->isEnabled() && focus_->isVisibleTo(&window_)) focus_->setFocus(Qt::OtherFocusReason);
  focus_.clear();
}

}  // namespace tolvane::ui
