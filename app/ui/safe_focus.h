#pragma once
// A button that has the focus and is disabled by what it just did (Move
// Down at the last register, Delete Group at the last group) hands the
// focus to the next control of the window, which may be OK, Cancel or
// Delete: the user's next Space or Enter, meant for the button, would then
// close the dialog or delete. The focus goes to a safe place instead, a
// grid, where those keys change nothing; also when the command asked in a
// box first and its window has not got the focus back yet.
#include <initializer_list>

class QWidget;

namespace tolvane::ui {

// Watches the buttons for the rest of their lives (safePlace must live as
// long). A button disabled while it has the focus gives it to safePlace
// when that can take it.
void handFocusToSafePlaceWhenDisabled(std::initializer_list<QWidget*> buttons, QWidget& safePlace);

}  // namespace tolvane::ui
