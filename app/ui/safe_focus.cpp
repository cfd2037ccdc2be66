#include "app/ui/safe_focus.h"

#include <QAction>
#include <QActionEvent>
#include <QEvent>
#include <QPointer>
#include <QToolButton>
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
      case QEvent::ActionChanged:
        // A button follows its command: this event comes before the
        // button disables itself. The window may not be active just then
        // (a question box has only just closed), so that the focus moves
        // on without a word to the button: whether it held the window's
        // focus is known only now.
        disablingWithFocus_ = isDisabledCommand(static_cast<const QActionEvent*>(event)->action()) &&
                              button_.isEnabled() && button_.window()->focusWidget() == &button_;
        break;
      case QEvent::FocusOut:
        // Disabling a focused button moves the focus on before it tells
        // the button it changed: a focus lost while disabled was lost so.
        losingByDisable_ = !button_.isEnabled();
        break;
      case QEvent::EnabledChange:
        if ((losingByDisable_ || disablingWithFocus_) && !button_.isEnabled()) {
          if (safePlace_ != nullptr && safePlace_->isEnabled() && safePlace_->isVisible()) {
            safePlace_->setFocus(Qt::OtherFocusReason);
          }
        }
        losingByDisable_ = false;
        disablingWithFocus_ = false;
        break;
      default:
        break;
    }
    return false;
  }

 private:
  // The command the button shows, now disabled.
  bool isDisabledCommand(const QAction* action) const {
    const auto* button = qobject_cast<const QToolButton*>(&button_);
    return button != nullptr && action != nullptr && action == button->defaultAction() && !action->isEnabled();
  }

  QWidget& button_;
  QPointer<QWidget> safePlace_;
  bool losingByDisable_ = false;
  bool disablingWithFocus_ = false;
};

}  // namespace

void handFocusToSafePlaceWhenDisabled(std::initializer_list<QWidget*> buttons, QWidget& safePlace) {
  for (QWidget* button : buttons) new SafeFocus(*button, safePlace);
}

}  // namespace tolvane::ui
