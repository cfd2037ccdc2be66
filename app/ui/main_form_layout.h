#pragma once
// The main window's sizes: its grids' rows and columns, the suggested
// groups list, the panes' shares and the window's default size, all given
// at 96 pixels per inch and scaled to the screen's density.
class QMainWindow;

namespace Ui {
class TMainForm;
}

namespace tolvane::ui {

// Called once, after the grids have their models and the suggested groups
// list its rows.
void layOutMainForm(Ui::TMainForm& ui, QMainWindow& window);

}  // namespace tolvane::ui
