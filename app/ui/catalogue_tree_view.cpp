#include "app/ui/catalogue_tree_view.h"

namespace tolvane::ui {

void CatalogueTreeView::moveFocusTo(const QModelIndex& index, QItemSelectionModel::SelectionFlags selection) {
  // The view's own setCurrentIndex() moves the start of a Shift selection
  // when the selection it is told to make does not extend the current one
  // (no Current flag); the selection then comes from selectionCommand().
  selection &= ~QItemSelectionModel::SelectionFlags(QItemSelectionModel::Current);
  ownMove_ = selection;
  setCurrentIndex(index);
  ownMove_.reset();
}

QItemSelectionModel::SelectionFlags CatalogueTreeView::selectionCommand(const QModelIndex& index,
                                                                        const QEvent* event) const {
  if (ownMove_) return *ownMove_;
  return QTreeView::selectionCommand(index, event);
}

}  // namespace tolvane::ui
