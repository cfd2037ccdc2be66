#include "app/ui/fixed_columns.h"

#include <algorithm>

#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QEvent>
#include <QHeaderView>

#include "app/ui/appearance/screen_density.h"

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

// The filling column takes the width the others leave in the view, but
// never less than its own: a narrow view scrolls sideways instead of
// squeezing it.
class FillingColumn final : public QObject {
 public:
  FillingColumn(QHeaderView& header, int column, int width, QWidget& viewport)
      : QObject(&header), header_(header), column_(column), width_(width), viewport_(viewport) {
    viewport.installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &viewport_ && event->type() == QEvent::Resize) fill();
    return QObject::eventFilter(watched, event);
  }

  void fill() {
    int others = 0;
    for (int section = 0; section < header_.count(); ++section) {
      if (section != column_ && !header_.isSectionHidden(section)) others += header_.sectionSize(section);
    }
    header_.resizeSection(column_, std::max(width_, viewport_.width() - others));
  }

 private:
  QHeaderView& header_;
  int column_;
  int width_;
  QWidget& viewport_;
};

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
  auto* view = qobject_cast<QAbstractScrollArea*>(header.parentWidget());
  if (view == nullptr) {
    header.setSectionResizeMode(stretching, QHeaderView::Stretch);
    return;
  }
  (new FillingColumn(header, stretching, header.sectionSize(stretching), *view->viewport()))->fill();
}

}  // namespace tolvane::ui
