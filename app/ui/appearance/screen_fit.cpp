#include "app/ui/appearance/screen_fit.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "app/ui/appearance/screen_density.h"

namespace tolvane::ui {

namespace {

// A title bar and borders at 96 pixels per inch, as the common window
// managers draw them, a little on the generous side: a window sized with
// it keeps its lower edge on the screen under any of them.
constexpr FrameMargins kFrameEstimate{6, 38, 6, 6};

bool isFramed(const QWidget& window) {
  const Qt::WindowType type = window.windowType();
  return !window.windowFlags().testFlag(Qt::FramelessWindowHint) && type != Qt::Popup && type != Qt::ToolTip &&
         type != Qt::SplashScreen;
}

FrameMargins reportedFrame(const QWidget& window) {
  const QWindow* handle = window.windowHandle();
  if (handle == nullptr) return {};
  const QMargins margins = handle->frameMargins();
  return {margins.left(), margins.top(), margins.right(), margins.bottom()};
}

bool isKnown(const FrameMargins& frame) { return frame != FrameMargins{}; }

QRect frameRectAt(QPoint position, QSize size, const FrameMargins& frame) {
  return {position, QSize(size.width() + frame.left + frame.right, size.height() + frame.top + frame.bottom)};
}

}  // namespace

FrameMargins expectedFrame(const QWidget& window) {
  if (!isFramed(window)) return {};
  if (const FrameMargins own = reportedFrame(window); isKnown(own)) return own;
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other == &window || !other->isVisible() || !isFramed(*other)) continue;
    if (const FrameMargins framed = reportedFrame(*other); isKnown(framed)) return framed;
  }
  return {ScaleForDpi(kFrameEstimate.left), ScaleForDpi(kFrameEstimate.top), ScaleForDpi(kFrameEstimate.right),
          ScaleForDpi(kFrameEstimate.bottom)};
}

WindowFit fitToScreen(QWidget& window) {
  if (window.isMaximized() || window.isFullScreen()) return {};
  const FrameMargins frame = expectedFrame(window);
  QSize minimum = window.minimumSize();
  if (const QLayout* layout = window.layout()) minimum = minimum.expandedTo(layout->totalMinimumSize());

  // A dialog has been placed over its parent by now; a window nobody has
  // placed opens in the middle of its screen.
  const bool placed = window.testAttribute(Qt::WA_Moved) || qobject_cast<const QDialog*>(&window) != nullptr;
  QScreen* screen = QGuiApplication::screenAt(frameRectAt(window.pos(), window.size(), frame).center());
  if (screen == nullptr || !placed) screen = window.screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {};
  const QRect area = screen->availableGeometry();
  QPoint position = window.pos();
  if (!placed) position = area.center() - frameRectAt({}, window.size(), frame).center();

  const WindowFit fit = fitWindow({{window.width(), window.height()},
                                   {minimum.width(), minimum.height()},
                                   frame,
                                   {area.x(), area.y(), area.width(), area.height()},
                                   {position.x(), position.y()}});
  window.resize(fit.size.width, fit.size.height);
  // A window's position is that of its frame.
  window.move(fit.framePosition.x, fit.framePosition.y);
  // A dialog is placed over its parent again at its next showing, as a
  // dialog is.
  if (qobject_cast<const QDialog*>(&window) != nullptr) window.setAttribute(Qt::WA_Moved, false);
  return fit;
}

}  // namespace tolvane::ui
