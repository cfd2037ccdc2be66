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

bool MessageBoxPrompts::confirmOkCancel(const QString& notice) {
  return QMessageBox::information(parent_, QStringLiteral("Information"), notice,
                                  QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) == QMessageBox::Ok;
}

}  // namespace tolvane::ui
