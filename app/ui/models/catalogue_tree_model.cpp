/*
 * Presents the session's register catalogue as a one-column tree and tracks the order in which a
 * view's nodes were picked. Each index carries its tree node as the internal id, which nodeAt
 * reads back. The tree is built by ensureBuilt and emptied when the session reports a replaced
 * catalogue. CatalogueSelectionOrder turns the selection model's change events into nodes and
 * feeds them to a SelectionOrder. A model reset clears that order, and dropHiddenBy removes the
 * nodes a collapse hid and deselects them in the view.
 */
#include "app/ui/models/catalogue_tree_model.h"

#include <QItemSelectionModel>

#include "app/model/session/design_session.h"
#include "app/ui/models/qt_text.h"

namespace tolvane::ui {

CatalogueTreeModel::CatalogueTreeModel(DesignSession& session, QObject* parent)
    : QAbstractItemModel(parent), session_(session) {
  // Registering lets catalogueReplaced reach this model; the destructor unregisters it, so the
  // session never calls a destroyed model.
  session_.addObserver(*this);
}

CatalogueTreeModel::~CatalogueTreeModel() { session_.removeObserver(*this); }

void CatalogueTreeModel::ensureBuilt() {
  // A second call keeps the same tree and sends no reset.
  if (built_) return;
  beginResetModel();
  tree_ = CatalogueTree(session_.catalogue().rows());
  built_ = true;
  endResetModel();
}

void CatalogueTreeModel::catalogueReplaced() {
  // An unbuilt model shows nothing, so there is nothing to reset and views get no signal.
  if (!built_) return;
  beginResetModel();
  tree_ = CatalogueTree();
  built_ = false;
  endResetModel();
}

QModelIndex CatalogueTreeModel::indexOf(CatalogueTree::Node node) const {
  // A node past the tree's end gives an invalid index rather than an id that points nowhere.
  if (node >= tree_.size()) return {};
  return createIndex(static_cast<int>(tree_.rowInParent(node)), 0, static_cast<quintptr>(node));
}

std::optional<CatalogueTree::Node> CatalogueTreeModel::nodeAt(const QModelIndex& index) const {
  // An index from another model is refused, because its internal id means something else there.
  if (!index.isValid() || index.model() != this) return std::nullopt;
  return static_cast<CatalogueTree::Node>(index.internalId());
}

QModelIndex CatalogueTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0 || (parent.isValid() && parent.column() != 0)) return {};
  // An invalid parent passes no node, so the rows asked for are those with no parent node.
  const auto children = tree_.children(nodeAt(parent));
  if (static_cast<std::size_t>(row) >= children.size()) return {};
  return createIndex(row, 0, static_cast<quintptr>(children[static_cast<std::size_t>(row)]));
}

QModelIndex CatalogueTreeModel::parent(const QModelIndex& child) const {
  const auto node = nodeAt(child);
  if (!node) return {};
  const auto parentNode = tree_.parent(*node);
  return parentNode ? indexOf(*parentNode) : QModelIndex();
}

int CatalogueTreeModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() && parent.column() != 0) return 0;
  return static_cast<int>(tree_.children(nodeAt(parent)).size());
}

int CatalogueTreeModel::columnCount(const QModelIndex&) const { return 1; }

bool CatalogueTreeModel::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0; }

QVariant CatalogueTreeModel::data(const QModelIndex& index, int role) const {
  const auto node = nodeAt(index);
  if (!node || role != Qt::DisplayRole) return {};
  return qtText(tree_.row(*node).groupName);
}

QVariant CatalogueTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (section != 0 || orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return QStringLiteral("Register");
}

Qt::ItemFlags CatalogueTreeModel::flags(const QModelIndex& index) const {
  const auto node = nodeAt(index);
  if (!node) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  // Marking leaves lets views skip asking a leaf for its children.
  if (!tree_.hasChildren(*node)) flags |= Qt::ItemNeverHasChildren;
  return flags;
}

CatalogueSelectionOrder::CatalogueSelectionOrder(const CatalogueTreeModel& model, QItemSelectionModel& selection,
                                                 QObject* parent)
    : QObject(parent), model_(model), selection_(selection) {
  connect(&selection, &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected, const QItemSelection& deselected) {
            selectionChanged(selected, deselected);
          });
  // A new tree: nothing of the old one is picked any more.
  connect(&model, &QAbstractItemModel::modelReset, this, [this] { clear(); });
}

void CatalogueSelectionOrder::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
  // Deselected nodes leave the order before the newly selected ones join it.
  order_.deselect(nodesOf(deselected));
  order_.select(nodesOf(selected));
}

void CatalogueSelectionOrder::dropHiddenBy(const QModelIndex& collapsed) {
  std::optional<CatalogueTree::Node> node;
  // An invalid index stands for the top level. A valid index that is not this model's does
  // nothing.
  if (collapsed.isValid()) {
    node = model_.nodeAt(collapsed);
    if (!node) return;
  }
  QItemSelection hidden;
  for (const CatalogueTree::Node dropped : order_.dropHiddenBy(model_.tree(), node)) {
    const QModelIndex index = model_.indexOf(dropped);
    hidden.select(index, index);
  }
  if (hidden.isEmpty()) return;
  // Rows deselects each hidden node's whole row.
  selection_.select(hidden, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
  // The selection model keeps its last change apart until the next one,
  // and a Shift selection replaces that change: the deselection is made
  // final, or the next Shift+arrow would select the hidden rows again.
  selection_.select(QItemSelection(), QItemSelectionModel::Select);
}

std::vector<CatalogueTree::Node> CatalogueSelectionOrder::nodesOf(const QItemSelection& selection) const {
  std::vector<CatalogueTree::Node> nodes;
  for (const QItemSelectionRange& range : selection) {
    for (int row = range.top(); row <= range.bottom(); ++row) {
      // Each row of a range is looked up again under the range's parent. A row the model does not
      // answer is skipped.
      if (const auto node = model_.nodeAt(model_.index(row, 0, range.parent()))) nodes.push_back(*node);
    }
  }
  return nodes;
}

}  // namespace tolvane::ui
