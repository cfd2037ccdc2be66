#include "app/ui/design_follower.h"

#include <utility>

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include "app/model/session/design_session.h"

namespace tolvane::ui {

DesignFollower::DesignFollower(QWidget& window, DesignSession& session, std::function<bool()> busy)
    : QObject(&window), window_(window), session_(session), busy_(std::move(busy)), timer_(new QTimer(this)) {
  timer_->setInterval(kIntervalMs);
  connect(timer_, &QTimer::timeout, this, [this] { check(); });
  window_.installEventFilter(this);
}

bool DesignFollower::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_) {
    switch (event->type()) {
      case QEvent::Show:
        timer_->start();
        break;
      case QEvent::Hide:
        timer_->stop();
        break;
      case QEvent::ActivationChange:
        if (window_.isActiveWindow()) check();
        break;
      default:
        break;
    }
  }
  return QObject::eventFilter(watched, event);
}

bool DesignFollower::userAtWork() const {
  if (QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr) return true;
  if (busy_ && busy_()) return true;
  const QWidget* focused = QApplication::focusWidget();
  if (focused == nullptr || !window_.isAncestorOf(focused)) return false;
  // A field typed in and not yet stored (an address).
  const auto* field = qobject_cast<const QLineEdit*>(focused);
  if (field != nullptr && field->isModified()) return true;
  // A cell editor open: it sits inside a grid's viewport.
  for (const QWidget* above = focused->parentWidget(); above != nullptr; above = above->parentWidget()) {
    const auto* view = qobject_cast<const QAbstractItemView*>(above->parentWidget());
    if (view != nullptr && view->viewport() == above) return true;
  }
  return false;
}

void DesignFollower::check() {
  if (userAtWork()) return;
  // Reading fails only for the moment (the design busy): what shows stays
  // until the next check.
  (void)session_.showChangesMadeElsewhere();
}

}  // namespace tolvane::ui
