#pragma once
// The window's exchanges with the user: messages, questions, file choosers,
// the small dialogs and the documents it opens for the user. The commands
// go through this interface, so that tests can answer in place of a user
// and see the exact texts; the program answers with modal message boxes,
// classic (non-native) file dialogs and the desktop's viewer.
#include <exception>
#include <memory>
#include <utility>

#include <QFileDialog>
#include <QString>

#include "app/model/design/design_failure.h"

class QDialog;
class QWidget;

namespace tolvane::ui {

// A file to choose: the dialog's title, the folder it starts in, the name
// it suggests, its filter ("Tolvane Database Files (*.tvd)|*.tvd") and its
// default extension ("*.tvd").
struct FileChoice {
  QString title;
  QString folder;
  QString fileName;
  QString filter;
  QString defaultExtension;
};

// The classic (non-native) file dialog the choosers show, ready to run:
// sized, and with columns wide enough for whole names, sizes and types.
[[nodiscard]] std::unique_ptr<QFileDialog> makeFileDialog(QWidget* parent, const FileChoice& choice,
                                                          QFileDialog::AcceptMode mode);

class Prompts {
 public:
  virtual ~Prompts() = default;
  // An error message with one OK button.
  virtual void showError(const QString& text) = 0;
  // A warning with one OK button.
  virtual void showWarning(const QString& text) = 0;
  // A question with Yes and No; true for Yes.
  virtual bool confirm(const QString& question) = 0;
  // A notice with OK and Cancel; true for OK.
  virtual bool confirmOkCancel(const QString& notice) = 0;
  // A question with OK and Cancel, such as whether to delete; true for OK.
  virtual bool askOkCancel(const QString& question) = 0;
  // An existing file to open, or an empty text when cancelled.
  virtual QString chooseFileToOpen(const FileChoice& choice) = 0;
  // A file to save to (the default extension added to a name without
  // one), or an empty text when cancelled. The command itself asks before
  // an existing file is replaced.
  virtual QString chooseFileToSave(const FileChoice& choice) = 0;
  // Shows a modal dialog of the window; returns its result.
  virtual int runDialog(QDialog& dialog) = 0;
  // The about box.
  virtual void showAbout(const QString& title, const QString& text) = 0;
  // Opens a file with the desktop's program for it.
  virtual void openDocument(const QString& file) = 0;
};

// Modal message boxes and dialogs over a parent window.
class MessageBoxPrompts final : public Prompts {
 public:
  explicit MessageBoxPrompts(QWidget* parent) : parent_(parent) {}
  void showError(const QString& text) override;
  void showWarning(const QString& text) override;
  bool confirm(const QString& question) override;
  bool confirmOkCancel(const QString& notice) override;
  bool askOkCancel(const QString& question) override;
  QString chooseFileToOpen(const FileChoice& choice) override;
  QString chooseFileToSave(const FileChoice& choice) override;
  int runDialog(QDialog& dialog) override;
  void showAbout(const QString& title, const QString& text) override;
  void openDocument(const QString& file) override;

 private:
  QWidget* parent_;
};

// Where a window's questions and messages go: message boxes over the window
// unless a replacement is set (which the window does not own).
class ReplaceablePrompts {
 public:
  explicit ReplaceablePrompts(QWidget* window) : messageBoxes_(window) {}
  ReplaceablePrompts(const ReplaceablePrompts&) = delete;
  ReplaceablePrompts& operator=(const ReplaceablePrompts&) = delete;

  // A null replacement brings the message boxes back.
  void replace(Prompts* replacement) noexcept { current_ = replacement != nullptr ? replacement : &messageBoxes_; }
  [[nodiscard]] Prompts& operator*() const noexcept { return *current_; }
  [[nodiscard]] Prompts* operator->() const noexcept { return current_; }
  [[nodiscard]] Prompts* get() const noexcept { return current_; }

 private:
  MessageBoxPrompts messageBoxes_;
  Prompts* current_ = &messageBoxes_;
};

// The name filter of a file dialog from a filter of the form
// "Description (*.ext)|*.ext": the part before the first "|".
[[nodiscard]] QString nameFilter(const QString& filter);
// The default suffix from a default extension of the form "*.ext".
[[nodiscard]] QString defaultSuffix(const QString& defaultExtension);

// Runs a change and shows the error it raises, in the user's words (never
// SQLite's own: those of a change that was not made, unless others are
// given); false when it raised one.
template <typename Change>
bool showingErrors(Prompts& prompts, Change&& change, const FailureTexts& texts = kChangeFailureTexts) {
  try {
    std::forward<Change>(change)();
    return true;
  } catch (const std::exception& error) {
    prompts.showError(QString::fromStdString(failureMessage(error, texts)));
    return false;
  }
}

}  // namespace tolvane::ui
