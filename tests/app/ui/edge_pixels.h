#pragma once
// How much of a control's edge, as painted, shows something: the focus
// frame the skin draws is judged along the edge, where it is drawn.
#include <QImage>

#include <cmath>

namespace tolvane::testing {

// The share of the places along the picture's edge (the corners left out)
// where one of its outermost two pixels (at the picture's density) is one
// `seen(x, y)` tells of.
template <typename Seen>
double shareOfEdge(const QImage& picture, Seen seen) {
  const int corner = static_cast<int>(std::ceil(4 * picture.devicePixelRatio()));
  const int depth = static_cast<int>(std::ceil(2 * picture.devicePixelRatio()));
  int shown = 0;
  int total = 0;
  // (x, y) on the edge, (dx, dy) one device pixel inwards.
  const auto count = [&](int x, int y, int dx, int dy) {
    ++total;
    for (int d = 0; d < depth; ++d) {
      if (seen(x + d * dx, y + d * dy)) {
        ++shown;
        return;
      }
    }
  };
  for (int x = corner; x < picture.width() - corner; ++x) {
    count(x, 0, 0, 1);
    count(x, picture.height() - 1, 0, -1);
  }
  for (int y = corner; y < picture.height() - corner; ++y) {
    count(0, y, 1, 0);
    count(picture.width() - 1, y, -1, 0);
  }
  return total > 0 ? static_cast<double>(shown) / total : 0;
}

}  // namespace tolvane::testing
