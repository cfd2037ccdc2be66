/*
 * Maps a row's validity to the foreground, background and font roles, so every grid that routes
 * these roles here styles its rows alike.
 */
#include "app/ui/models/row_style.h"

#include <QColor>
#include <QFont>

namespace tolvane::ui {

bool isRowStyleRole(int role) noexcept {
  return role == Qt::ForegroundRole || role == Qt::BackgroundRole || role == Qt::FontRole;
}

QVariant rowStyle(int role, bool invalid) {
  switch (role) {
    case Qt::ForegroundRole:
      return invalid ? QColor(Qt::red) : QColor(Qt::black);
    case Qt::BackgroundRole:
      return QColor(Qt::white);
    case Qt::FontRole: {
      // A valid row gets no font value, which leaves the view's default font.
      if (!invalid) return {};
      QFont font;
      font.setItalic(true);
      return font;
    }
    default:
      return {};
  }
}

}  // namespace tolvane::ui
