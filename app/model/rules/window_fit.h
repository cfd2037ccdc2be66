#pragma once
// Where a window opens and at what size, so that it fits the screen's
// available area (the screen less its panels): given the size the window
// wants, the least it can do with, the frame the window manager puts
// around it and the area, the window keeps its wanted size wherever that
// fits, shrinks only as far as the area makes it, and is placed so that
// its whole frame, title bar included, lies inside the area.
//
// Every figure is in the logical pixels of the screen the window opens on.

namespace tolvane {

struct WindowSize {
  int width = 0;
  int height = 0;
  bool operator==(const WindowSize&) const = default;
};

struct WindowPoint {
  int x = 0;
  int y = 0;
  bool operator==(const WindowPoint&) const = default;
};

// A rectangle by its top left corner and its size.
struct WindowArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const WindowArea&) const = default;
};

// What the window manager adds on each side of the window's own area.
struct FrameMargins {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const FrameMargins&) const = default;
};

struct WindowFitRequest {
  WindowSize wanted;
  WindowSize minimum;
  FrameMargins frame;
  WindowArea available;
  // Where the frame's top left corner would be: it stays there when the
  // whole frame fits from there.
  WindowPoint framePosition;
};

struct WindowFit {
  // The window's own size, its frame not included.
  WindowSize size;
  // Where the frame's top left corner goes.
  WindowPoint framePosition;
  // The minimum does not fit the area in one direction or both: the window
  // opens at its minimum there and sticks out; one whose content can
  // scroll should let it scroll and be fitted again.
  bool overflows = false;
  bool operator==(const WindowFit&) const = default;
};

[[nodiscard]] WindowFit fitWindow(const WindowFitRequest& request);

}  // namespace tolvane
