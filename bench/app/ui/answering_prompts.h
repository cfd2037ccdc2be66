#pragma once
// The message boxes and dialogs of the window benchmarks: every question is
// answered yes, every dialog runs as it is, nothing waits for a person.
#include <QDialog>
#include <QString>

#include "app/ui/prompts.h"

namespace tolvane::bench {

class AnsweringPrompts : public ui::Prompts {
 public:
  void showError(const QString&) override { ++errors; }
  void showWarning(const QString&) override {}
  bool confirm(const QString&) override { return true; }
  bool confirmOkCancel(const QString&) override { return true; }
  bool askOkCancel(const QString&) override { return true; }
  QString chooseFileToOpen(const ui::FileChoice&) override { return {}; }
  QString chooseFileToSave(const ui::FileChoice&) override { return {}; }
  int runDialog(QDialog& dialog) override { return dialog.exec(); }
  void showAbout(const QString&, const QString&) override {}
  void openDocument(const QString&) override {}

  int errors = 0;
};

}  // namespace tolvane::bench
