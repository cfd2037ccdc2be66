#include "app/ui/return_presses_focused_button.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace tolvane::ui {

namespace {

constexpr const char* kOwnReturn = "tolvaneOwnReturn";

// The keys a dialog accepts with: Return, and Enter with or without the
// keypad's mark, no other modifier (as QDialog takes them).
bool isAcceptKey(const QKeyEvent& event) {
  const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
  return modifiers == Qt::NoModifier && (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter);
}

// A control on which Return presses no push button: a tool button, or a
// field that takes Return itself.
bool holdsOffTheDefault(const QWidget& focused) {
  return qobject_cast<const QToolButton*>(&focused) != nullptr || focused.property(kOwnReturn).toBool();
}

class FocusedButtonReturn final : public QObject {
 public:
  explicit FocusedButtonReturn(QDialog& dialog) : QObject(&dialog), dialog_(dialog) {
    dialog.installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusMoved(now); });
  }

  // Return on a focused tool button reaches the dialog, unused by the
  // button: it presses the button, not the default.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &dialog_ || event->type() != QEvent::KeyPress) return false;
    if (!isAcceptKey(*static_cast<const QKeyEvent*>(event))) return false;
    auto* button = qobject_cast<QToolButton*>(dialog_.focusWidget());
    if (button == nullptr || !button->hasFocus()) return false;
    if (button->isEnabled()) button->click();
    event->accept();
    return true;
  }

 private:
  [[nodiscard]] QList<QPushButton*> ownButtons() const {
    QList<QPushButton*> buttons = dialog_.findChildren<QPushButton*>();
    buttons.removeIf([this](const QPushButton* button) { return button->window() != &dialog_; });
    return buttons;
  }

  void focusMoved(QWidget* now) {
    if (now == nullptr || now->window() != &dialog_) return;
    if (holdsOffTheDefault(*now)) {
      holdOffDefault();
    } else {
      giveBackDefault();
    }
  }

  // The default button stops looking like one; the dialog keeps it as its
  // default, for the fields.
  void holdOffDefault() {
    for (QPushButton* button : ownButtons()) {
      if (!button->isDefault()) continue;
      heldOff_ = button;
      button->setDefault(false);
    }
  }

  // Back to the default look, unless a button took it meanwhile: a push
  // button that takes the focus, or the dialog itself choosing another
  // default (General Options makes OK the default after a change).
  void giveBackDefault() {
    const QPointer<QPushButton> button = std::exchange(heldOff_, nullptr);
    if (button == nullptr) return;
    const QList<QPushButton*> buttons = ownButtons();
    if (std::none_of(buttons.begin(), buttons.end(), [](const QPushButton* b) { return b->isDefault(); })) {
      button->setDefault(true);
    }
  }

  QDialog& dialog_;
  QPointer<QPushButton> heldOff_;
};

// The buttons Return presses: push and tool buttons. A check box or a
// radio button keeps to its own keys.
QAbstractButton* pressableButton(QWidget* focused) {
  if (auto* button = qobject_cast<QPushButton*>(focused)) return button;
  if (auto* button = qobject_cast<QToolButton*>(focused)) return button;
  return nullptr;
}

// Outside a dialog a push or tool button takes only Space itself: Return
// reaches the window unused, and presses the focused button here.
class WindowButtonReturn final : public QObject {
 public:
  explicit WindowButtonReturn(QMainWindow& window) : QObject(&window), window_(window) {
    window.installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &window_ || event->type() != QEvent::KeyPress) return false;
    if (!isAcceptKey(*static_cast<const QKeyEvent*>(event))) return false;
    QAbstractButton* button = pressableButton(window_.focusWidget());
    if (button == nullptr || !button->hasFocus()) return false;
    if (button->isEnabled()) button->click();
    event->accept();
    return true;
  }

 private:
  QMainWindow& window_;
};

}  // namespace

void pressFocusedButtonOnReturn(QDialog& dialog) { new FocusedButtonReturn(dialog); }

void pressFocusedButtonOnReturn(QMainWindow& window) { new WindowButtonReturn(window); }

void markOwnReturn(QWidget& field) { field.setProperty(kOwnReturn, true); }

}  // namespace tolvane::ui
