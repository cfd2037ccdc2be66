/*
 * Turns the catalogue's flat rows into a tree: it keeps the first row of each node id, links each
 * kept row to its parent by ParentID, cuts parent chains that loop, and numbers the nodes
 * depth-first. Children and top-level nodes are stored as runs of node numbers, so children()
 * returns a slice and never searches. Every node's upper-cased text is joined into one buffer, so
 * find() is one substring search starting at the start node's offset. SelectionOrder stamps each
 * pick with a rising counter and sorts by that stamp when asked; pickedRegisters keeps the picked
 * leaves.
 */
#include "app/model/catalogue/catalogue_tree.h"

#include <algorithm>

namespace tolvane {
namespace {

// Separates the node texts in the search buffer; no catalogue text holds it.
constexpr char kTextSeparator = '\0';

// Only a to z change, one byte for one byte, so folding never changes a text's length and the
// offsets into the joined buffer stay aligned with the texts.
char foldAscii(char c) noexcept { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string folded(std::string_view text) {
  std::string result(text);
  std::ranges::transform(result, result.begin(), foldAscii);
  return result;
}

}  // namespace

CatalogueTree::CatalogueTree(std::span<const CatalogueRow> rows) {
  constexpr std::uint32_t kNone = 0xFFFFFFFFu;

  // The rows that are nodes (a later row with the same id is none), in row order.
  std::vector<const CatalogueRow*> rowOf;
  rowOf.reserve(rows.size());
  std::unordered_map<std::uint32_t, std::uint32_t> byId;
  byId.reserve(rows.size());
  for (const CatalogueRow& row : rows) {
    // try_emplace keeps the first row's index; a later duplicate adds nothing to rowOf, so the
    // indexes 0..count-1 cover only the kept rows.
    if (byId.try_emplace(row.registerId, static_cast<std::uint32_t>(rowOf.size())).second) rowOf.push_back(&row);
  }
  const auto count = static_cast<std::uint32_t>(rowOf.size());

  // Parents in row-order numbering; a missing parent puts a row at the top.
  std::vector<std::uint32_t> parentOf(count, kNone);
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto found = byId.find(rowOf[i]->parentId);
    // A row whose ParentID is its own id is left at the top here, so the loop walk below never
    // meets a one-node loop.
    if (found != byId.end() && found->second != i) parentOf[i] = found->second;
  }
  // A chain of parents that comes back on itself is cut where it closes,
  // so that every node is reached from the top.
  {
    enum : std::uint8_t { Unseen, OnPath, Done };
    std::vector<std::uint8_t> state(count, Unseen);
    std::vector<std::uint32_t> path;
    for (std::uint32_t start = 0; start < count; ++start) {
      path.clear();
      std::uint32_t at = start;
      // Walks up from start until it reaches the top, a node finished by an earlier walk, or a
      // node already on this walk's path.
      while (at != kNone && state[at] == Unseen) {
        state[at] = OnPath;
        path.push_back(at);
        at = parentOf[at];
      }
      // Reaching a node on this path means the chain loops, and the last node pushed, whose parent
      // closed the loop, becomes a top node. Example: A's parent is B and B's parent is A;
      // starting at A the path is A, B, the walk comes back to A, so B goes to the top with A
      // below it.
      if (at != kNone && state[at] == OnPath) parentOf[path.back()] = kNone;
      // Marking the whole path Done means each node is walked only once across all starts, so the
      // pass stays linear.
      for (const std::uint32_t node : path) state[node] = Done;
    }
  }

  // Children in row order.
  std::vector<std::uint32_t> childCount(count, 0);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (parentOf[i] != kNone) ++childCount[parentOf[i]];
  }
  std::vector<std::uint32_t> childStart(count + 1, 0);
  // Prefix sums: row i's children fill childrenByRow[childStart[i], childStart[i+1]). Example:
  // child counts 2, 0, 1 give starts 0, 2, 2, 3.
  for (std::uint32_t i = 0; i < count; ++i) childStart[i + 1] = childStart[i] + childCount[i];
  std::vector<std::uint32_t> childrenByRow(childStart[count]);
  std::vector<std::uint32_t> topByRow;
  {
    // fill holds each parent's next free slot; because i rises, each parent's children land in row
    // order.
    std::vector<std::uint32_t> fill(childStart.begin(), childStart.end() - 1);
    for (std::uint32_t i = 0; i < count; ++i) {
      if (parentOf[i] == kNone) {
        topByRow.push_back(i);
      } else {
        childrenByRow[fill[parentOf[i]]++] = i;
      }
    }
  }

