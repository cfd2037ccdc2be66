#pragma once
// The writers' messages in the window: error and warning boxes through the
// window's prompts. The writers report after their walk, once the progress
// form has gone, so every box can be answered.
#include "app/outputs/reporter.h"
#include "app/ui/models/qt_text.h"
#include "app/ui/prompts.h"

namespace tolvane::ui {

class WindowReporter final : public Reporter {
 public:
  explicit WindowReporter(Prompts& prompts) : prompts_(prompts) {}
  void error(std::string_view message) override { prompts_.showError(shownMessage(message)); }
  void warning(std::string_view message) override { prompts_.showWarning(shownMessage(message)); }

 private:
  Prompts& prompts_;
};

}  // namespace tolvane::ui
