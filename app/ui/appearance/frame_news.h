#pragma once
// Qt tells a window of its frame only in passing, with the next move,
// resize or exposure of the window, and a window manager may report the
// frame after the last of those: the frame's extents as a property set
// after the window was placed and exposed, or a change of frame that keeps
// the window where it is. This tells of every such report as it comes.
#include <QAbstractNativeEventFilter>
#include <QObject>

#include <functional>

class QWindow;

namespace tolvane::ui {

// Calls `news`, after the window system's own handling, whenever the
// window system has told something of `window` that may change its frame
// (a property of it set, the window reparented into a frame, configured or
// mapped). Lives as long as `owner`.
class FrameNews final : public QObject, public QAbstractNativeEventFilter {
 public:
  FrameNews(QObject& owner, std::function<void()> news);
  ~FrameNews() override;
  FrameNews(const FrameNews&) = delete;
  FrameNews& operator=(const FrameNews&) = delete;

  // The window told of; none: nothing.
  void follow(const QWindow* window);

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  std::function<void()> news_;
  quintptr window_ = 0;
};

}  // namespace tolvane::ui
