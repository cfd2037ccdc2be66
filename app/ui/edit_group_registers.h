#pragma once
// Edit Registers, as the main window runs it: the register-group editor for
// one group of the open design. OK stores every change made in it, Cancel
// (or closing it) none.
#include <cstdint>

class QWidget;

namespace tolvane {
class DesignSession;
}

namespace tolvane::ui {

class Prompts;

// Shows the editor modally over parent for the group blockId and returns 1
// (OK: every change is stored) or 2 (nothing is stored). The editor is made
// once per parent and session and kept for later calls, with its tree of
// the catalogue. Questions and messages go to prompts (message boxes when
// null); a failure (no design open, the group cannot be read or is no
// longer in the design) is shown there and gives 2.
int editGroupRegisters(QWidget* parent, DesignSession& session, std::int64_t blockId, Prompts* prompts = nullptr);

}  // namespace tolvane::ui
