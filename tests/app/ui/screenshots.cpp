#include "tests/app/ui/screenshots.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace tolvane::testing {

void settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

QString saveScreenshot(QWidget& widget, const QString& name) {
  if (!widget.isVisible()) widget.show();
  settle();
  const QDir folder(QStringLiteral(TOLVANE_SCREENSHOT_DIR));
  if (!folder.mkpath(QStringLiteral("."))) return {};
  // Pictures of another density than the usual 96 dots per inch say so.
  const int dpi = qRound(widget.logicalDpiX() * widget.devicePixelRatioF());
  const QString suffix = dpi == 96 ? QString() : QStringLiteral("-%1dpi").arg(dpi);
  const QString file = folder.filePath(name + suffix + QStringLiteral(".png"));
  return widget.grab().save(file, "PNG") ? file : QString();
}

}  // namespace tolvane::testing
