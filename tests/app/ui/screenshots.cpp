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
  const QString file = folder.filePath(name + QStringLiteral(".png"));
  return widget.grab().save(file, "PNG") ? file : QString();
}

}  // namespace tolvane::testing
