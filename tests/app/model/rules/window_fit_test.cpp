/*
 * Checks fitWindow, which places a window inside an available area. Each request gives the wanted
 * client size, the minimum size, the frame margins, the area and the frame's position. The result
 * gives the client size, where the frame goes and whether the frame still overflows the area. A
 * table covers named cases. A sweep then checks the general rule: when the minimum plus the frame
 * fits, the whole frame lies inside the area, and the size is never larger than the wanted size or
 * the minimum, whichever is larger.
 */
#include "app/model/rules/window_fit.h"

#include <algorithm>
#include <ostream>

#include <gtest/gtest.h>

namespace tolvane {

// gtest looks for PrintTo by argument-dependent lookup in WindowFit's own namespace, so it is
// declared in tolvane itself and not in the unnamed namespace. Failure messages then show a fit as
// "WxH at x,y" with " overflowing" added.
void PrintTo(const WindowFit& fit, std::ostream* out) {
  *out << fit.size.width << "x" << fit.size.height << " at " << fit.framePosition.x << "," << fit.framePosition.y
       << (fit.overflows ? " overflowing" : "");
}

namespace {

// A title bar and thin borders, as a window manager draws them.
constexpr FrameMargins kFrame{4, 36, 4, 4};
// 1920x1080 at 150 %, in logical pixels.
constexpr WindowArea kLaptop{0, 0, 1280, 720};
// 1366x768 with a panel of 32 pixels at its top.
constexpr WindowArea kPanelAbove{0, 32, 1366, 736};

struct Case {
  const char* what;
  WindowFitRequest request;
  WindowFit expected;
};

// Each request is {wanted, minimum, frame, area, frame position}. Worked example, the main window:
// the frame adds 36+4 to the height, so the 720-high area leaves 680 of client height; the width
// 1100+8 fits 1280, so x stays 90, and y -20 moves up to 0. Past the edges: 600+8 at x 1000 ends
// at 1608, 328 past 1280, so x becomes 672; 400+40 at y 600 ends 320 past 720, so y becomes 280.
const Case kCases[] = {
    {"a window that fits keeps its size and place",
     {{600, 400}, {300, 200}, kFrame, kLaptop, {100, 100}},
     {{600, 400}, {100, 100}, false}},
    {"a frame that just fits is not shrunk",
     {{1272, 680}, {300, 200}, kFrame, kLaptop, {0, 0}},
     {{1272, 680}, {0, 0}, false}},
    {"the main window is lowered to the area less its frame and moved up into it",
     {{1100, 760}, {900, 500}, kFrame, kLaptop, {90, -20}},
     {{1100, 680}, {90, 0}, false}},
    {"the group editor keeps its width and loses height",
     {{1202, 752}, {1000, 400}, kFrame, kLaptop, {39, -16}},
     {{1202, 680}, {39, 0}, false}},
    {"a fixed dialog that cannot fit opens at its size at the area's top and overflows",
     {{1046, 716}, {1046, 716}, kFrame, kLaptop, {117, 2}},
     {{1046, 716}, {117, 0}, true}},
    {"a panel above: the frame starts below it",
     {{1100, 760}, {900, 500}, kFrame, kPanelAbove, {133, 0}},
     {{1100, 696}, {133, 32}, false}},
    {"a window past the right and bottom edges slides back in by the least",
     {{600, 400}, {300, 200}, kFrame, kLaptop, {1000, 600}},
     {{600, 400}, {672, 280}, false}},
    {"a window on a second screen stays on that screen",
     {{600, 400}, {300, 200}, kFrame, {1920, 0, 1920, 1080}, {100, 100}},
     {{600, 400}, {1920, 100}, false}},
    {"a frameless window may take the whole area",
     {{1280, 720}, {100, 100}, {}, kLaptop, {5, 5}},
     {{1280, 720}, {0, 0}, false}},
    {"a minimum wider than the area starts at the area's left",
     {{1400, 400}, {1300, 200}, kFrame, kLaptop, {50, 50}},
     {{1300, 400}, {0, 50}, true}},
    {"a window too small for its minimum is grown to it",
     {{100, 80}, {200, 120}, kFrame, kLaptop, {10, 10}},
     {{200, 120}, {10, 10}, false}},
};

TEST(WindowFit, SizeAndPlaceInTheAvailableArea) {
  for (const Case& each : kCases) EXPECT_EQ(fitWindow(each.request), each.expected) << each.what;
}

// Whatever the window wants, a minimum that fits gives a frame inside the
// area, and a size no larger than wanted unless the minimum asks for more.
TEST(WindowFit, TheFrameLiesInsideTheAreaWheneverTheMinimumFits) {
  // The minimum 200x150 plus the frame makes 208x190, which always fits the 1366x736 area, so no
  // combination may overflow. The y position x/2 starts some frames above the panel and others
  // below the bottom.
  for (int width = 100; width <= 2000; width += 150) {
    for (int height = 100; height <= 1200; height += 110) {
      for (int x = -300; x <= 1500; x += 450) {
        const WindowFitRequest request{{width, height}, {200, 150}, kFrame, kPanelAbove, {x, x / 2}};
        const WindowFit fit = fitWindow(request);
        ASSERT_FALSE(fit.overflows);
        EXPECT_GE(fit.framePosition.x, kPanelAbove.x);
        EXPECT_GE(fit.framePosition.y, kPanelAbove.y);
        // Measures the frame's right and bottom edges: the position plus both margins and the
        // client size must stay within the area's far edge.
        EXPECT_LE(fit.framePosition.x + kFrame.left + fit.size.width + kFrame.right, kPanelAbove.x + kPanelAbove.width);
        EXPECT_LE(fit.framePosition.y + kFrame.top + fit.size.height + kFrame.bottom,
                  kPanelAbove.y + kPanelAbove.height);
        EXPECT_LE(fit.size.width, std::max(width, 200));
        EXPECT_LE(fit.size.height, std::max(height, 150));
      }
    }
  }
}

}  // namespace
}  // namespace tolvane
