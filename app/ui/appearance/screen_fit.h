#pragma once
// Every window opens inside the available area of the screen it opens on
// (the screen less its panels), its frame and title bar included, at the
// size it wants wherever that fits (see app/model/rules/window_fit.h for
// the rule). Each window calls fitToScreen when it is shown, after it has
// set the size it wants.
#include <functional>

#include "app/model/rules/window_fit.h"

class QWidget;

namespace tolvane::ui {

// The frame the window manager puts around the window: the window's own
// once the window manager has told it, else that of another window it
// framed, else an estimate of a title bar and borders at the screen's
// density (a window manager reports no frame before it has framed the
// window, and none at all when there is none). None for a frameless window.
[[nodiscard]] FrameMargins expectedFrame(const QWidget& window);

// Sizes and places a top-level window: the size it wants is the size it
// had at its first fit, or the size it was given since (by the program or
// the user), never the size a smaller screen left it; its minimum is the
// least it can do with. A window that has not been placed yet is centred
// on the area. A maximised or full-screen window is left alone. Says
// whether the minimum overflows the area.
//
// The window is fitted again, by `refit` when given (a window that does
// more than this to fit, such as letting its content scroll, gives its own
// fitting), else by this: once the window manager has framed it and the
// frame it really got differs from the one counted with, and whenever it
// moves to another screen.
WindowFit fitToScreen(QWidget& window, std::function<void()> refit = {});

}  // namespace tolvane::ui
