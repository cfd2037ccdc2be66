#pragma once
// What a user does with the mouse and keyboard, for the window tests: a
// click on a row or cell of an item view, a choice in a combo's drop-down
// list, a cell editor opened on a grid. Everything goes through input
// events, so that the widgets' own event handling runs as it does for a
// user.
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QToolButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace tolvane::testing {

// The longest a test waits for what the window system does in its own
// time (a window exposed or activated, the focus handed over): on a machine
// busy with other work that can take seconds, yet a hang still fails the
// test long before the run's own time limit.
inline constexpr int kWindowSystemWait = 60'000;

// The window is the active one and the keyboard focus is in it, so that
// the next key reaches it. QWindow counts a dialog active while only its
// parent is, before the window system has handed the dialog the focus;
// where the focus is tells the two apart.
inline bool focusIsIn(const QWidget& window) {
  const QWidget* focused = QApplication::focusWidget();
  return window.isActiveWindow() && focused != nullptr && focused->window() == &window;
}

// Shows the window, makes it the active one and waits until the keyboard
// focus is in it. A window system still busy with an earlier activation
// (a closed dialog handing it back to its parent) may activate another
// window after this one; the request is then made again, as a user clicks
// on the window the keys are meant for.
inline bool activateAndWait(QWidget& window) {
  window.show();
  QElapsedTimer sinceAsked;
  const auto ask = [&] {
    window.activateWindow();
    sinceAsked.start();
  };
  ask();
  return QTest::qWaitFor(
      [&] {
        if (focusIsIn(window)) return true;
        if (sinceAsked.elapsed() > 500) ask();
        return false;
      },
      kWindowSystemWait);
}

// Waits until the widget has the keyboard focus (a window takes it over
// once the window system has activated it).
inline bool waitForFocus(const QWidget& widget) {
  return QTest::qWaitFor([&] { return widget.hasFocus(); }, kWindowSystemWait);
}

// Waits until the window is shown on the screen, as the window system
// reports it.
inline bool waitForExposed(QWidget& window) { return QTest::qWaitForWindowExposed(&window, kWindowSystemWait); }

// Waits until a window the program activated itself (a box it shows) is
// the active one, with the keyboard focus in it.
inline bool waitForActive(const QWidget& window) {
  return QTest::qWaitFor([&] { return focusIsIn(window); }, kWindowSystemWait);
}

// Clicks the middle of the index's cell, scrolled into view first.
inline void clickIndex(QAbstractItemView& view, const QModelIndex& index, Qt::KeyboardModifiers modifiers = {}) {
  view.scrollTo(index);
  QTest::mouseClick(view.viewport(), Qt::LeftButton, modifiers, view.visualRect(index).center());
}

// Clicks a row's first visible cell.
inline void clickRow(QAbstractItemView& view, int row, Qt::KeyboardModifiers modifiers = {}) {
  const QAbstractItemModel& model = *view.model();
  int column = 0;
  while (column + 1 < model.columnCount() && view.visualRect(model.index(row, column)).isEmpty()) ++column;
  clickIndex(view, model.index(row, column), modifiers);
}

// Opens the combo's list with a click and clicks the item in it. A
// disabled combo opens nothing; then the choice fails the test.
inline void chooseItem(QComboBox& combo, int item) {
  QTest::mouseClick(&combo, Qt::LeftButton);
  QAbstractItemView& list = *combo.view();
  if (!list.isVisible()) {
    ADD_FAILURE() << "the list of " << combo.objectName().toStdString() << " did not open";
    return;
  }
  const QModelIndex index = list.model()->index(item, combo.modelColumn(), combo.rootModelIndex());
  list.scrollTo(index);
  const QPoint where = list.visualRect(index).center();
  // The pointer moves onto the item before it is clicked, as a hand would.
  QTest::mouseMove(list.viewport(), where);
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, where);
  // A list that opened over the combo takes no release that follows the
  // opening click this soon; the item under the pointer is current, and
  // Enter takes it.
  if (list.isVisible()) QTest::keyClick(&list, Qt::Key_Return);
}

// The same by the item's text.
inline void chooseText(QComboBox& combo, const QString& text) {
  const int item = combo.findText(text);
  if (item < 0) {
    ADD_FAILURE() << combo.objectName().toStdString() << " offers no " << text.toStdString();
    return;
  }
  chooseItem(combo, item);
}

