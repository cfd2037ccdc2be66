#pragma once
// The register catalogue as the register-group editor shows it: a tree of
// the catalogue's rows, each row hanging below the row whose RegisterID
// is its ParentID (a manager row's ParentID is the root). A node id met
// twice keeps its first row: the later row is no node at all. A row whose
// parent is missing, and a row that would be its own ancestor, hangs at
// the top.
//
// Nodes are numbered in depth-first order (a node, then its children's
// subtrees in row order), so "the node after this one in tree order" is
// the next number, whatever is expanded on screen.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/model/catalogue/catalogue_table.h"

namespace tolvane {

class CatalogueTree {
 public:
  using Node = std::uint32_t;

  CatalogueTree() = default;
  // The rows must outlive the tree (the catalogue's rows do until the
  // catalogue is replaced).
  explicit CatalogueTree(std::span<const CatalogueRow> rows);

  [[nodiscard]] std::size_t size() const noexcept { return nodes_.size(); }
  [[nodiscard]] bool empty() const noexcept { return nodes_.empty(); }

  [[nodiscard]] const CatalogueRow& row(Node node) const { return *nodes_[node].row; }
  // No value for a node at the top.
  [[nodiscard]] std::optional<Node> parent(Node node) const;
  [[nodiscard]] std::span<const Node> children(std::optional<Node> parent) const;
  // Position of a node among its parent's children.
  [[nodiscard]] std::size_t rowInParent(Node node) const { return nodes_[node].rowInParent; }
  [[nodiscard]] bool hasChildren(Node node) const { return nodes_[node].childCount != 0; }
  // Whether node hangs below ancestor, at any depth (a node is not below itself).
  [[nodiscard]] bool isBelow(Node node, Node ancestor) const;

  // Searches forward in tree order, collapsed branches included, for the
  // first node whose text contains the search text, ignoring the case of
  // ASCII letters. It starts at the node after the focused one; with none
  // focused, or the last node focused, at the first node. It does not wrap
  // past the last node. An empty search text never matches.
  [[nodiscard]] std::optional<Node> find(std::optional<Node> focused, std::string_view text) const;

 private:
  struct NodeData {
    const CatalogueRow* row = nullptr;
    Node parent = kNoParent;
    std::uint32_t rowInParent = 0;
    std::uint32_t firstChild = 0;  // into children_
    std::uint32_t childCount = 0;
  };
  static constexpr Node kNoParent = 0xFFFFFFFFu;

  std::vector<NodeData> nodes_;
  std::vector<Node> children_;  // each node's children, one run per node
  std::vector<Node> topLevel_;
  // Every node's text upper-cased, one after the other with a separator
  // that no text holds, so that one search runs over the whole tree.
  std::string foldedTexts_;
  std::vector<std::uint32_t> textStart_;  // node -> offset in foldedTexts_
};

// The order in which the user picked nodes. Selection events add and
// remove nodes; a node picked again moves to the end.
class SelectionOrder {
 public:
  void select(std::span<const CatalogueTree::Node> nodes);
  void deselect(std::span<const CatalogueTree::Node> nodes);
  void clear() noexcept { picked_.clear(); }
  // A collapse of the node (with none, of the whole tree down to its top
  // level) hides every node below it: their picks are dropped and returned
  // in the order picked, for the view to deselect them too. A command then
  // acts on exactly the nodes that are seen picked.
  std::vector<CatalogueTree::Node> dropHiddenBy(const CatalogueTree& tree,
                                                std::optional<CatalogueTree::Node> collapsed);
  [[nodiscard]] std::size_t size() const noexcept { return picked_.size(); }
  // The selected nodes, first picked first.
  [[nodiscard]] std::vector<CatalogueTree::Node> nodes() const;

 private:
  std::unordered_map<CatalogueTree::Node, std::uint64_t> picked_;  // node -> when it was picked
  std::uint64_t next_ = 0;
};

// The rows of the picked nodes that are registers to add, in the order
// picked: a node with children (a manager, class, instance or category)
// is passed over.
[[nodiscard]] std::vector<const CatalogueRow*> pickedRegisters(const CatalogueTree& tree,
                                                              std::span<const CatalogueTree::Node> picked);

}  // namespace tolvane
