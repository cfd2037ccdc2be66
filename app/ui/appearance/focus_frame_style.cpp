#include "app/ui/appearance/focus_frame_style.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <QToolButton>

namespace tolvane::ui {

namespace {

bool hasFocus(const QStyleOption& option) { return (option.state & QStyle::State_HasFocus) != 0; }

// A frame of the given width inside the rectangle, filled rather than
// stroked, so that every edge covers whole device pixels at any scale.
void fillFrame(QPainter& painter, const QRect& rect, int width, const QColor& colour) {
  painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), width), colour);
  painter.fillRect(QRect(rect.left(), rect.bottom() - width + 1, rect.width(), width), colour);
  painter.fillRect(QRect(rect.left(), rect.top(), width, rect.height()), colour);
  painter.fillRect(QRect(rect.right() - width + 1, rect.top(), width, rect.height()), colour);
}

QColor focusColour(const QStyleOption& option) { return option.palette.color(QPalette::Active, QPalette::Highlight); }

// Widgets whose focus the style sheet frames.
bool framedBySkin(const QWidget* widget) {
  return qobject_cast<const QPushButton*>(widget) != nullptr || qobject_cast<const QToolButton*>(widget) != nullptr ||
         qobject_cast<const QAbstractItemView*>(widget) != nullptr;
}

}  // namespace

FocusFrameStyle::FocusFrameStyle(QStyle* base) : QProxyStyle(base) {}

void FocusFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const {
  switch (element) {
    case PE_FrameFocusRect:
      // A combo's ring comes with the combo itself. In a focused grid the
      // current row is plain from its selection; a current cell that is
      // not selected gets the frame.
      if (qobject_cast<const QComboBox*>(widget) != nullptr) return;
      if (framedBySkin(widget) && !(qobject_cast<const QAbstractItemView*>(widget) != nullptr &&
                                    (option->state & State_Selected) == 0)) {
        return;
      }
      fillFrame(*painter, option->rect, 1, focusColour(*option));
      return;
    case PE_FrameLineEdit:
      QProxyStyle::drawPrimitive(element, option, painter, widget);
      if (hasFocus(*option)) fillFrame(*painter, option->rect, kFocusFrameWidth, focusColour(*option));
      return;
    default:
      QProxyStyle::drawPrimitive(element, option, painter, widget);
  }
}

void FocusFrameStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                         QPainter* painter, const QWidget* widget) const {
  QProxyStyle::drawComplexControl(control, option, painter, widget);
  if (control == CC_ComboBox && hasFocus(*option)) {
    fillFrame(*painter, option->rect, kFocusFrameWidth, focusColour(*option));
  }
}

}  // namespace tolvane::ui