// Lets the editors closed before go (they are deleted later) and returns
// the grid's combo of that name in the open cell editor, or null.
inline QComboBox* openCombo(QAbstractItemView& grid, const QString& name) {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (QComboBox* combo : grid.findChildren<QComboBox*>(name)) {
    if (combo->parentWidget() != nullptr && combo->parentWidget()->isVisible()) return combo;
  }
  return nullptr;
}

// Opens the cell's editor as a user does, with a click on the cell. On the
// cell that is current already the view opens it once the time for a
// double click has passed; F2 is the way left when it does not.
inline void openCellEditor(QAbstractItemView& grid, const QModelIndex& index) {
  clickIndex(grid, index);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  if (grid.indexWidget(index) != nullptr) return;
  if (QTest::qWaitFor([&] { return grid.indexWidget(index) != nullptr; },
                      2 * QApplication::doubleClickInterval())) {
    return;
  }
  QTest::keyClick(&grid, Qt::Key_F2);
}

// The cell's editor combo of that name, opened by input events.
inline QComboBox& cellCombo(QAbstractItemView& grid, int row, int column, const QString& name) {
  openCellEditor(grid, grid.model()->index(row, column));
  QComboBox* combo = openCombo(grid, name);
  if (combo == nullptr) throw std::runtime_error("no editor " + name.toStdString());
  return *combo;
}

// Answers the next modal window once it shows (a command run through a
// menu may show it after some turns of the event loop): answer gets the
// window. The watch ends with its answer or with context.
inline void whenModalShows(QObject* context, std::function<void(QWidget&)> answer) {
  auto* watch = new QTimer(context);
  watch->setInterval(0);
  QObject::connect(watch, &QTimer::timeout, watch, [watch, answer = std::move(answer)] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    watch->stop();
    watch->deleteLater();
    answer(*modal);
  });
  watch->start();
}

// Every message box that shows while this lives, answered as a user
// answers it, with a click on its Yes or OK button (or on No or Cancel when
// told so); the texts are kept in the order the boxes showed, so that a
// test sees how many boxes an action gave.
class MessageBoxes {
 public:
  explicit MessageBoxes(QObject* context) : watch_(new QTimer(context)) {
    watch_->setInterval(0);
    QObject::connect(watch_, &QTimer::timeout, watch_, [this] { answer(); });
    watch_->start();
  }
  ~MessageBoxes() { delete watch_.data(); }
  MessageBoxes(const MessageBoxes&) = delete;
  MessageBoxes& operator=(const MessageBoxes&) = delete;

  // The next questions are answered No (or Cancel).
  void refuseNext(int questions = 1) { refusals_ = questions; }
  // The texts shown since the last look, and a fresh start.
  std::vector<QString> take() { return std::exchange(texts_, {}); }

 private:
  void answer() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    texts_.push_back(box->text());
    const bool refuse = refusals_ > 0;
    if (refuse) --refusals_;
    QAbstractButton* button = refuse ? box->button(QMessageBox::No) : box->button(QMessageBox::Yes);
    if (button == nullptr) button = refuse ? box->button(QMessageBox::Cancel) : box->button(QMessageBox::Ok);
    if (button == nullptr) button = box->buttons().constFirst();
    QTest::mouseClick(button, Qt::LeftButton);
  }

  QPointer<QTimer> watch_;
  std::vector<QString> texts_;
  int refusals_ = 0;
};

// Runs one of the window's commands as a user does: through its entry in a
// menu of the menu bar (a click on the menu's title, then on the entry),
// or else with a click on a shown button that carries it. A command the
// user cannot reach fails the test.
inline void chooseCommand(QWidget& window, QAction& command) {
  for (QMenuBar* bar : window.findChildren<QMenuBar*>()) {
    for (QAction* title : bar->actions()) {
      QMenu* menu = title->menu();
      if (menu == nullptr || !menu->actions().contains(&command)) continue;
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
      if (!menu->isVisible()) {
        ADD_FAILURE() << "the menu " << menu->title().toStdString() << " did not open";
        return;
      }
      const QPoint where = menu->actionGeometry(&command).center();
      QTest::mouseMove(menu, where);
      QTest::mouseClick(menu, Qt::LeftButton, {}, where);
      // A disabled entry leaves its menu open.
      if (menu->isVisible()) menu->close();
      return;
    }
  }
  for (QToolButton* button : window.findChildren<QToolButton*>()) {
    if (button->defaultAction() == &command && button->isVisible()) {
      QTest::mouseClick(button, Qt::LeftButton);
      return;
    }
  }
  ADD_FAILURE() << "no menu entry or button for " << command.objectName().toStdString();
}

}  // namespace tolvane::testing
