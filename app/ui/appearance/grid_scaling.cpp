/*
 * Scales pixel sizes of table and tree views, given at 96 ppi, by the captured density. Each
 * scaled size is read back from the view and replaced, so every call scales again. layOutGridRows
 * sets the row height before scaling and raises it afterwards to fit the font.
 */
#include "app/ui/appearance/grid_scaling.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTreeView>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/ui/appearance/screen_density.h"

namespace tolvane::ui {

namespace {

// False before capture (0) and at exactly 96 ppi: every Scale function below then leaves the view
// as it is.
bool scalingNeeded() { return ScreenPpi() != 0 && ScreenPpi() != kLayoutPpi; }

void scaleSections(QHeaderView& header, bool minimumToo) {
  if (minimumToo) header.setMinimumSectionSize(ScaleForDpi(header.minimumSectionSize()));
  for (int section = 0; section < header.count(); ++section) {
    // At 144 ppi, a 100-pixel column becomes 150.
    header.resizeSection(section, ScaleForDpi(header.sectionSize(section)));
  }
}

void scaleRowHeight(QHeaderView& rows) { rows.setDefaultSectionSize(ScaleForDpi(rows.defaultSectionSize())); }

// Room above and below a row's text.
constexpr int kRowTextPadding = 6;

class RowHeightDelegate final : public QStyledItemDelegate {
 public:
  RowHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Only raises the height: a row whose content needs more keeps the larger hint.
    size.setHeight(std::max(size.height(), height_));
    return size;
  }

 private:
  int height_;
};

}  // namespace

void captureScreenDensity() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // The logical density is rounded to a whole number; with no primary screen 0 is captured, which
  // turns scaling off.
  CaptureScreenPpi(screen != nullptr ? static_cast<std::int32_t>(std::lround(screen->logicalDotsPerInch())) : 0);
}

void ScaleColumnGrid(QTableView& grid) {
  if (!scalingNeeded()) return;
  scaleSections(*grid.horizontalHeader(), false);
  scaleRowHeight(*grid.verticalHeader());
  QHeaderView& header = *grid.horizontalHeader();
  // Only a header held at one height (minimum equal to maximum) is scaled.
  if (header.minimumHeight() == header.maximumHeight()) header.setFixedHeight(ScaleForDpi(header.minimumHeight()));
}

void ScaleGridTableView(QTableView& view) {
  if (!scalingNeeded()) return;
  scaleSections(*view.horizontalHeader(), true);
  scaleRowHeight(*view.verticalHeader());
}

void ScaleGridTableView(QTreeView& view) {
  if (!scalingNeeded()) return;
  scaleSections(*view.header(), true);
}

void layOutGridRows(QTableView& view) {
  QHeaderView& rows = *view.verticalHeader();
  rows.setSectionResizeMode(QHeaderView::Fixed);
  rows.setMinimumSectionSize(1);
  rows.setDefaultSectionSize(kGridRowHeight);
  ScaleGridTableView(view);
  // Font height plus 6 wins when larger: a 20-pixel row, 30 at 144 ppi, stays 30 unless the font
  // is taller than 24.
  rows.setDefaultSectionSize(std::max(rows.defaultSectionSize(), view.fontMetrics().height() + kRowTextPadding));
}

void setTreeRowHeight(QTreeView& tree, int height) {
  tree.setItemDelegate(new RowHeightDelegate(height, &tree));
}

QIcon withFadedDisabledLook(const QIcon& icon) {
  // How much of a disabled icon shows: enough to see what it is.
  constexpr qreal kOpacity = 0.35;
  constexpr int kSizes[] = {16, 24, 32, 48, 64};
  QIcon result;
  for (const int size : kSizes) {
    const QPixmap normal = icon.pixmap(QSize(size, size), 1.0, QIcon::Normal);
    // A size with no pixmap is left out in all three modes.
    if (normal.isNull()) continue;
    result.addPixmap(normal, QIcon::Normal);
    result.addPixmap(icon.pixmap(QSize(size, size), 1.0, QIcon::Active), QIcon::Active);
    QImage faded(normal.size(), QImage::Format_ARGB32_Premultiplied);
    faded.fill(Qt::transparent);
    {
      QPainter painter(&faded);
      painter.setOpacity(kOpacity);
      painter.drawPixmap(0, 0, icon.pixmap(QSize(size, size), 1.0, QIcon::Disabled));
    }
    result.addPixmap(QPixmap::fromImage(faded), QIcon::Disabled);
  }
  return result;
}

QFont fontOfHeight(QFont font, int height) {
  // A negative layout height is scaled and then made positive, and is never below 1: -12 at 120
  // ppi gives 15 pixels.
  font.setPixelSize(std::max(1, std::abs(ScaleForDpi(height))));
  return font;
}

}  // namespace tolvane::ui
