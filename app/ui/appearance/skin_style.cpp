#include "app/ui/appearance/skin_style.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <QToolButton>

namespace tolvane::ui {

namespace {

bool hasFocus(const QStyleOption& option) { return (option.state & QStyle::State_HasFocus) != 0; }

// Width of the focus ring, in pixels.
constexpr int kFocusRingWidth = 2;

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

SkinStyle::SkinStyle(QStyle* base) : QProxyStyle(base) {}

void SkinStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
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
      if (hasFocus(*option)) fillFrame(*painter, option->rect, kFocusRingWidth, focusColour(*option));
      return;
    default:
      QProxyStyle::drawPrimitive(element, option, painter, widget);
  }
}

void SkinStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const {
  const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
  if (element != CE_ComboBoxLabel || combo == nullptr || combo->editable) {
    QProxyStyle::drawControl(element, option, painter, widget);
    return;
  }
  // The text goes where the base style puts it: into the edit field less a
  // pixel either side, after the icon.
  int room = subControlRect(CC_ComboBox, combo, SC_ComboBoxEditField, widget).width() - 2;
  if (!combo->currentIcon.isNull()) room -= combo->iconSize.width() + 4;
  QStyleOptionComboBox cut(*combo);
  cut.currentText = combo->fontMetrics.elidedText(combo->currentText, Qt::ElideRight, room);
  QProxyStyle::drawControl(element, &cut, painter, widget);
}

void SkinStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                   const QWidget* widget) const {
  QProxyStyle::drawComplexControl(control, option, painter, widget);
  if (control == CC_ComboBox && hasFocus(*option)) {
    fillFrame(*painter, option->rect, kFocusRingWidth, focusColour(*option));
  }
}

}  // namespace tolvane::ui
