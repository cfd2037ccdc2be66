#include "app/ui/appearance/screen_fit.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <cstdlib>
#include <utility>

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

// What Qt's rounding of lengths in the screen's own pixels to logical ones
// may lose: nothing at a whole scale, under a logical pixel at a fractional
// one.
int roundingAt(qreal scale) { return qFuzzyCompare(scale, std::round(scale)) ? 0 : 1; }

FrameMargins reportedFrame(const QWidget& window) {
  const QWindow* handle = window.windowHandle();
  if (handle == nullptr) return {};
  const QMargins margins = handle->frameMargins();
  // The window manager tells the frame in the screen's own pixels, and Qt
  // rounds each side to the nearest logical pixel: at a fractional scale a
  // side may be up to half a logical pixel wider than that, and the frame's
  // lower edge would end a pixel below the screen. A logical pixel more on
  // each side of a frame keeps it on the screen.
  const int rounding = roundingAt(handle->devicePixelRatio());
  const auto side = [rounding](int length) { return length > 0 ? length + rounding : 0; };
  return {side(margins.left()), side(margins.top()), side(margins.right()), side(margins.bottom())};
}

bool isKnown(const FrameMargins& frame) { return frame != FrameMargins{}; }

QRect frameRectAt(QPoint position, QSize size, const FrameMargins& frame) {
  return {position, QSize(size.width() + frame.left + frame.right, size.height() + frame.top + frame.bottom)};
}

// What the fitting keeps of a window from one fit to the next, and what
// fits it again when its circumstances change. A window manager frames a
// window only once it is shown, after its first fit, which could but
// estimate the frame: when the frame the window really got is known, the
// window is fitted again by it. A window that moves to another screen is
// fitted to that screen, from the size it wants, not from the size a
// smaller screen left it.
class FitKeeper final : public QObject {
 public:
  explicit FitKeeper(QWidget& window) : QObject(&window), window_(window) {}

  // The size the window was laid out at: the size it wants.
  QSize wanted;
  // The size the last fit gave it: a window of any other size has been
  // sized anew (by the program or the user), and wants that size now.
  QSize fitted;
  // The frame the last fit counted with.
  FrameMargins frame;

  void setRefit(std::function<void()> refit) { refit_ = std::move(refit); }

  void watch(QWindow* handle) {
    if (handle == nullptr || handle == watched_) return;
    if (watched_ != nullptr) watched_->removeEventFilter(this);
    watched_ = handle;
    handle->installEventFilter(this);
    connect(handle, &QWindow::screenChanged, this, [this] { refitLater(); });
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    // The window manager tells the frame when it has framed the window:
    // the window is then exposed, moved into its frame or both.
    if (watched == watched_ && (type == QEvent::Expose || type == QEvent::Move || type == QEvent::Resize)) {
      const FrameMargins real = reportedFrame(window_);
      if (isKnown(real) && real != frame) refitLater();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  // After the event that told it: the window system's own handling of
  // that event comes first.
  void refitLater() {
    if (pending_) return;
    pending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          pending_ = false;
          if (!window_.isVisible()) return;
          if (refit_) {
            refit_();
          } else {
            fitToScreen(window_);
          }
        },
        Qt::QueuedConnection);
  }

  QWidget& window_;
  QWindow* watched_ = nullptr;
  std::function<void()> refit_;
  bool pending_ = false;
};

// Sized anew since the last fit gave it `fitted`. At a fractional scale
// the window manager's answer, in the screen's own pixels, may come back a
// logical pixel off what was asked for: that is no new size.
bool resizedSince(const QWidget& window, QSize fitted) {
  const int rounding = roundingAt(window.devicePixelRatioF());
  return std::abs(window.width() - fitted.width()) > rounding || std::abs(window.height() - fitted.height()) > rounding;
}

FitKeeper& keeperOf(QWidget& window) {
  for (QObject* child : window.children()) {
    if (auto* keeper = dynamic_cast<FitKeeper*>(child)) return *keeper;
  }
  return *new FitKeeper(window);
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

WindowFit fitToScreen(QWidget& window, std::function<void()> refit) {
  FitKeeper& keeper = keeperOf(window);
  if (refit) keeper.setRefit(std::move(refit));
  keeper.watch(window.windowHandle());
  const FrameMargins frame = expectedFrame(window);
  keeper.frame = frame;
  if (window.isMaximized() || window.isFullScreen()) return {};
  if (!keeper.fitted.isValid() || resizedSince(window, keeper.fitted)) keeper.wanted = window.size();
  QSize minimum;
  if (QLayout* layout = window.layout()) {
    // What the window has become since its layout last ran (panes given
    // their least heights, content moved into a scrolling area) counts,
    // also where the change was deep inside it and has not reached the
    // window's own layout yet.
    layout->invalidate();
    layout->activate();
    minimum = layout->totalMinimumSize();
  }
  // After the layout, which sets the minimum of a window it manages.
  minimum = minimum.expandedTo(window.minimumSize());

  // A dialog has been placed over its parent by now; a window nobody has
  // placed opens in the middle of its screen.
  const bool placed = window.testAttribute(Qt::WA_Moved) || qobject_cast<const QDialog*>(&window) != nullptr;
  // Once the window manager has framed the window, its window knows where
  // the frame is; the widget may still count without the frame then.
  QWindow* handle = window.windowHandle();
  const bool framed = handle != nullptr && isKnown(reportedFrame(window));
  QPoint position = framed ? handle->framePosition() : window.pos();
  QScreen* screen = QGuiApplication::screenAt(frameRectAt(position, window.size(), frame).center());
  if (screen == nullptr || !placed) screen = window.screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {};
  const QRect area = screen->availableGeometry();
  if (!placed) position = area.center() - frameRectAt({}, window.size(), frame).center();

  const WindowFit fit = fitWindow({{keeper.wanted.width(), keeper.wanted.height()},
                                   {minimum.width(), minimum.height()},
                                   frame,
                                   {area.x(), area.y(), area.width(), area.height()},
                                   {position.x(), position.y()}});
  if (framed) {
    // The window inside the frame it has, by the frame's own sides.
    const QMargins sides = handle->frameMargins();
    window.setGeometry(fit.framePosition.x + sides.left(), fit.framePosition.y + sides.top(), fit.size.width,
                       fit.size.height);
  } else {
    // A window's position is that of its frame, where there is one.
    window.resize(fit.size.width, fit.size.height);
    window.move(fit.framePosition.x, fit.framePosition.y);
  }
  keeper.fitted = window.size();
  // A dialog is placed over its parent again at its next showing, as a
  // dialog is.
  if (qobject_cast<const QDialog*>(&window) != nullptr) window.setAttribute(Qt::WA_Moved, false);
  return fit;
}

}  // namespace tolvane::ui
