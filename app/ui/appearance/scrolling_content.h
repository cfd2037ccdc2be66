#pragma once
// Content that scrolls where the screen is too small to show it whole: the
// window keeps its buttons in sight and the content scrolls between them,
// and wherever the focus goes inside the content, by Tab, a shortcut or a
// click, the content scrolls to show the control that has it.
#include <QString>

class QScrollArea;
class QWidget;

namespace tolvane::ui {

// A frameless scrolling area named `name`, with no tab stop of its own
// (Tab goes straight to the controls inside), that sizes `content` to its
// viewport as far as the content's minimum lets it. It puts `content` in
// the place `content` had in its parent's layout and belongs to that
// parent; in a window already shown it shows at once, and the control in
// `content` that has the window's focus keeps it.
QScrollArea& scrollContentInPlace(QWidget& content, const QString& name);

// Scrolls `scroller` so that the control inside it that takes the focus is
// in sight, whichever way the focus came.
void keepFocusInSight(QScrollArea& scroller);

}  // namespace tolvane::ui
