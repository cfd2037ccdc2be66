#pragma once
// Cell editing in a grid of settings, as desktop grids have it: the arrow
// keys, Tab, Page Up/Down, Home and End only move from cell to cell, and a
// cell's editor opens only when the user asks for it: F2, Space, typing
// (the keys go on to the editor), Alt+Down or F4 (a chooser drops its list
// down at once), a click on the cell or a double click. Enter in the grid
// is left to the window (its default button); in an open editor it stores
// the value and closes the editor, and Escape closes the editor with the
// value the cell had.
class QTableView;

namespace tolvane::ui {

// Installed once by the form that owns the grid, after its model is set.
void openEditorsOnRequest(QTableView& grid);

}  // namespace tolvane::ui
