#pragma once
// The register-group editor's catalogue tree. Besides the user's own moves,
// the editor moves the focus in it (Find, a fresh showing); such a move must
// leave the tree as a plain arrow key does, with the start of the next
// Shift selection on the node moved to. The view keeps that start for its
// own moves only: a current node set through the selection model leaves it
// where an earlier selection began, and Shift+arrow then selects everything
// from there.
//
// A collapse (by keys, by a click on a branch's arrow, or Collapse All)
// hides rows; a command acts on what is shown selected, so the rows it hides
// must not stay selected. The view says which branch was collapsed
// (rowsHidden), for the owner of the picks to drop those below it; the
// focus leaves a row it hid for the collapsed node that shows, and the next
// Shift selection starts at the focus.
#include <optional>

#include <QItemSelectionModel>
#include <QTreeView>

namespace tolvane::ui {

class CatalogueTreeView final : public QTreeView {
  Q_OBJECT

 public:
  explicit CatalogueTreeView(QWidget* parent = nullptr);

  // Makes the node current and the start of the next Shift selection,
  // whatever keys are held meanwhile; the selection changes as `selection`
  // says.
  void moveFocusTo(const QModelIndex& index, QItemSelectionModel::SelectionFlags selection);

  // Collapses every branch, as QTreeView's does, and tells of it as of
  // any other collapse. (QTreeView's own announces nothing.)
  void collapseAll();

 signals:
  // Every row below the collapsed node is hidden now; an invalid index:
  // every row below the top level.
  void rowsHidden(const QModelIndex& collapsed);

 protected:
  [[nodiscard]] QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                                     const QEvent* event = nullptr) const override;

 private:
  void branchCollapsed(const QModelIndex& collapsed);

  // Set while moveFocusTo() moves the focus: the selection it asked for.
  std::optional<QItemSelectionModel::SelectionFlags> ownMove_;
};

}  // namespace tolvane::ui
