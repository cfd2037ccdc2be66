/*
 * Saves pictures of a widget or of the whole primary screen as PNG files in a folder for each run,
 * once pending events have run so layouts and repaints are done. The folder's name joins the
 * platform, any window manager named in the environment, and the density. Folders are made as
 * needed, and any failure returns an empty path.
 */
#include "tests/app/ui/screenshots.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace tolvane::testing {

void settle() {
  // Several passes let events posted during earlier passes run as well.
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

QString screenshotRunName() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const qreal ratio = screen != nullptr ? screen->devicePixelRatio() : 1.0;
  // A pixel ratio of 1 gives dots per inch, otherwise per cent: 1.25 gives "125pct". With no
  // screen, the result is "96dpi".
  const QString density = qFuzzyCompare(ratio, 1.0)
                              ? QStringLiteral("%1dpi").arg(qRound(screen != nullptr ? screen->logicalDotsPerInch() : 96))
                              : QStringLiteral("%1pct").arg(qRound(ratio * 100));
  // Runs under a window manager keep their pictures apart from those
  // without one.
  const QString windowManager = qEnvironmentVariable("TOLVANE_WINDOW_MANAGER");
  return QGuiApplication::platformName() + QLatin1Char('-') +
         (windowManager.isEmpty() ? QString() : windowManager + QLatin1Char('-')) + density;
}

namespace {

QString savePicture(const QPixmap& picture, const QString& name) {
  const QDir folder(QStringLiteral(TOLVANE_SCREENSHOT_DIR "/") + screenshotRunName());
  if (picture.isNull() || !folder.mkpath(QStringLiteral("."))) return {};
  const QString file = folder.filePath(name + QStringLiteral(".png"));
  return picture.save(file, "PNG") ? file : QString();
}

}  // namespace

QString saveScreenshot(QWidget& widget, const QString& name) {
  // A hidden widget would grab unlaid-out, so it is shown first.
  if (!widget.isVisible()) widget.show();
  settle();
  return savePicture(widget.grab(), name);
}

QString saveScreenPicture(const QString& name) {
  settle();
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? savePicture(screen->grabWindow(0), name) : QString();
}

}  // namespace tolvane::testing
