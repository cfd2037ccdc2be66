#pragma once
// What the fitting keeps of a window from one fit to the next, and what it
// makes of each thing the window system tells of the window since.
//
// A window manager answers the geometries the program asks for a window in
// its own time and in the order they were asked for, and frames a window
// only once it is shown, after its first fit: under load, what the program
// hears of its window may answer a request it has since replaced by
// another, and the frame may become known before or after the window is
// first exposed, or in steps (a title bar first, the borders later). Every
// such order ends the same here: the window fitted by the last frame the
// window manager reported, at the size it wants, where the last fit put it.
//
// Every figure is in the logical pixels of the window's screen.
#include <optional>
#include <vector>

#include "app/model/rules/window_fit.h"

namespace tolvane {

class WindowFitSettling {
 public:
  // What to do after the window system has told something of the window.
  enum class Step {
    // Nothing: the window is as the last fit asked, or as the window
    // manager or the user has since made it.
    kNone,
    // Fit the window again: the window manager has reported a frame for it
    // that the last fit did not count with, or counted only as assumed.
    kFitAgain,
    // Ask again for the area the last fit asked for: what was heard
    // answers an earlier request, and the program's idea of the window is
    // that earlier answer until the last one comes.
    kAskAgain,
  };

  // Lengths within `slack` of each other are the same: at a fractional
  // scale the window system answers in the screen's own pixels, and an
  // answer may come back a logical pixel off what was asked for.
  void setSlack(int slack) { slack_ = slack; }

  // The size the window wants at a fit, given its size now: the size it
  // had at its first fit, or the size it was given since (by the program
  // or the user). A size a fit asked for and the window system has not yet
  // answered past is no new size, however late its answer comes.
  [[nodiscard]] WindowSize wanted(WindowSize now);

  // Whose frame a fit counted: the one the window manager reported for
  // the window, or one assumed before it did (an estimate, or the frame of
  // another window). A window fitted by an assumed frame was placed without
  // one, and the window manager framed it as it saw fit: it is fitted again
  // once its own frame is reported, even where that is the frame assumed.
  enum class Frame { kReported, kAssumed };

  // A fit asked for the window's own area `window` (its frame not
  // included), counting `frame`.
  void asked(WindowArea window, FrameMargins frame, Frame whose);

  // A fit left the window as it was (maximised or full screen) counting
  // `frame`.
  void counted(FrameMargins frame, Frame whose);

  // The area the last fit asked for, if any.
  [[nodiscard]] std::optional<WindowArea> lastAsked() const;

  // The window system last reported the window's own area as `window`
  // (none yet: nothing) and its frame as `frame` (empty while the window
  // manager has reported none): the window is fitted again by a frame
  // reported for it that the last fit did not count with, and only then.
  [[nodiscard]] Step heard(const std::optional<WindowArea>& window, const FrameMargins& frame);

 private:
  bool same(int a, int b) const;
  bool sameSize(const WindowArea& area, WindowSize size) const;
  bool sameArea(const WindowArea& a, const WindowArea& b) const;

  int slack_ = 0;
  std::optional<WindowSize> wanted_;
  // The areas the fits asked for that may still be answered, oldest first.
  std::vector<WindowArea> asked_;
  FrameMargins counted_;
  Frame whose_ = Frame::kAssumed;
};

}  // namespace tolvane
