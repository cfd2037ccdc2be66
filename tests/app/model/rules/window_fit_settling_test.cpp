#include "app/model/rules/window_fit_settling.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tolvane {
namespace {

using Step = WindowFitSettling::Step;

// The frame a window is first fitted by, before a window manager has
// framed it, and the frames openbox draws at 150 %: the title bar alone
// at first, then with its borders.
constexpr FrameMargins kEstimate{6, 38, 6, 6};
constexpr FrameMargins kTitleOnly{2, 14, 2, 0};
constexpr FrameMargins kReal{2, 14, 2, 4};
constexpr FrameMargins kNone{};

// The group editor on a screen of 853x480 logical pixels: the size it
// wants, its fits before it was framed (before and after its content was
// let scroll), its fit by the real frame, and where the window manager
// first placed it.
constexpr WindowSize kWanted{1216, 752};
constexpr WindowArea kFirstFit{0, 0, 1202, 436};
constexpr WindowArea kEstimatedFit{0, 0, 841, 436};
constexpr WindowArea kRealFit{1, 13, 849, 462};
constexpr WindowArea kPlacedByTheWindowManager{6, 27, 841, 436};

// One thing that happens to a window: a fit asks for an area counting a
// frame, the window system tells of the window, or a fit asks what size
// the window wants.
struct Happening {
  enum class Kind { kAsked, kHeard, kWanted } kind;
  std::optional<WindowArea> area;
  FrameMargins frame;
  Step step = Step::kNone;
  WindowSize size;
  WindowSize wanted;
  bool reported = true;
};

// A fit by the frame the window manager reported for the window, and one
// by a frame assumed before it did.
Happening asked(WindowArea area, FrameMargins frame) { return {Happening::Kind::kAsked, area, frame, {}, {}, {}, true}; }
Happening assumed(WindowArea area, FrameMargins frame) {
  return {Happening::Kind::kAsked, area, frame, {}, {}, {}, false};
}
Happening heard(std::optional<WindowArea> area, FrameMargins frame, Step step) {
  return {Happening::Kind::kHeard, area, frame, step, {}, {}, true};
}
Happening wants(WindowSize now, WindowSize wanted) {
  return {Happening::Kind::kWanted, std::nullopt, {}, Step::kNone, now, wanted, true};
}

struct Order {
  const char* what;
  int slack;
  std::vector<Happening> happenings;
};

const Order kOrders[] = {
    {"the frame known before the window is first exposed",
     0,
     {wants({1216, 752}, kWanted), assumed(kEstimatedFit, kEstimate),
      heard(kPlacedByTheWindowManager, kReal, Step::kFitAgain), wants({841, 436}, kWanted), asked(kRealFit, kReal),
      heard(kRealFit, kReal, Step::kNone)}},
    {"the frame known only after the window is placed and exposed",
     0,
     {assumed(kEstimatedFit, kEstimate), heard(kPlacedByTheWindowManager, kNone, Step::kNone),
      heard(std::nullopt, kNone, Step::kNone), heard(kPlacedByTheWindowManager, kReal, Step::kFitAgain),
      asked(kRealFit, kReal), heard(kRealFit, kReal, Step::kNone)}},
    {"the frame told before anything of the window's place",
     0,
     {assumed(kEstimatedFit, kEstimate), heard(std::nullopt, kReal, Step::kFitAgain), asked(kRealFit, kReal),
      heard(kRealFit, kReal, Step::kNone)}},
    {"the frame in steps: fitted by each, last by the whole",
     0,
     {assumed(kEstimatedFit, kEstimate), heard(kPlacedByTheWindowManager, kTitleOnly, Step::kFitAgain),
      asked({1, 13, 849, 466}, kTitleOnly), heard(kPlacedByTheWindowManager, kReal, Step::kFitAgain),
      asked(kRealFit, kReal), heard(kRealFit, kReal, Step::kNone)}},
    {"the same frame told twice is counted once",
     0,
     {assumed(kEstimatedFit, kEstimate), heard(kPlacedByTheWindowManager, kReal, Step::kFitAgain),
      asked(kRealFit, kReal), heard(kPlacedByTheWindowManager, kReal, Step::kNone),
      heard(std::nullopt, kReal, Step::kNone), heard(kRealFit, kReal, Step::kNone)}},
    {"another window's frame counted, the same as the window's own: fitted again once by its own",
     0,
     {assumed({0, 0, 849, 462}, kReal), heard(std::nullopt, kNone, Step::kNone),
      heard(WindowArea{2, 14, 849, 461}, kReal, Step::kFitAgain), asked(kRealFit, kReal),
      heard(kRealFit, kReal, Step::kNone), heard(kRealFit, kReal, Step::kNone)}},
    {"a frame the window manager takes away is no frame to fit by",
     0,
     {asked(kRealFit, kReal), heard(kRealFit, kNone, Step::kNone)}},
    {"a late answer to an earlier fit: the last fit's area is asked for again",
     0,
     {asked(kEstimatedFit, kReal), asked(kRealFit, kReal), heard(kEstimatedFit, kReal, Step::kAskAgain),
      heard(kRealFit, kReal, Step::kNone)}},
    {"once the last fit is answered, no earlier one is waited for",
     0,
     {asked(kEstimatedFit, kReal), asked(kRealFit, kReal), heard(kRealFit, kReal, Step::kNone),
      heard(kEstimatedFit, kReal, Step::kNone)}},
    {"the window manager's or the user's own place and size are left alone",
     0,
     {asked(kRealFit, kReal), heard(WindowArea{40, 40, 600, 400}, kReal, Step::kNone)}},
    {"at a fractional scale an answer a pixel off answers the request",
     1,
     {asked(kRealFit, kReal), asked({1, 13, 700, 462}, kReal), heard(WindowArea{1, 13, 849, 461}, kReal, Step::kAskAgain),
      heard(WindowArea{2, 13, 699, 461}, kReal, Step::kNone)}},
    {"at a whole scale a pixel off is the window manager's own",
     0,
     {asked(kRealFit, kReal), asked({1, 13, 700, 462}, kReal), heard(WindowArea{1, 13, 849, 461}, kReal, Step::kNone)}},
    {"a late answer to an earlier fit is no size the window was given",
     0,
     {wants({1202, 752}, {1202, 752}), assumed(kFirstFit, kEstimate), wants(kWanted, kWanted),
      assumed(kEstimatedFit, kEstimate), wants({1202, 436}, kWanted), wants({841, 436}, kWanted)}},
    {"a size the program or the user gives the window is wanted",
     0,
     {wants({1100, 760}, {1100, 760}), assumed(kEstimatedFit, kEstimate), heard(kEstimatedFit, kNone, Step::kNone),
      wants({900, 400}, {900, 400}), assumed({0, 0, 900, 400}, kEstimate), wants({900, 400}, {900, 400})}},
    {"an earlier fit's size given once the last fit is answered is wanted",
     0,
     {wants({1100, 760}, {1100, 760}), assumed({0, 0, 841, 545}, kEstimate), assumed(kEstimatedFit, kEstimate),
      heard(kEstimatedFit, kNone, Step::kNone), wants({841, 545}, {841, 545})}},
    {"at a fractional scale a size a pixel off what a fit asked is no new size",
     1,
     {wants(kWanted, kWanted), asked(kRealFit, kReal), wants({849, 461}, kWanted), wants({849, 459}, {849, 459})}},
};

std::string text(Step step) {
  switch (step) {
    case Step::kNone:
      return "nothing";
    case Step::kFitAgain:
      return "fit again";
    case Step::kAskAgain:
      return "ask again";
  }
  return "?";
}

TEST(WindowFitSettling, EveryOrderOfWhatTheWindowSystemTellsEndsFittedByTheLastFrame) {
  for (const Order& order : kOrders) {
    WindowFitSettling settling;
    settling.setSlack(order.slack);
    int index = 0;
    for (const Happening& happening : order.happenings) {
      const std::string where = std::string(order.what) + ", step " + std::to_string(index++);
      switch (happening.kind) {
        case Happening::Kind::kAsked:
          settling.asked(*happening.area, happening.frame,
                         happening.reported ? WindowFitSettling::Frame::kReported : WindowFitSettling::Frame::kAssumed);
          break;
        case Happening::Kind::kHeard:
          EXPECT_EQ(text(settling.heard(happening.area, happening.frame)), text(happening.step)) << where;
          break;
        case Happening::Kind::kWanted: {
          const WindowSize wanted = settling.wanted(happening.size);
          EXPECT_EQ(wanted, happening.wanted) << where << ": " << wanted.width << "x" << wanted.height;
          break;
        }
      }
    }
  }
}

// A maximised window is not fitted, but the frame it was left with is
// counted: the same frame reported again fits nothing.
TEST(WindowFitSettling, AFrameCountedWithoutAFitIsNoNews) {
  WindowFitSettling settling;
  settling.counted(kReal, WindowFitSettling::Frame::kReported);
  EXPECT_EQ(text(settling.heard(std::nullopt, kReal)), text(Step::kNone));
  EXPECT_EQ(text(settling.heard(std::nullopt, kTitleOnly)), text(Step::kFitAgain));
}

TEST(WindowFitSettling, TheLastAreaAskedForIsAskedAgain) {
  WindowFitSettling settling;
  EXPECT_FALSE(settling.lastAsked().has_value());
  settling.asked(kEstimatedFit, kEstimate, WindowFitSettling::Frame::kAssumed);
  settling.asked(kRealFit, kReal, WindowFitSettling::Frame::kReported);
  EXPECT_EQ(settling.lastAsked(), kRealFit);
}

}  // namespace
}  // namespace tolvane
