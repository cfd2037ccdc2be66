#pragma once
// The register-group editor's catalogue tree. Besides the user's own moves,
// the editor moves the focus in it (Find, a fresh showing); such a move must
// leave the tree as a plain arrow key does, with the start of the next
// Shift selection on the node moved to. The view keeps that start for its
// own moves only: a current node set through the selection model leaves it
// where an earlier selection began, and Shift+arrow then selects everything
// from there.
#include <optional>

#include <QItemSelectionModel>
#include <QTreeView>

namespace tolvane::ui {

class CatalogueTreeView final : public QTreeView {
  Q_OBJECT

 public:
  using QTreeView::QTreeView;

  // Makes the node current and the start of the next Shift selection,
  // whatever keys are held meanwhile; the selection changes as `selection`
  // says.
  void moveFocusTo(const QModelIndex& index, QItemSelectionModel::SelectionFlags selection);

 protected:
  [[nodiscard]] QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                                     const QEvent* event = nullptr) const override;

 private:
  // Set while moveFocusTo() moves the focus: the selection it asked for.
  std::optional<QItemSelectionModel::SelectionFlags> ownMove_;
};

}  // namespace tolvane::ui