  // Depth-first numbering.
  std::vector<Node> nodeOfRow(count, kNoParent);
  nodes_.resize(count);
  {
    Node next = 0;
    std::vector<std::pair<std::uint32_t, Node>> stack;  // (row, parent node)
    // Top rows and children are pushed in reverse, so the first one pops first. With tops T0, T1
    // and T0's children C0, C1, the numbers are T0 0, C0 1, then C0's subtree, then C1, then T1.
    for (auto it = topByRow.rbegin(); it != topByRow.rend(); ++it) stack.emplace_back(*it, kNoParent);
    while (!stack.empty()) {
      const auto [row, parent] = stack.back();
      stack.pop_back();
      const Node node = next++;
      nodeOfRow[row] = node;
      nodes_[node].row = rowOf[row];
      nodes_[node].parent = parent;
      for (std::uint32_t c = childStart[row + 1]; c-- > childStart[row];) stack.emplace_back(childrenByRow[c], node);
    }
  }
  children_.reserve(childrenByRow.size());
  for (Node node = 0; node < count; ++node) {
    NodeData& data = nodes_[node];
    data.firstChild = static_cast<std::uint32_t>(children_.size());
    // The node's row number is found again through its row pointer.
    const auto row = static_cast<std::uint32_t>(byId.at(data.row->registerId));
    for (std::uint32_t c = childStart[row]; c < childStart[row + 1]; ++c) {
      const Node child = nodeOfRow[childrenByRow[c]];
      nodes_[child].rowInParent = data.childCount++;
      children_.push_back(child);
    }
  }
  topLevel_.reserve(topByRow.size());
  for (const std::uint32_t row : topByRow) {
    const Node node = nodeOfRow[row];
    nodes_[node].rowInParent = static_cast<std::uint32_t>(topLevel_.size());
    topLevel_.push_back(node);
  }

  textStart_.reserve(count);
  for (const NodeData& data : nodes_) {
    // Offsets rise strictly in node order, which the binary search in find relies on.
    textStart_.push_back(static_cast<std::uint32_t>(foldedTexts_.size()));
    foldedTexts_ += folded(data.row->groupName);
    foldedTexts_ += kTextSeparator;
  }
}

std::optional<CatalogueTree::Node> CatalogueTree::parent(Node node) const {
  const Node p = nodes_[node].parent;
  return p == kNoParent ? std::nullopt : std::optional<Node>(p);
}

std::span<const CatalogueTree::Node> CatalogueTree::children(std::optional<Node> parent) const {
  if (!parent) return topLevel_;
  const NodeData& data = nodes_[*parent];
  return std::span<const Node>(children_).subspan(data.firstChild, data.childCount);
}

std::optional<CatalogueTree::Node> CatalogueTree::find(std::optional<Node> focused, std::string_view text) const {
  if (text.empty() || nodes_.empty()) return std::nullopt;
  Node start = 0;
  if (focused && *focused + 1 < nodes_.size()) start = *focused + 1;
  const std::string wanted = folded(text);
  // A search text holding the separator could match across two nodes' texts, so it is refused.
  if (wanted.find(kTextSeparator) != std::string::npos) return std::nullopt;
  // Only the texts from the start node onward are searched, so a miss after the start gives no
  // value instead of wrapping.
  const std::size_t hit = foldedTexts_.find(wanted, textStart_[start]);
  if (hit == std::string::npos) return std::nullopt;
  // The node whose text holds the hit: the last one starting at or before it.
  const auto after = std::upper_bound(textStart_.begin(), textStart_.end(), static_cast<std::uint32_t>(hit));
  return static_cast<Node>(after - textStart_.begin() - 1);
}

bool CatalogueTree::isBelow(Node node, Node ancestor) const {
  // Ends at the top because the constructor cut every parent loop.
  for (std::optional<Node> above = parent(node); above; above = parent(*above)) {
    if (*above == ancestor) return true;
  }
  return false;
}

void SelectionOrder::select(std::span<const CatalogueTree::Node> nodes) {
  // A fresh stamp on a node already picked moves it to the end without adding a second entry.
  for (const CatalogueTree::Node node : nodes) picked_[node] = next_++;
}

void SelectionOrder::deselect(std::span<const CatalogueTree::Node> nodes) {
  for (const CatalogueTree::Node node : nodes) picked_.erase(node);
}

std::vector<CatalogueTree::Node> SelectionOrder::dropHiddenBy(const CatalogueTree& tree,
                                                              std::optional<CatalogueTree::Node> collapsed) {
  const auto hidden = [&](CatalogueTree::Node node) {
    // A node outside this tree is never counted as hidden and keeps its pick.
    if (node >= tree.size()) return false;
    // With no collapsed node, every node below the top level is hidden, so only top-level picks
    // survive.
    return collapsed ? tree.isBelow(node, *collapsed) : tree.parent(node).has_value();
  };
  std::vector<CatalogueTree::Node> dropped;
  for (const CatalogueTree::Node node : nodes()) {
    if (hidden(node)) dropped.push_back(node);
  }
  deselect(dropped);
  return dropped;
}

std::vector<CatalogueTree::Node> SelectionOrder::nodes() const {
  std::vector<std::pair<std::uint64_t, CatalogueTree::Node>> byTime;
  byTime.reserve(picked_.size());
  for (const auto& [node, when] : picked_) byTime.emplace_back(when, node);
  // Stamps are unique, so sorting the pairs orders them by stamp alone.
  std::ranges::sort(byTime);
  std::vector<CatalogueTree::Node> order;
  order.reserve(byTime.size());
  for (const auto& entry : byTime) order.push_back(entry.second);
  return order;
}

std::vector<const CatalogueRow*> pickedRegisters(const CatalogueTree& tree,
                                                 std::span<const CatalogueTree::Node> picked) {
  std::vector<const CatalogueRow*> rows;
  for (const CatalogueTree::Node node : picked) {
    // Out-of-range nodes are skipped; only the child count decides whether a node is passed on.
    if (node < tree.size() && !tree.hasChildren(node)) rows.push_back(&tree.row(node));
  }
  return rows;
}

}  // namespace tolvane
