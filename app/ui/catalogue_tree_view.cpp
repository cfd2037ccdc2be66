#include "app/ui/catalogue_tree_view.h"

namespace tolvane::ui {

CatalogueTreeView::CatalogueTreeView(QWidget* parent) : QTreeView(parent) {
  connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) { branchCollapsed(index); });
}

void CatalogueTreeView::moveFocusTo(const QModelIndex& index, QItemSelectionModel::SelectionFlags selection) {
  // The view's own setCurrentIndex() moves the start of a Shift selection
  // when the selection it is told to make does not extend the current one
  // (no Current flag); the selection then comes from selectionCommand().
  selection &= ~QItemSelectionModel::SelectionFlags(QItemSelectionModel::Current);
  ownMove_ = selection;
  setCurrentIndex(index);
  ownMove_.reset();
}

void CatalogueTreeView::collapseAll() {
  QTreeView::collapseAll();
  branchCollapsed(QModelIndex());
}

void CatalogueTreeView::branchCollapsed(const QModelIndex& collapsed) {
  const QItemSelection before = selectionModel() != nullptr ? selectionModel()->selection() : QItemSelection();
  emit rowsHidden(collapsed);
  // The row that shows in place of the focused one: the outermost collapsed
  // node above it, or the focused row itself.
  const QModelIndex current = currentIndex();
  QModelIndex shown = current;
  for (QModelIndex above = current.parent(); above.isValid(); above = above.parent()) {
    if (!isExpanded(above)) shown = above;
  }
  // A Shift selection may have begun on a row now hidden, and would start
  // from wherever that row's place on screen now is; it starts at the
  // focus instead. (Where nothing hidden was selected or focused, a Shift
  // selection under way goes on as it was.)
  const bool deselected = selectionModel() != nullptr && selectionModel()->selection() != before;
  if (shown.isValid() && (shown != current || deselected)) moveFocusTo(shown, QItemSelectionModel::NoUpdate);
}

QItemSelectionModel::SelectionFlags CatalogueTreeView::selectionCommand(const QModelIndex& index,
                                                                        const QEvent* event) const {
  if (ownMove_) return *ownMove_;
  return QTreeView::selectionCommand(index, event);
}

}  // namespace tolvane::ui
