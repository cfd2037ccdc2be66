#include "app/ui/appearance/screen_fit.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <optional>
#include <utility>

#include "app/model/rules/window_fit_settling.h"
#include "app/ui/appearance/frame_news.h"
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

WindowArea areaOf(const QRect& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }

// Asks the window system for the window's own area as the widget has it
// now. The widget asks only for what differs from its own idea of itself,
// and a window that moves only is asked for at its window's size: where
// the window has since heard an answer to an earlier request, either may
// leave that earlier size standing. The window is asked for the whole area.
void askForTheWidgetsArea(QWidget& window) {
  QWindow* handle = window.windowHandle();
  if (handle != nullptr && window.isVisible()) handle->setGeometry(window.geometry());
}

// What the fitting keeps of a window from one fit to the next, and what
// fits it again when its circumstances change. A window manager frames a
// window only once it is shown, after its first fit, which could but
// estimate the frame: when the frame the window really got is known, or
// changes, the window is fitted again by it. A window that moves to another
// screen is fitted to that screen, from the size it wants, not from the
// size a smaller screen left it. What the window system tells in between
// is judged by `settling`, which knows an answer to an earlier request.
class FitKeeper final : public QObject {
 public:
  explicit FitKeeper(QWidget& window)
      : QObject(&window), window_(window), frameNews_([this] { lookLater(); }) {}

  WindowFitSettling settling;

  void setRefit(std::function<void()> refit) { refit_ = std::move(refit); }

  void watch(QWindow* handle) {
    if (handle == nullptr || handle == watched_) return;
    if (watched_ != nullptr) watched_->removeEventFilter(this);
    watched_ = handle;
    // Where the window stands before the window system has told anything.
    reportedPlace_ = handle->position();
    reportedSize_ = handle->size();
    handle->installEventFilter(this);
    frameNews_.follow(handle);
    connect(handle, &QWindow::screenChanged, this, [this] { refitLater(); });
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (watched != watched_) return QObject::eventFilter(watched, event);
    // What the window system said of the window's place and size, each
    // answer on its own: the window's own idea of itself may already hold
    // a later answer, or what the program has asked since.
    if (type == QEvent::Move) {
      reportedPlace_ = static_cast<const QMoveEvent*>(event)->pos();
      lookLater();
    } else if (type == QEvent::Resize) {
      reportedSize_ = static_cast<const QResizeEvent*>(event)->size();
      lookLater();
    } else if (type == QEvent::Expose) {
      // A window manager frames a window before it exposes it.
      lookLater();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  // After the event that told it: the window system's own handling of
  // that event comes first (Qt learns a frame as it handles the event),
  // and what several events in a row told is judged once.
  void lookLater() {
    if (lookPending_) return;
    lookPending_ = true;
    QMetaObject::invokeMethod(this, [this] { look(); }, Qt::QueuedConnection);
  }

  void look() {
    lookPending_ = false;
    if (!window_.isVisible()) return;
    const std::optional<WindowArea> reported =
        watched_ != nullptr ? std::optional(areaOf(QRect(reportedPlace_, reportedSize_))) : std::nullopt;
    switch (settling.heard(reported, reportedFrame(window_))) {
      case WindowFitSettling::Step::kFitAgain:
        refit();
        break;
      case WindowFitSettling::Step::kAskAgain:
        if (const std::optional<WindowArea> last = settling.lastAsked()) {
          window_.setGeometry(last->x, last->y, last->width, last->height);
          askForTheWidgetsArea(window_);
        }
        break;
      case WindowFitSettling::Step::kNone:
        break;
    }
  }

  void refitLater() { QMetaObject::invokeMethod(this, [this] { refit(); }, Qt::QueuedConnection); }

  void refit() {
    if (!window_.isVisible()) return;
    if (refit_) {
      refit_();
    } else {
      fitToScreen(window_);
    }
  }

  QWidget& window_;
  QWindow* watched_ = nullptr;
  FrameNews frameNews_;
  std::function<void()> refit_;
  QPoint reportedPlace_;
  QSize reportedSize_;
  bool lookPending_ = false;
};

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
  keeper.settling.setSlack(roundingAt(window.devicePixelRatioF()));
  const FrameMargins frame = expectedFrame(window);
  // Once the window manager has framed the window, its window knows where
  // the frame is; the widget may still count without the frame then.
  QWindow* handle = window.windowHandle();
  const bool framed = handle != nullptr && isKnown(reportedFrame(window));
  const auto whose = framed ? WindowFitSettling::Frame::kReported : WindowFitSettling::Frame::kAssumed;
  if (window.isMaximized() || window.isFullScreen()) {
    keeper.settling.counted(frame, whose);
    return {};
  }
  const WindowSize wanted = keeper.settling.wanted({window.width(), window.height()});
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
  QPoint position = framed ? handle->framePosition() : window.pos();
  QScreen* screen = QGuiApplication::screenAt(frameRectAt(position, window.size(), frame).center());
  if (screen == nullptr || !placed) screen = window.screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {};
  const QRect area = screen->availableGeometry();
  if (!placed) position = area.center() - frameRectAt({}, window.size(), frame).center();

  const WindowFit fit = fitWindow({wanted,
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
  askForTheWidgetsArea(window);
  keeper.settling.asked(areaOf(window.geometry()), frame, whose);
  // A dialog is placed over its parent again at its next showing, as a
  // dialog is.
  if (qobject_cast<const QDialog*>(&window) != nullptr) window.setAttribute(Qt::WA_Moved, false);
  return fit;
}

}  // namespace tolvane::ui
