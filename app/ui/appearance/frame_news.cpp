#include "app/ui/appearance/frame_news.h"

#include <QCoreApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <utility>

namespace tolvane::ui {

namespace {

// The window an X event is about, where it may tell of its frame; none
// for any other event.
quintptr frameNewsWindow(const xcb_generic_event_t& event) {
  // The high bit marks an event another client sent, as a window manager
  // sends a window its place in its frame.
  switch (event.response_type & 0x7f) {
    case XCB_PROPERTY_NOTIFY:
      return reinterpret_cast<const xcb_property_notify_event_t&>(event).window;
    case XCB_REPARENT_NOTIFY:
      return reinterpret_cast<const xcb_reparent_notify_event_t&>(event).window;
    case XCB_CONFIGURE_NOTIFY:
      return reinterpret_cast<const xcb_configure_notify_event_t&>(event).window;
    case XCB_MAP_NOTIFY:
      return reinterpret_cast<const xcb_map_notify_event_t&>(event).window;
    default:
      return 0;
  }
}

}  // namespace

FrameNews::FrameNews(std::function<void()> news) : news_(std::move(news)) {
  QCoreApplication::instance()->installNativeEventFilter(this);
}

void FrameNews::follow(const QWindow* window) { window_ = window != nullptr ? window->winId() : 0; }

bool FrameNews::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) {
  // Only the X window system tells of frames this way.
  if (window_ == 0 || eventType != "xcb_generic_event_t") return false;
  if (frameNewsWindow(*static_cast<const xcb_generic_event_t*>(message)) == window_) news_();
  return false;
}

}  // namespace tolvane::ui
