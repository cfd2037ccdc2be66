#include "app/ui/fixed_columns.h"

#include <algorithm>

#include <QAbstractItemModel>
#include <QHeaderView>

#include "app/model/screen_density.h"

namespace tolvane::ui {

namespace {

// What a header section needs besides its caption: the skin's padding of 3
// pixels either side and the 1-pixel line between sections.
constexpr int kCaptionRoom = 7;

// The width at which the column's caption reads whole.
int captionWidth(const QHeaderView& header, int column) {
  const QString caption = header.model()->headerData(column, header.orientation()).toString();
  return header.fontMetrics().horizontalAdvance(caption) + kCaptionRoom;
}

}  // namespace

void fixColumns(QHeaderView& header, std::span<const int> widths, int stretching) {
  header.setSectionsMovable(false);
  header.setSectionsClickable(false);
  header.setStretchLastSection(false);
  header.setSectionResizeMode(QHeaderView::Fixed);
  for (int column = 0; column < static_cast<int>(widths.size()); ++column) {
    const int width = ScaleForDpi(widths[static_cast<std::size_t>(column)]);
    header.resizeSection(column, std::max(width, captionWidth(header, column)));
  }
  header.setSectionResizeMode(stretching, QHeaderView::Stretch);
}

}  // namespace tolvane::ui
