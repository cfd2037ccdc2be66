#pragma once
// A main window over a session of its own, with the catalogue library's
// built-in sets, a settings file in a fresh folder, a fresh home folder and
// scripted answers in place of a user.
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QDialog>
#include <QString>
#include <gtest/gtest.h>

#include "app/model/catalogue/catalogue_library.h"
#include "app/model/session/design_session.h"
#include "app/ui/main_form.h"
#include "app/ui/models/groups_model.h"
#include "ui_main_form.h"
#include "app/ui/prompts.h"
#include "examples/example_design.h"
#include "tests/app/ui/screenshots.h"
#include "tests/app/ui/user_input.h"
#include "tests/support/temp_folder.h"
#include "tests/support/temporary_home.h"

namespace tolvane::testing {

// Records what the window says and shows, and answers in place of a
// user from scripts: questions from `answers` (No or Cancel when it has run
// out), file choosers from `files` (cancelled when it has run out or the
// answer is empty), dialogs from `dialogAnswers` (each may fill the dialog
// and gives its result; Cancel when it has run out).
class ScriptedPrompts final : public ui::Prompts {
 public:
  using DialogAnswer = std::function<int(QDialog&)>;

  std::vector<QString> errors;
  std::vector<QString> warnings;
  std::vector<QString> questions;
  std::deque<bool> answers;
  std::vector<ui::FileChoice> fileChoices;
  std::deque<QString> files;
  std::vector<QString> dialogs;  // object names, in the order shown
  std::deque<DialogAnswer> dialogAnswers;
  std::vector<QString> documents;
  std::vector<std::pair<QString, QString>> abouts;
  // What the user does while the next error message is up (a real box
  // lets the window's events through meanwhile).
  std::function<void()> whileErrorShows;

  void showError(const QString& text) override {
    errors.push_back(text);
    if (whileErrorShows) std::exchange(whileErrorShows, {})();
  }
  void showWarning(const QString& text) override { warnings.push_back(text); }
  bool confirm(const QString& question) override { return answer(question); }
  bool confirmOkCancel(const QString& notice) override { return answer(notice); }
  bool askOkCancel(const QString& question) override { return answer(question); }
  QString chooseFileToOpen(const ui::FileChoice& choice) override { return file(choice); }
  QString chooseFileToSave(const ui::FileChoice& choice) override { return file(choice); }
  int runDialog(QDialog& dialog) override {
    dialogs.push_back(dialog.objectName());
    if (dialogAnswers.empty()) return 2;
    const DialogAnswer next = std::move(dialogAnswers.front());
    dialogAnswers.pop_front();
    return next(dialog);
  }
  void showAbout(const QString& title, const QString& text) override { abouts.emplace_back(title, text); }
  void openDocument(const QString& file) override { documents.push_back(file); }

  // Nothing was said or asked.
  [[nodiscard]] bool silent() const { return errors.empty() && warnings.empty() && questions.empty(); }

 private:
  bool answer(const QString& question) {
    questions.push_back(question);
    if (answers.empty()) return false;
    const bool given = answers.front();
    answers.pop_front();
    return given;
  }
  QString file(const ui::FileChoice& choice) {
    fileChoices.push_back(choice);
    if (files.empty()) return {};
    QString given = files.front();
    files.pop_front();
    return given;
  }
};

// A dialog answer that fills the dialog of type T and then accepts (1) or
// cancels (2) it.
// The dialog is shown while it is filled, so that the filling can work it
// with the mouse and keyboard.
template <typename T>
ScriptedPrompts::DialogAnswer answerDialog(std::function<void(T&)> fill, int result = 1) {
  return [fill = std::move(fill), result](QDialog& dialog) {
    auto* typed = dynamic_cast<T*>(&dialog);
    EXPECT_NE(typed, nullptr) << dialog.objectName().toStdString();
    dialog.show();
    if (typed != nullptr && fill) fill(*typed);
    dialog.hide();
    return result;
  };
}

// A path as the window's file choosers give it.
inline QString qtPath(const std::filesystem::path& file) { return QString::fromStdString(file.string()); }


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
  // Opens the example design (groups of both register sizes, measurements
  // with units, a text array), made in the test's folder.
  std::filesystem::path openExample() {
    const std::filesystem::path file = folder / "NorthField.tvd";
    example::createExampleDesign(file, "3.538", "TavroCG2");
    EXPECT_TRUE(window->openDesignFile(qtPath(file)));
    return file;
  }
  // Runs a command of the window through its menu entry or button, the
  // window shown first as a user has it.
  void choose(QAction* command) {
    ASSERT_NE(command, nullptr);
    if (!window->isVisible()) window->show();
    chooseCommand(*window, *command);
  }
  // Focuses a group with a click on its row in the groups grid.
  void clickGroup(std::int64_t blockId) {
    if (!window->isVisible()) window->show();
    const int row = window->groupsModel().rowOf(blockId);
    ASSERT_GE(row, 0);
    clickRow(*form().grdTVBlocks, row);
    ASSERT_EQ(window->focusedGroup(), blockId);
  }

  TempFolder folder;
  TemporaryHome home{folder / "home"};
  std::unique_ptr<DesignSession> session;
  std::unique_ptr<ui::TMainForm> window;
  ScriptedPrompts prompts;
};

}  // namespace tolvane::testing
