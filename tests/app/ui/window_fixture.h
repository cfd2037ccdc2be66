#pragma once
// A main window over a session of its own, with the catalogue library's
// built-in sets, a settings file in a fresh folder and scripted answers in
// place of a user.
#include <deque>
#include <filesystem>
#include <memory>
#include <vector>

#include <QString>
#include <gtest/gtest.h>

#include "app/model/catalogue_library.h"
#include "app/model/design_session.h"
#include "app/ui/main_form.h"
#include "app/ui/prompts.h"
#include "tests/app/model/temp_folder.h"
#include "tests/app/ui/screenshots.h"

namespace tolvane::testing {

// Records what the window says and answers its questions from a script
// (No when the script has run out).
class ScriptedPrompts final : public ui::Prompts {
 public:
  std::vector<QString> errors;
  std::vector<QString> questions;
  std::deque<bool> answers;

  void showError(const QString& text) override { errors.push_back(text); }
  bool confirm(const QString& question) override {
    questions.push_back(question);
    if (answers.empty()) return false;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session = std::make_unique<DesignSession>(tavroxRegistersLibrary(), folder / "Tolvane.INI");
    window = std::make_unique<ui::TMainForm>(*session);
    window->setPrompts(&prompts);
    window->resize(1100, 760);
  }
  void TearDown() override {
    window.reset();
    session.reset();
  }

  Ui::TMainForm& form() { return window->form(); }

  TempFolder folder;
  std::unique_ptr<DesignSession> session;
  std::unique_ptr<ui::TMainForm> window;
  ScriptedPrompts prompts;
};

}  // namespace tolvane::testing
