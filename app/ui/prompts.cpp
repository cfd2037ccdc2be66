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

bool MessageBoxPrompts::confirmOkCancel(const QString& question, Box box) {
  const QMessageBox::Icon icon = box == Box::Information ? QMessageBox::Information : QMessageBox::Question;
  QMessageBox message(icon, QStringLiteral("Confirm"), question, QMessageBox::Ok | QMessageBox::Cancel, parent_);
  message.setDefaultButton(QMessageBox::Ok);
  return message.exec() == QMessageBox::Ok;
}

}  // namespace tolvane::ui
