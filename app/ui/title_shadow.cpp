/*
 * Gives a label a hard, unblurred, half-transparent black shadow offset one pixel right and down,
 * owned by the label.
 */
#include "app/ui/title_shadow.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>

namespace tolvane::ui {

void addTitleShadow(QLabel& title) {
  auto* shadow = new QGraphicsDropShadowEffect(&title);
  shadow->setOffset(1, 1);
  shadow->setBlurRadius(0);
  shadow->setColor(QColor(0, 0, 0, 160));
  title.setGraphicsEffect(shadow);
}

}  // namespace tolvane::ui
