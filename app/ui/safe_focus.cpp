#include "app/ui/safe_focus.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace tolvane::ui {

namespace {

class SafeFocus final : public QObject {
 public:
  SafeFocus(QWidget& button, QWidget& safePlace) : QObject(&button), button_(button), safePlace_(&safePlace) {
    button.installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &button_) return false;
    switch (event->type()) {
      case QEvent::FocusOut:
        // Disabling a focused button moves the focus on before it tells
        // the button it changed: a focus lost while disabled was lost so.
        losingByDisable_ = !button_.isEnabled();
        break;
      case QEvent::EnabledChange:
        if (losingByDisable_ && !button_.isEnabled()) {
          losingByDisable_ = false;
          if (safePlace_ != nullptr && safePlace_->isEnabled() && safePlace_->isVisible()) {
            safePlace_->setFocus(Qt::OtherFocusReason);
          }
        }
        break;
      default:
        break;
    }
    return false;
  }

 private:
  QWidget& button_;
  QPointer<QWidget> safePlace_;
  bool losingByDisable_ = false;
};

}  // namespace

void handFocusToSafePlaceWhenDisabled(std::initializer_list<QWidget*> buttons, QWidget& safePlace) {
  for (QWidget* button : buttons) new SafeFocus(*button, safePlace);
}

}  // namespace tolvane::ui
