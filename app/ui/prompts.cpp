#include "app/ui/prompts.h"

#include <QCursor>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QUrl>

#include "app/ui/models/qt_text.h"

namespace tolvane::ui {

namespace {

// A box or dialog shown while a command shows the hourglass gets the
// normal pointer for as long as it is up.
class NormalPointer {
 public:
  NormalPointer() : active_(QGuiApplication::overrideCursor() != nullptr) {
    if (active_) QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
  }
  ~NormalPointer() {
    if (active_) QGuiApplication::restoreOverrideCursor();
  }
  NormalPointer(const NormalPointer&) = delete;
  NormalPointer& operator=(const NormalPointer&) = delete;

 private:
  bool active_;
};

QString chooseFile(QWidget* parent, const FileChoice& choice, QFileDialog::AcceptMode mode) {
  const NormalPointer pointer;
  QFileDialog dialog(parent, choice.title, choice.folder, nameFilter(choice.filter));
  // The classic dialog on every desktop.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(mode);
  if (mode == QFileDialog::AcceptOpen) {
    dialog.setFileMode(QFileDialog::ExistingFile);
  } else {
    dialog.setFileMode(QFileDialog::AnyFile);
    // The commands ask their own question before they replace a file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
  }
  dialog.setDefaultSuffix(defaultSuffix(choice.defaultExtension));
  if (!choice.fileName.isEmpty()) dialog.selectFile(choice.fileName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

}  // namespace

QString nameFilter(const QString& filter) { return filter.section(QLatin1Char('|'), 0, 0); }

QString defaultSuffix(const QString& defaultExtension) {
  QString suffix = defaultExtension;
  if (suffix.startsWith(QLatin1Char('*'))) suffix.remove(0, 1);
  if (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
  return suffix;
}

void MessageBoxPrompts::showError(const QString& text) {
  const NormalPointer pointer;
  QMessageBox::critical(parent_, QStringLiteral("Error"), shownMessage(text), QMessageBox::Ok);
}

void MessageBoxPrompts::showWarning(const QString& text) {
  const NormalPointer pointer;
  QMessageBox::warning(parent_, QStringLiteral("Warning"), shownMessage(text), QMessageBox::Ok);
}

bool MessageBoxPrompts::confirm(const QString& question) {
  const NormalPointer pointer;
  return QMessageBox::question(parent_, QStringLiteral("Confirm"), question, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::Yes) == QMessageBox::Yes;
}

bool MessageBoxPrompts::confirmOkCancel(const QString& notice) {
  const NormalPointer pointer;
  return QMessageBox::information(parent_, QStringLiteral("Information"), notice,
                                  QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) == QMessageBox::Ok;
}

bool MessageBoxPrompts::askOkCancel(const QString& question) {
  const NormalPointer pointer;
  return QMessageBox::question(parent_, QStringLiteral("Confirm"), question, QMessageBox::Ok | QMessageBox::Cancel,
                               QMessageBox::Ok) == QMessageBox::Ok;
}

QString MessageBoxPrompts::chooseFileToOpen(const FileChoice& choice) {
  return chooseFile(parent_, choice, QFileDialog::AcceptOpen);
}

QString MessageBoxPrompts::chooseFileToSave(const FileChoice& choice) {
  return chooseFile(parent_, choice, QFileDialog::AcceptSave);
}

int MessageBoxPrompts::runDialog(QDialog& dialog) {
  const NormalPointer pointer;
  return dialog.exec();
}

void MessageBoxPrompts::showAbout(const QString& title, const QString& text) {
  const NormalPointer pointer;
  QMessageBox::about(parent_, title, text);
}

void MessageBoxPrompts::openDocument(const QString& file) { QDesktopServices::openUrl(QUrl::fromLocalFile(file)); }

}  // namespace tolvane::ui
