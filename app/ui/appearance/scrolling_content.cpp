#include "app/ui/appearance/scrolling_content.h"

#include <QApplication>
#include <QLayout>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace tolvane::ui {

QScrollArea& scrollContentInPlace(QWidget& content, const QString& name) {
  QWidget* parent = content.parentWidget();
  // Moving the content takes the focus from the control in it that has
  // the window's focus (and, in an active window, hands it to the next
  // control outside, a button maybe): the control gets it back below.
  QPointer<QWidget> focused = content.window()->focusWidget();
  if (focused != &content && !content.isAncestorOf(focused)) focused = nullptr;
  auto* scroller = new QScrollArea(parent);
  scroller->setObjectName(name);
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setFocusPolicy(Qt::NoFocus);
  scroller->setWidgetResizable(true);
  if (parent != nullptr && parent->layout() != nullptr) {
    // replaceWidget looks into nested layouts too; what it hands back is
    // the layout item that held the content.
    delete parent->layout()->replaceWidget(&content, scroller, Qt::FindChildrenRecursively);
  }
  scroller->setWidget(&content);
  // In a window already shown, the layout would show the area only once
  // the event loop runs again. Until then the content counts as hidden,
  // and a window being shown just now would give its first focus to a
  // control outside it: a dialog to its default button, the main window
  // to the first control after the content.
  if (parent != nullptr && parent->isVisible()) scroller->show();
  // The windows around it learn at once that they may be smaller now.
  if (parent != nullptr) parent->updateGeometry();
  keepFocusInSight(*scroller);
  if (focused != nullptr) focused->setFocus(Qt::OtherFocusReason);
  return *scroller;
}

namespace {

// One direction: the least scrolling that shows the control whole, or its
// start where it is longer than what the area shows.
void scrollAlong(QScrollBar& bar, int start, int length, int shownStart, int shownLength) {
  if (start < shownStart || length > shownLength) {
    bar.setValue(bar.value() + start - shownStart);
  } else if (start + length > shownStart + shownLength) {
    bar.setValue(bar.value() + start + length - shownStart - shownLength);
  }
}

// QScrollArea::ensureWidgetVisible shows only a field's text cursor: the
// whole field is brought into sight here, its focus frame included.
void bringIntoSight(QScrollArea& scroller, const QWidget& control) {
  const QRect rect(control.mapTo(scroller.viewport(), QPoint(0, 0)), control.size());
  const QRect shown = scroller.viewport()->rect();
  scrollAlong(*scroller.horizontalScrollBar(), rect.x(), rect.width(), shown.x(), shown.width());
  scrollAlong(*scroller.verticalScrollBar(), rect.y(), rect.height(), shown.y(), shown.height());
}

}  // namespace

void keepFocusInSight(QScrollArea& scroller) {
  // QScrollArea scrolls to a control only when Tab moves the focus inside
  // it: not when the focus comes from outside it, by Shift+Tab from the
  // buttons below, by a shortcut or by the program.
  QObject::connect(qApp, &QApplication::focusChanged, &scroller, [&scroller](QWidget*, QWidget* now) {
    if (now == nullptr || scroller.widget() == nullptr || !scroller.widget()->isAncestorOf(now)) return;
    bringIntoSight(scroller, *now);
    // Taking the focus may show or move what holds the control (a pane
    // that shows the chosen row's fields), and the area's own scrolling to
    // the text cursor comes after this: once both are done, the control is
    // brought whole into sight where it stays.
    QTimer::singleShot(0, &scroller, [&scroller, control = QPointer<QWidget>(now)] {
      if (control != nullptr && control->hasFocus()) bringIntoSight(scroller, *control);
    });
  });
}

}  // namespace tolvane::ui
