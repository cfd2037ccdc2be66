// What the program's look shows a user: bold group-box titles over content
// in the normal font, disabled icons that plainly look disabled, and closed
// combos too narrow for their text that cut it with "…".
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>

#include "app/ui/appearance/grid_scaling.h"

namespace tolvane::ui {
namespace {

// The mean opacity of the icon's pixels in a mode.
double meanAlpha(const QIcon& icon, QIcon::Mode mode) {
  const QImage image = icon.pixmap(QSize(24, 24), 1.0, mode).toImage().convertToFormat(QImage::Format_ARGB32);
  double sum = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) sum += qAlpha(image.pixel(x, y));
  }
  return sum / (image.width() * image.height());
}

TEST(SkinLook, GroupBoxTitlesAreBoldAndTheirContentIsNot) {
  QWidget window;
  auto* box = new QGroupBox(QStringLiteral("Selected Register"), &window);
  auto* label = new QLabel(QStringLiteral("Address:"), box);
  (new QVBoxLayout(box))->addWidget(label);
  window.show();
  QApplication::processEvents();
  EXPECT_TRUE(box->font().bold());
  EXPECT_FALSE(label->font().bold());
}

TEST(SkinLook, DisabledIconsAreFadedEvenWhenGreyAlready) {
  for (const QStyle::StandardPixmap standard :
       {QStyle::SP_DialogDiscardButton, QStyle::SP_TrashIcon, QStyle::SP_ArrowUp, QStyle::SP_ArrowRight}) {
    const QIcon icon = withFadedDisabledLook(QApplication::style()->standardIcon(standard));
    const double normal = meanAlpha(icon, QIcon::Normal);
    ASSERT_GT(normal, 0) << standard;
    EXPECT_LT(meanAlpha(icon, QIcon::Disabled), 0.5 * normal) << standard;
  }
}

TEST(SkinLook, ClosedCombosTooNarrowCutTheirTextWithAnEllipsis) {
  const QString text = QStringLiteral("Pulses per Liquid Volume (Vol. K-factor)");
  QWidget window;
  auto* narrow = new QComboBox(&window);
  narrow->addItem(text);
  narrow->setFixedWidth(narrow->fontMetrics().horizontalAdvance(text) / 2);
  // The same combo with the text as it should read: cut where the edit
  // field (less a pixel either side) ends.
  QStyleOptionComboBox option;
  option.initFrom(narrow);
  const QRect field =
      narrow->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, narrow);
  const QString cut = narrow->fontMetrics().elidedText(text, Qt::ElideRight, field.width() - 2);
  ASSERT_TRUE(cut.endsWith(QChar(0x2026)));
  auto* expected = new QComboBox(&window);
  expected->addItem(cut);
  // Side by side, and away from the pointer, which would light one up.
  narrow->move(20, 20);
  expected->move(20, 20 + 2 * narrow->height());
  expected->setFixedWidth(narrow->width());
  // Neither shows a focus ring.
  narrow->setFocusPolicy(Qt::NoFocus);
  expected->setFocusPolicy(Qt::NoFocus);
  window.show();
  QApplication::processEvents();
  EXPECT_EQ(narrow->grab().toImage(), expected->grab().toImage());
}

}  // namespace
}  // namespace tolvane::ui
