// What the program's look shows a user: bold group-box titles over content
// in the normal font, and disabled icons that plainly look disabled.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QStyle>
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

}  // namespace
}  // namespace tolvane::ui
