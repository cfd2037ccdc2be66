#pragma once
// Pixel sizes of grids and their fonts, given at 96 pixels per inch, scaled
// to the screen density captured at start-up (see screen_density.h). Each
// window scales its grids once, when it is built; scaling again scales again.
#include <QFont>
#include <QIcon>

class QHeaderView;
class QTableView;
class QTreeView;

namespace tolvane::ui {

// Captures the primary screen's logical density; called once, right after
// the application object is created. Under the toolkit's own high-density
// scaling the logical density stays 96 and nothing is scaled here.
void captureScreenDensity();

// Column widths, the default row height and a fixed header height.
void ScaleColumnGrid(QTableView& grid);
// Column widths, their minimum width and the default row height (a tree
// has no row height of its own: its rows follow its font).
void ScaleGridTableView(QTableView& view);
void ScaleGridTableView(QTreeView& view);

// The font with the height of its characters set in pixels: the height
// given at 96 pixels per inch (the layouts write it negative), scaled.
[[nodiscard]] QFont fontOfHeight(QFont font, int height);

// The data row height of the grid table views at 96 pixels per inch.
inline constexpr int kGridRowHeight = 20;

// A grid table view's rows: kGridRowHeight through ScaleGridTableView, or
// more when its font needs more. Column widths are set afterwards.
void layOutGridRows(QTableView& view);

// Every row of the tree at least `height` pixels high (a tree's rows
// otherwise follow its font), so that a tree beside a grid has rows of
// the grid's height.
void setTreeRowHeight(QTreeView& tree, int height);

// The icon with a disabled look of its own, greyed and faded, so that an
// icon that is grey already (a trash can) still plainly looks disabled.
[[nodiscard]] QIcon withFadedDisabledLook(const QIcon& icon);

}  // namespace tolvane::ui
