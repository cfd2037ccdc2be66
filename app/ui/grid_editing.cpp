#include "app/ui/grid_editing.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QTableView>

namespace tolvane::ui {

namespace {

bool editable(const QModelIndex& index) { return index.isValid() && (index.flags() & Qt::ItemIsEditable) != 0; }

bool dropsListDown(const QKeyEvent& key) {
  return (key.key() == Qt::Key_Down && key.modifiers() == Qt::AltModifier) ||
         (key.key() == Qt::Key_F4 && key.modifiers() == Qt::NoModifier);
}

// Opens the current cell's editor for the keys the view itself takes for
// moving (Alt+Down would move down a row).
class EditRequests final : public QObject {
 public:
  explicit EditRequests(QTableView& grid) : QObject(&grid), grid_(grid) {
    // No editor opens because a cell became current: the keys that moved
    // there would go on to change its value.
    grid.setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);
    // One click opens the cell it lands on, as the pointer always did.
    connect(&grid, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
      if (editable(index)) grid_.edit(index);
    });
    grid.installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &grid_ || event->type() != QEvent::KeyPress) return false;
    auto& key = *static_cast<QKeyEvent*>(event);
    if (!dropsListDown(key)) return false;
    const QModelIndex current = grid_.currentIndex();
    if (!editable(current) || grid_.indexWidget(current) != nullptr) return false;
    grid_.edit(current);
    QWidget* editor = grid_.indexWidget(current);
    if (editor == nullptr) return true;
    // The chooser takes the same key and drops its list down.
    QWidget* target = editor->focusProxy() != nullptr ? editor->focusProxy() : editor;
    QKeyEvent again(key.type(), key.key(), key.modifiers(), key.text());
    QCoreApplication::sendEvent(target, &again);
    return true;
  }

 private:
  QTableView& grid_;
};

}  // namespace

void openEditorsOnRequest(QTableView& grid) { new EditRequests(grid); }

}  // namespace tolvane::ui
