#pragma once
// The window's questions and messages to the user. The commands ask
// through this interface, so that tests can answer in place of a user and
// see the exact texts; the program answers with modal message boxes.
#include <exception>
#include <utility>

#include <QString>

class QWidget;

namespace tolvane::ui {

class Prompts {
 public:
  virtual ~Prompts() = default;
  // An error message with one OK button.
  virtual void showError(const QString& text) = 0;
  // A question with Yes and No; true for Yes.
  virtual bool confirm(const QString& question) = 0;
  // A notice with OK and Cancel; true for OK. Answered as confirm() unless
  // a prompter shows it otherwise.
  virtual bool confirmOkCancel(const QString& notice) { return confirm(notice); }
};

// Modal message boxes over a parent window.
class MessageBoxPrompts final : public Prompts {
 public:
  explicit MessageBoxPrompts(QWidget* parent) : parent_(parent) {}
  void showError(const QString& text) override;
  bool confirm(const QString& question) override;
  bool confirmOkCancel(const QString& notice) override;

 private:
  QWidget* parent_;
};

// Runs a change and shows the error it raises; false when it raised one.
template <typename Change>
bool showingErrors(Prompts& prompts, Change&& change) {
  try {
    std::forward<Change>(change)();
    return true;
  } catch (const std::exception& error) {
    prompts.showError(QString::fromUtf8(error.what()));
    return false;
  }
}

}  // namespace tolvane::ui
