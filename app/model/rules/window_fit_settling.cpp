#include "app/model/rules/window_fit_settling.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace tolvane {

namespace {

// More requests than a window's fits make before the window system can
// answer any: the oldest are long answered.
constexpr std::size_t kMostUnanswered = 16;

}  // namespace

bool WindowFitSettling::same(int a, int b) const { return std::abs(a - b) <= slack_; }

bool WindowFitSettling::sameSize(const WindowArea& area, WindowSize size) const {
  return same(area.width, size.width) && same(area.height, size.height);
}

bool WindowFitSettling::sameArea(const WindowArea& a, const WindowArea& b) const {
  return same(a.x, b.x) && same(a.y, b.y) && same(a.width, b.width) && same(a.height, b.height);
}

WindowSize WindowFitSettling::wanted(WindowSize now) {
  const bool askedByAFit =
      std::any_of(asked_.begin(), asked_.end(), [&](const WindowArea& area) { return sameSize(area, now); });
  if (!wanted_ || !askedByAFit) wanted_ = now;
  return *wanted_;
}

void WindowFitSettling::counted(FrameMargins frame, Frame whose) {
  counted_ = frame;
  whose_ = whose;
}

void WindowFitSettling::asked(WindowArea window, FrameMargins frame, Frame whose) {
  counted(frame, whose);
  asked_.push_back(window);
  if (asked_.size() > kMostUnanswered) asked_.erase(asked_.begin());
}

std::optional<WindowArea> WindowFitSettling::lastAsked() const {
  if (asked_.empty()) return std::nullopt;
  return asked_.back();
}

WindowFitSettling::Step WindowFitSettling::heard(const std::optional<WindowArea>& window, const FrameMargins& frame) {
  Step step = Step::kNone;
  if (window && !asked_.empty()) {
    // The latest request it answers: the window system answers in the
    // order asked, so every request before that one is answered too.
    const auto answered = std::find_if(asked_.rbegin(), asked_.rend(),
                                       [&](const WindowArea& area) { return sameArea(area, *window); });
    if (answered != asked_.rend()) {
      if (answered != asked_.rbegin()) step = Step::kAskAgain;
      asked_.erase(asked_.begin(), std::prev(answered.base()));
    }
  }
  // A frame the window manager reports and the last fit did not count
  // with: the window's size and place follow from the frame.
  if (frame != FrameMargins{} && (frame != counted_ || whose_ == Frame::kAssumed)) step = Step::kFitAgain;
  return step;
}

}  // namespace tolvane
