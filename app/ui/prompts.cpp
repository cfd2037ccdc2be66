#include "app/ui/prompts.h"

#include <QMessageBox>

namespace tolvane::ui {

void MessageBoxPrompts::showError(const QString& text) {
  QMessageBox::critical(parent_, QStringLiteral("Error"), text, QMessageBox::Ok);
}

bool MessageBoxPrompts::confirm(const QString& question) {
  return QMessageBox::question(parent_, QStringLiteral("Confirm"), question, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::Yes) == QMessageBox::Yes;
}

}  // namespace tolvane::ui
