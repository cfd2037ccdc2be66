#include "tests/app/ui/screenshots.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QPixmap>
#include <QWidget>

namespace tolvane::testing {

void settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

QString densitySuffix() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int dpi = qRound(screen->logicalDotsPerInch() * screen->devicePixelRatio());
  if (dpi == 96) return {};
  QString suffix = QStringLiteral("-%1dpi").arg(dpi);
  if (qEnvironmentVariable("QT_ENABLE_HIGHDPI_SCALING") == QStringLiteral("0")) suffix += QStringLiteral("-unscaled");
  return suffix;
}

QString saveScreenshot(QWidget& widget, const QString& name) {
  if (!widget.isVisible()) widget.show();
  settle();
  const QDir folder(QStringLiteral(TOLVANE_SCREENSHOT_DIR));
  if (!folder.mkpath(QStringLiteral("."))) return {};
  const QString file = folder.filePath(name + QStringLiteral(".png"));
  return widget.grab().save(file, "PNG") ? file : QString();
}

}  // namespace tolvane::testing
