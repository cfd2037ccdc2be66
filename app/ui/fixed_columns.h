#pragma once
// Grid columns the user can neither move, sort nor resize.
#include <span>

class QHeaderView;

namespace tolvane::ui {

// Widths are given at 96 pixels per inch and scaled to the screen density.
// Each column is at least as wide as its caption needs to read whole; the
// stretching one takes the width left over, never less than its own.
void fixColumns(QHeaderView& header, std::span<const int> widths, int stretching);

}  // namespace tolvane::ui
