#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/model/catalogue/catalogue_tree.h"

namespace tolvane {
namespace {

using Node = CatalogueTree::Node;

// A row of the catalogue: id, parent id, shown text; register rows carry a
// record pointer (any non-null one), group rows none.
CatalogueRow row(std::uint32_t id, std::uint32_t parent, std::string_view text) {
  CatalogueRow r;
  r.registerId = id;
  r.parentId = parent;
  r.groupName = text;
  return r;
}

// Manager 0x10000000 > class 0x10100000 > category 0x10101100 > two
// registers; manager 0x20000000 > category 0x20001000 (collapsed on screen,
// not here) > one register. Register rows first, as the catalogue has them.
std::vector<CatalogueRow> smallCatalogue() {
  return {
      row(0x10101101, 0x10101100, "FR1: Flow Rate"),
      row(0x10101102, 0x10101100, "FR1: Flow Total"),
      row(0x20001001, 0x20001000, "System: Firmware Version"),
      row(0x10000000, kCatalogueRootId, "Flow Manager"),
      row(0x10100000, 0x10000000, "Flow Run"),
      row(0x10101100, 0x10100000, "Config"),
      row(0x20000000, kCatalogueRootId, "System Manager"),
      row(0x20001000, 0x20000000, "System Info"),
  };
}

// Node texts in tree order, each indented by its depth.
std::vector<std::string> outline(const CatalogueTree& tree) {
  std::vector<std::string> lines;
  for (Node node = 0; node < tree.size(); ++node) {
    int depth = 0;
    for (auto p = tree.parent(node); p; p = tree.parent(*p)) ++depth;
    lines.push_back(std::string(2 * static_cast<std::size_t>(depth), ' ') + std::string(tree.row(node).groupName));
  }
  return lines;
}

// The nodes reached from the top through children() and rowInParent agree
// with parent() and the depth-first numbering.
void expectConsistent(const CatalogueTree& tree) {
  Node expected = 0;
  std::vector<std::pair<std::optional<Node>, std::size_t>> stack{{std::nullopt, 0}};
  while (!stack.empty()) {
    auto& [parent, next] = stack.back();
    const auto children = tree.children(parent);
    if (next == children.size()) {
      stack.pop_back();
      continue;
    }
    const Node child = children[next];
    EXPECT_EQ(tree.rowInParent(child), next);
    EXPECT_EQ(tree.parent(child), parent);
    EXPECT_EQ(child, expected++);
    EXPECT_EQ(tree.hasChildren(child), !tree.children(child).empty());
    ++next;
    stack.emplace_back(child, 0);
  }
  EXPECT_EQ(expected, tree.size());
}

TEST(CatalogueTree, HangsEveryRowBelowItsParentInDepthFirstOrder) {
  const auto rows = smallCatalogue();
  const CatalogueTree tree(rows);
  EXPECT_EQ(outline(tree), (std::vector<std::string>{"Flow Manager", "  Flow Run", "    Config",
                                                      "      FR1: Flow Rate", "      FR1: Flow Total",
                                                      "System Manager", "  System Info",
                                                      "    System: Firmware Version"}));
  expectConsistent(tree);
}

TEST(CatalogueTree, AnIdMetTwiceKeepsItsFirstRow) {
  std::vector<CatalogueRow> rows = smallCatalogue();
  // The same register again later (as when two lists hold it), and a group
  // row whose id a register row took first.
  rows.insert(rows.begin() + 2, row(0x10101101, 0x10101100, "FR1: Flow Rate (again)"));
  rows.push_back(row(0x10101102, 0x10100000, "Category that lost its id"));
  const CatalogueTree tree(rows);
  EXPECT_EQ(tree.size(), 8u);
  EXPECT_EQ(outline(tree)[3], "      FR1: Flow Rate");
  EXPECT_EQ(outline(tree)[4], "      FR1: Flow Total");
  expectConsistent(tree);
}

TEST(CatalogueTree, RowsWithoutAParentAndParentLoopsStayReachableFromTheTop) {
  const std::vector<CatalogueRow> rows = {
      row(0x30000001, 0x3FFFFF00, "Orphan register"),
      // Two rows each naming the other as parent, below neither the root
      // nor any other row.
      row(0x40000001, 0x40000002, "Loop A"),
      row(0x40000002, 0x40000001, "Loop B"),
      row(0x50000000, 0x50000000, "Own parent"),
      row(0x10000000, kCatalogueRootId, "Manager"),
  };
  const CatalogueTree tree(rows);
  EXPECT_EQ(tree.size(), rows.size());
  EXPECT_EQ(tree.children(std::nullopt).size(), 4u);
  expectConsistent(tree);
}

TEST(CatalogueTree, ThePickedRegistersAreTheLeavesInPickingOrder) {
  const auto rows = smallCatalogue();
  const CatalogueTree tree(rows);
  // Total, the category, Firmware Version, Rate: the category is passed over.
  const std::vector<Node> picked = {4, 2, 7, 3};
  std::vector<std::string> texts;
  for (const CatalogueRow* r : pickedRegisters(tree, picked)) texts.emplace_back(r->groupName);
  EXPECT_EQ(texts, (std::vector<std::string>{"FR1: Flow Total", "System: Firmware Version", "FR1: Flow Rate"}));
}

struct FindCase {
  const char* name;
  std::optional<Node> focused;
  const char* text;
  std::optional<Node> found;
};

class CatalogueTreeFind : public ::testing::TestWithParam<FindCase> {};

TEST_P(CatalogueTreeFind, SearchesForwardFromTheNodeAfterTheFocus) {
  const auto rows = smallCatalogue();
  const CatalogueTree tree(rows);
  EXPECT_EQ(tree.find(GetParam().focused, GetParam().text), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogueTreeFind,
    ::testing::Values(
        FindCase{"FromTheTopIgnoringCase", 0, "flow total", 4},
        // The focused node itself is not looked at.
        FindCase{"SkipsTheFocusedNode", 3, "FR1", 4},
        // Without wrapping: a hit before the focus is not found.
        FindCase{"DoesNotWrap", 5, "flow", std::nullopt},
        // The last node focused: the search starts at the top.
        FindCase{"LastNodeFocusedStartsAtTheTop", 7, "manager", 0},
        FindCase{"NoFocusStartsAtTheTop", std::nullopt, "flow manager", 0},
        // Deep in a branch a screen shows collapsed.
        FindCase{"FindsInsideCollapsedBranches", 0, "firmware", 7},
        FindCase{"EmptyTextNeverMatches", 0, "", std::nullopt},
        // A text never spans two nodes.
        FindCase{"NoMatchAcrossNodes", std::nullopt, "TotalSystem", std::nullopt},
        FindCase{"UnknownText", 0, "pressure", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CatalogueTreeFind, AnEmptyTreeFindsNothing) {
  const CatalogueTree tree;
  EXPECT_TRUE(tree.empty());
  EXPECT_EQ(tree.find(std::nullopt, "Flow"), std::nullopt);
  EXPECT_EQ(tree.find(0, "Flow"), std::nullopt);
}

TEST(SelectionOrder, KeepsTheOrderOfPickingAcrossSelectionEvents) {
  SelectionOrder order;
  const std::vector<Node> first = {7}, range = {2, 3, 4}, again = {7}, dropped = {3};
  order.select(first);
  order.select(range);
  EXPECT_EQ(order.nodes(), (std::vector<Node>{7, 2, 3, 4}));
  order.deselect(dropped);
  EXPECT_EQ(order.nodes(), (std::vector<Node>{7, 2, 4}));
  // Picked again after being dropped: it is the last one picked now.
  order.deselect(again);
  order.select(again);
  EXPECT_EQ(order.nodes(), (std::vector<Node>{2, 4, 7}));
  order.clear();
  EXPECT_TRUE(order.nodes().empty());
}

// A collapse hides every node below the collapsed one, at any depth; the
// picks it hides are dropped (so that Add takes only what is seen picked)
// and the others keep their order.
struct CollapseCase {
  const char* name;
  std::optional<Node> collapsed;  // none: the whole tree collapsed
  std::vector<Node> dropped;
  std::vector<Node> kept;
};

class SelectionOrderCollapse : public ::testing::TestWithParam<CollapseCase> {};

TEST_P(SelectionOrderCollapse, DropsThePicksTheCollapseHides) {
  const auto rows = smallCatalogue();
  const CatalogueTree tree(rows);
  SelectionOrder order;
  // Picked in this order: Total, Flow Run, Firmware Version, Rate, System Manager.
  for (const Node node : {4u, 1u, 7u, 3u, 5u}) order.select(std::vector<Node>{node});
  EXPECT_EQ(order.dropHiddenBy(tree, GetParam().collapsed), GetParam().dropped);
  EXPECT_EQ(order.nodes(), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SelectionOrderCollapse,
    ::testing::Values(
        // The category: its two registers, in the order picked.
        CollapseCase{"ACategoryHidesItsRegisters", 2, {4, 3}, {1, 7, 5}},
        // The manager: everything below it at any depth, not itself nor
        // the other manager's branch.
        CollapseCase{"AManagerHidesItsWholeBranch", 0, {4, 1, 3}, {7, 5}},
        // Flow Run is picked itself and stays so; of System Manager's
        // branch only what is below it goes.
        CollapseCase{"TheCollapsedNodeStaysPicked", 1, {4, 3}, {1, 7, 5}},
        CollapseCase{"TheOtherBranchKeepsItsPicks", 5, {7}, {4, 1, 3, 5}},
        CollapseCase{"ALeafHidesNothing", 3, {}, {4, 1, 7, 3, 5}},
        // Collapse All: only the top level stays in sight.
        CollapseCase{"TheWholeTreeKeepsTheTopLevel", std::nullopt, {4, 1, 7, 3}, {5}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvane
