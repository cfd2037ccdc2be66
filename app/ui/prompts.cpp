/*
 * Shows the window's message boxes, file choosers and dialogs over one parent window. Each of them
 * is shown inside a NormalPointer, which swaps a busy pointer for the arrow until the call
 * returns. Both file choosers go through makeFileDialog, which builds the classic dialog with wide
 * detail columns, and come back with an empty text on Cancel. nameFilter and defaultSuffix turn
 * the filter texts of a FileChoice into what QFileDialog takes.
 */
#include "app/ui/prompts.h"

#include <QCursor>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QListView>
#include <QMessageBox>
#include <QStyle>
#include <QTreeView>
#include <QUrl>

#include "app/ui/appearance/screen_density.h"
#include "app/ui/models/qt_text.h"

namespace tolvane::ui {

namespace {

// A box or dialog shown while a command shows the hourglass gets the
// normal pointer for as long as it is up.
class NormalPointer {
 public:
  // Override cursors form a stack: the arrow is pushed only over an existing override, so the
  // destructor pops only what this object pushed and leaves the busy pointer as it was.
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

// The chooser's size at 96 pixels per inch: room for long names beside
// their sizes, types and dates.
constexpr int kFileDialogWidth = 760;
constexpr int kFileDialogHeight = 460;

// The details list: the name takes the room the other columns leave, and
// they are as wide as their texts, so that "20.00 KiB" and "SQLite3
// database" read whole.
void showWholeFileDetails(QFileDialog& dialog) {
  dialog.setViewMode(QFileDialog::Detail);
  // The dialog's child widgets are found by their object names; when one is not found, its part
  // keeps Qt's own layout.
  if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView& header = *details->header();
    header.setStretchLastSection(false);
    header.setSectionResizeMode(QHeaderView::ResizeToContents);
    header.setSectionResizeMode(0, QHeaderView::Stretch);
  }
  // The places beside it read whole too ("Computer").
  if (auto* places = dialog.findChild<QListView*>(QStringLiteral("sidebar"))) {
    const QAbstractItemView& view = *places;
    // Widest entry, plus both frame edges, plus room for a vertical scroll bar, so that the names
    // stay whole even when one shows.
    places->setMinimumWidth(view.sizeHintForColumn(0) + 2 * places->frameWidth() +
                            places->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  }
  // Takes the larger of the size hint and the scaled minimum in each dimension; with no scaling, a
  // hint of 800x400 gives 800x460.
  dialog.resize(dialog.sizeHint().expandedTo(QSize(ScaleForDpi(kFileDialogWidth), ScaleForDpi(kFileDialogHeight))));
}

QString chooseFile(QWidget* parent, const FileChoice& choice, QFileDialog::AcceptMode mode) {
  const NormalPointer pointer;
  const std::unique_ptr<QFileDialog> dialog = makeFileDialog(parent, choice, mode);
  // Also treats an accepted dialog that selected nothing as a cancel.
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
  return dialog->selectedFiles().constFirst();
}

}  // namespace

std::unique_ptr<QFileDialog> makeFileDialog(QWidget* parent, const FileChoice& choice, QFileDialog::AcceptMode mode) {
  auto dialog = std::make_unique<QFileDialog>(parent, choice.title, choice.folder, nameFilter(choice.filter));
  // The classic dialog on every desktop.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setAcceptMode(mode);
  // Open mode accepts only a file that exists; save mode accepts any name.
  if (mode == QFileDialog::AcceptOpen) {
    dialog->setFileMode(QFileDialog::ExistingFile);
  } else {
    dialog->setFileMode(QFileDialog::AnyFile);
    // The commands ask their own question before they replace a file.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
  }
  // With "*.tvd", the name "data" comes back as "data.tvd".
  dialog->setDefaultSuffix(defaultSuffix(choice.defaultExtension));
  if (!choice.fileName.isEmpty()) dialog->selectFile(choice.fileName);
  showWholeFileDetails(*dialog);
  return dialog;
}

// "Tolvane Database Files (*.tvd)|*.tvd" gives "Tolvane Database Files (*.tvd)"; a text without
// "|" comes back whole.
QString nameFilter(const QString& filter) { return filter.section(QLatin1Char('|'), 0, 0); }

QString defaultSuffix(const QString& defaultExtension) {
  // Strips one leading "*" and then one leading ".": both "*.tvd" and ".tvd" give "tvd".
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
  // Yes is the default button, so Return answers Yes.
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
