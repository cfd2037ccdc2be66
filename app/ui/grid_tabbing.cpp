#include "app/ui/grid_tabbing.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollArea>
#include <QTableView>

namespace tolvane::ui {

namespace {

// The first and last visual section that shows, or -1 when none does.
int edgeSection(const QHeaderView& header, bool last) {
  const int count = header.count();
  for (int i = 0; i < count; ++i) {
    const int logical = header.logicalIndex(last ? count - 1 - i : i);
    if (!header.isSectionHidden(logical)) return logical;
  }
  return -1;
}

bool takesTabFocus(const QWidget& widget) {
  return (widget.focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget.focusProxy() == nullptr &&
         widget.isVisible() && widget.isEnabled();
}

// Watches the grid, and the cell editors it opens, for the Tab keys.
class GridTabFilter final : public QObject {
 public:
  GridTabFilter(QTableView& grid, GridTabbing tabbing)
      : QObject(&grid), grid_(grid), viewport_(*grid.viewport()), tabbing_(tabbing) {
    grid.setTabKeyNavigation(tabbing == GridTabbing::BetweenCells);
    grid.installEventFilter(this);
    viewport_.installEventFilter(this);
  }

  // Events reach the filter while the grid is taken down too: it asks
  // nothing of the grid until a Tab key comes.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &viewport_ && event->type() == QEvent::ChildPolished) {
      // A cell editor, with the widgets it is made of, now complete.
      if (auto* editor = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child())) watchEditor(*editor);
      return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    const auto& key = *static_cast<QKeyEvent*>(event);
    if (key.key() != Qt::Key_Tab && key.key() != Qt::Key_Backtab) return false;
    const bool back = key.key() == Qt::Key_Backtab || (key.modifiers() & Qt::ShiftModifier) != 0;
    const bool leaveGrid = (key.modifiers() & Qt::ControlModifier) != 0 || tabbing_ == GridTabbing::ToNextControl;
    QWidget* editor = watched == &grid_ ? nullptr : editorOf(watched);
    // A cell editor of two choosers takes Tab from the one to the other
    // (the view would take it for the next cell).
    if (QWidget* part = leaveGrid || editor == nullptr ? nullptr : nextPart(*editor, watched, back)) {
      part->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
      return true;
    }
    if (leaveGrid || atEdge(back)) {
      moveOn(back);
      return true;
    }
    if (editor == nullptr) return false;
    // Tab in an open editor stores its value and moves to the next cell,
    // as it does from a closed one: it opens no editor there.
    closeEditor();
    grid_.setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    QKeyEvent again(key.type(), key.key(), key.modifiers(), key.text());
    QCoreApplication::sendEvent(&grid_, &again);
    return true;
  }

 private:
  void watchEditor(QWidget& editor) {
    editor.installEventFilter(this);
    for (QWidget* part : editor.findChildren<QWidget*>()) part->installEventFilter(this);
  }

  // The cell editor the watched widget belongs to (or is), or null.
  QWidget* editorOf(QObject* watched) const {
    auto* widget = qobject_cast<QWidget*>(watched);
    while (widget != nullptr && widget->parentWidget() != &viewport_) widget = widget->parentWidget();
    return widget;
  }

  // The part of the same editor that Tab moves on to from this one, or
  // null when it is the last (the first) part.
  static QWidget* nextPart(QWidget& editor, QObject* part, bool back) {
    QList<QWidget*> stops;
    for (QWidget* child : editor.findChildren<QWidget*>()) {
      if (takesTabFocus(*child)) stops.push_back(child);
    }
    const auto at = stops.indexOf(qobject_cast<QWidget*>(part));
    if (at < 0) return nullptr;
    const auto next = back ? at - 1 : at + 1;
    return next >= 0 && next < stops.size() ? stops[next] : nullptr;
  }

  // Tab from the current cell would wrap round to the grid's other end.
  bool atEdge(bool back) const {
    const QModelIndex current = grid_.currentIndex();
    if (!current.isValid()) return true;
    return current.row() == edgeSection(*grid_.verticalHeader(), !back) &&
           current.column() == edgeSection(*grid_.horizontalHeader(), !back);
  }

  // The focus goes to the next (previous) control of the window that takes
  // it by Tab, outside the grid and its editors.
  void moveOn(bool back) {
    if (tabbing_ == GridTabbing::BetweenCells) closeEditor();
    QWidget* next = back ? grid_.previousInFocusChain() : grid_.nextInFocusChain();
    while (next != &grid_ && (grid_.isAncestorOf(next) || next->window() != grid_.window() || !takesTabFocus(*next))) {
      next = back ? next->previousInFocusChain() : next->nextInFocusChain();
    }
    if (next == &grid_) return;
    next->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    // A control inside a scrolled pane comes into view, as Tab brings it.
    for (QWidget* above = next->parentWidget(); above != nullptr; above = above->parentWidget()) {
      if (auto* pane = qobject_cast<QScrollArea*>(above)) pane->ensureWidgetVisible(next);
    }
  }

  // An editor left open would hand its value over only later, and stay a
  // tab stop of its own: it hands it over now and closes, the cell staying
  // current without opening it again.
  void closeEditor() {
    const QPersistentModelIndex current = grid_.currentIndex();
    const QAbstractItemView::EditTriggers triggers = grid_.editTriggers();
    grid_.setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_.setCurrentIndex(QModelIndex());
    grid_.setCurrentIndex(current);
    grid_.setEditTriggers(triggers);
  }

  QTableView& grid_;
  QWidget& viewport_;
  GridTabbing tabbing_;
};

}  // namespace

void setGridTabbing(QTableView& grid, GridTabbing tabbing) { new GridTabFilter(grid, tabbing); }

}  // namespace tolvane::ui
