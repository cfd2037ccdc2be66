#include "app/model/rules/window_fit.h"

#include <algorithm>

namespace tolvane {

namespace {

struct Span {
  int length = 0;
  int start = 0;
  bool overflows = false;
};

// One direction: the length the window takes and where its frame starts.
// A frame longer than the area starts at the area's start, so that the
// title bar and the window's top left stay on the screen.
Span fitSpan(int wanted, int minimum, int frameBefore, int frameAfter, int areaStart, int areaLength, int start) {
  const int room = areaLength - frameBefore - frameAfter;
  Span span;
  span.length = std::max(std::min(wanted, room), minimum);
  span.overflows = span.length > room;
  const int frameLength = span.length + frameBefore + frameAfter;
  const int lastStart = areaStart + areaLength - frameLength;
  span.start = lastStart < areaStart ? areaStart : std::clamp(start, areaStart, lastStart);
  return span;
}

}  // namespace

WindowFit fitWindow(const WindowFitRequest& request) {
  const FrameMargins& frame = request.frame;
  const WindowArea& area = request.available;
  const Span across = fitSpan(request.wanted.width, request.minimum.width, frame.left, frame.right, area.x, area.width,
                              request.framePosition.x);
  const Span down = fitSpan(request.wanted.height, request.minimum.height, frame.top, frame.bottom, area.y, area.height,
                            request.framePosition.y);
  return {{across.length, down.length}, {across.start, down.start}, across.overflows || down.overflows};
}

}  // namespace tolvane
