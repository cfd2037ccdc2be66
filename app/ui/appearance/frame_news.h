#pragma once
// Qt tells a window of its frame only in passing, with the next move,
// resize or exposure of the window, and a window manager may report the
// frame after the last of those: the frame's extents as a property set
// after the window was placed and exposed, or a change of frame that keeps
// the window where it is. This tells of every such report as it comes.
#include <QAbstractNativeEventFilter>
#include <QtGlobal>

#include <functional>

class QWindow;

namespace tolvane::ui {

// Calls `news` whenever the window system tells something of the window
// followed that may change its frame (a property of it set, the window
// reparented into a frame, configured or mapped). `news` is called as the
// window system's event comes, before Qt has handled it: what it does
// with the frame waits for the event loop's next turn.
class FrameNews final : public QAbstractNativeEventFilter {
 public:
  // Follows no window until told; stops listening when destroyed.
  explicit FrameNews(std::function<void()> news);

  // The window told of; none: nothing.
  void follow(const QWindow* window);

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  std::function<void()> news_;
  quintptr window_ = 0;
};

}  // namespace tolvane::ui
