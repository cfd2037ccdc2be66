#pragma once
// The register catalogue of the session as a tree: what the register-group
// editor's catalogue tree shows, one column "Register". The tree is built
// once per catalogue, on first use, and dropped as soon as the session says
// the catalogue was replaced (its rows are gone then).
#include <optional>
#include <vector>

#include <QAbstractItemModel>
#include <QItemSelection>

#include "app/model/catalogue/catalogue_tree.h"
#include "app/model/session/session_observer.h"

class QItemSelectionModel;

namespace tolvane {
class DesignSession;
}

namespace tolvane::ui {

class CatalogueTreeModel final : public QAbstractItemModel, private SessionObserver {
  Q_OBJECT

 public:
  explicit CatalogueTreeModel(DesignSession& session, QObject* parent = nullptr);
  ~CatalogueTreeModel() override;

  // Builds the tree of the session's catalogue unless it is built.
  void ensureBuilt();
  [[nodiscard]] bool isBuilt() const noexcept { return built_; }
  [[nodiscard]] const CatalogueTree& tree() const noexcept { return tree_; }

  [[nodiscard]] QModelIndex indexOf(CatalogueTree::Node node) const;
  // No value for an invalid index.
  [[nodiscard]] std::optional<CatalogueTree::Node> nodeAt(const QModelIndex& index) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  void catalogueReplaced() override;

  DesignSession& session_;
  CatalogueTree tree_;
  bool built_ = false;
};

// The order in which the user picked the nodes of a tree view, which the
// view's own selection does not keep: learnt from its selection events.
class CatalogueSelectionOrder final : public QObject {
  Q_OBJECT

 public:
  CatalogueSelectionOrder(const CatalogueTreeModel& model, QItemSelectionModel& selection, QObject* parent = nullptr);

  // The selected nodes, first picked first.
  [[nodiscard]] std::vector<CatalogueTree::Node> nodes() const { return order_.nodes(); }
  void clear() noexcept { order_.clear(); }
  // A collapse hid every node below collapsed (an invalid index: below the
  // top level): those picked are dropped and deselected in the view.
  void dropHiddenBy(const QModelIndex& collapsed);

 private:
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
  [[nodiscard]] std::vector<CatalogueTree::Node> nodesOf(const QItemSelection& selection) const;

  const CatalogueTreeModel& model_;
  QItemSelectionModel& selection_;
  SelectionOrder order_;
};

}  // namespace tolvane::ui
