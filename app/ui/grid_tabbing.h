#pragma once
// Tab in a grid, for a user on the keyboard alone: Tab and Shift+Tab move
// from cell to cell where that serves (a grid whose cells are edited), but
// past the last cell (before the first) they move on to the next (the
// previous) control of the window instead of wrapping round; in a grid of
// whole rows they move on at once. Ctrl+Tab and Ctrl+Shift+Tab move on from
// anywhere in the grid, an open cell editor included. Tab in an open cell
// editor stores its value and moves to the next cell, leaving that one's
// editor closed (an editor of two choosers first takes Tab from the one to
// the other).
class QTableView;

namespace tolvane::ui {

enum class GridTabbing {
  BetweenCells,   // Tab goes through the cells, then on
  ToNextControl,  // Tab goes on at once
};

// Installed once by the form that owns the grid, after its model is set.
void setGridTabbing(QTableView& grid, GridTabbing tabbing);

}  // namespace tolvane::ui
