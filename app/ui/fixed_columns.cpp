#include "app/ui/fixed_columns.h"

#include <algorithm>

#include <QHeaderView>

#include "app/model/screen_density.h"

namespace tolvane::ui {

void fixColumns(QHeaderView& header, std::span<const int> widths, int stretching) {
  header.setSectionsMovable(false);
  header.setSectionsClickable(false);
  header.setStretchLastSection(false);
  header.setSectionResizeMode(QHeaderView::Fixed);
  for (int column = 0; column < static_cast<int>(widths.size()); ++column) {
    const int width = ScaleForDpi(widths[static_cast<std::size_t>(column)]);
    header.resizeSection(column, std::max(width, header.sectionSizeHint(column)));
  }
  header.setSectionResizeMode(stretching, QHeaderView::Stretch);
}

}  // namespace tolvane::ui
