// Return and keypad Enter in the dialogs of the window, on the keyboard
// alone: on a focused button they press that button (Cancel stores nothing,
// Find finds, Delete Register deletes, OK stores); from a field, a grid or a
// tree they press the dialog's default button. The button they would press
// looks like the default while the control has the focus, and no button
// does where they press none. In the main window, which has no default
// button, they press the focused button and nothing from elsewhere. Each
// control is reached with Tab, as a user reaches it, and each case looks
// at what the design file or the settings file holds afterwards, not only
// at how the dialog closed.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeView>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/model/design/design_database.h"
#include "app/model/session/design_session.h"
#include "app/ui/edit_firmware_version_form.h"
#include "app/ui/edit_group_form.h"
#include "app/ui/edit_map_name_form.h"
#include "app/ui/editor_base_form.h"
#include "app/ui/models/catalogue_tree_model.h"
#include "app/ui/models/registers_model.h"
#include "app/ui/options_form.h"
#include "tests/app/ui/screenshots.h"
#include "tests/app/ui/user_input.h"
#include "tests/app/ui/window_fixture.h"
#include "tests/support/temp_folder.h"
#include "ui_edit_group_form.h"
#include "ui_main_form.h"
#include "ui_options_form.h"

namespace tolvane {
namespace {

using ui::TDlgEditorBaseForm;

// The two keys that accept: Return, and Enter on the keypad.
struct AcceptKey {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
};
constexpr AcceptKey kAcceptKeys[] = {{"Return", Qt::Key_Return, Qt::NoModifier},
                                     {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier}};

QString focusName() {
  const QWidget* focused = QApplication::focusWidget();
  return focused != nullptr ? focused->objectName() : QStringLiteral("<none>");
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
  QWidget* focused = QApplication::focusWidget();
  if (focused == nullptr) {
    ADD_FAILURE() << "no focus";
    return;
  }
  QTest::keyClick(focused, key, modifiers);
}

// Tab from where the focus is until the control has it; false when it is
// not met within a few rounds of the dialog.
bool tabTo(const QString& control) {
  for (int presses = 0; focusName() != control && presses < 400; ++presses) press(Qt::Key_Tab);
  return focusName() == control;
}

// Waits until the dialog is the active window with the focus inside it,
// asking for it again meanwhile: the menu that ran the command may hand
// the activation back to the main window after the dialog showed.
bool takesTheFocus(QWidget& dialog) {
  const auto focusedInside = [&] {
    const QWidget* focused = QApplication::focusWidget();
    if (dialog.isActiveWindow() && focused != nullptr && focused->window() == &dialog) return true;
    dialog.activateWindow();
    return false;
  };
  if (!QTest::qWaitFor(focusedInside)) return false;
  // Once more after what was pending has run.
  testing::settle();
  return QTest::qWaitFor(focusedInside);
}

// The dialog's push buttons that look like its default button now.
QStringList lookingDefault(const QWidget& dialog) {
  QStringList names;
  for (const QPushButton* button : dialog.findChildren<QPushButton*>()) {
    if (button->window() == &dialog && button->isVisible() && button->isDefault()) names << button->objectName();
  }
  return names;
}

// What the design file holds: every byte, and the settings rows the small
// dialogs change.
struct StoredDesign {
  std::vector<std::uint8_t> image;
  std::string mapName;
  std::string model;
  std::string firmware;
  std::vector<std::string> tags;
};

StoredDesign storedDesign(const std::filesystem::path& file) {
  DesignDatabase reader;
  reader.open(file);
  StoredDesign stored;
  stored.image = reader.image();
  stored.mapName = reader.setting("MapName").value_or("");
  stored.model = reader.setting("Model").value_or("");
  stored.firmware = reader.setting("Firmware").value_or("");
  for (const RegisterRow& row : reader.allRegisters()) stored.tags.push_back(row.tagIdStr);
  return stored;
}

// One control of a dialog and what Return or Enter on it must do.
enum class Outcome {
  Stores,     // the dialog closes and the edit is stored
  Cancels,    // the dialog closes and nothing is stored
  StaysOpen,  // the control's own action; nothing is stored yet
};

template <typename Dialog>
struct ControlCase {
  const char* control;       // reached with Tab
  const char* looksDefault;  // the push button drawn as the default meanwhile; "" for none
  Outcome outcome;
  // Done before the Tabs, after the dialog's edit.
  std::function<void(Dialog&)> before = {};
  // What the key did, looked at while the dialog is still open.
  std::function<void(Dialog&)> effect = {};
};

class ReturnKeyTest : public testing::WindowTest {
 protected:
  // Runs start(), which shows a dialog modally. Once the dialog shows and
  // has the focus: edit() (the user's edit, the same in every case), the
  // case's own step, Tab to its control, and the key. A dialog the key
  // left open is closed with a click on Cancel after the case's effect is
  // looked at. Returns whether the key closed the dialog.
  template <typename Dialog>
  bool pressOn(const std::function<void()>& start, const std::function<void(Dialog&)>& edit,
               const ControlCase<Dialog>& c, const AcceptKey& key, const QString& screenshot = {}) {
    bool shown = false;
    bool closed = false;
    testing::whenModalShows(window.get(), [&](QWidget& modal) {
      auto* dialog = dynamic_cast<Dialog*>(&modal);
      if (dialog == nullptr) {
        ADD_FAILURE() << "another window showed: " << modal.objectName().toStdString();
        modal.close();
        return;
      }
      shown = true;
      EXPECT_TRUE(takesTheFocus(*dialog));
      if (edit) edit(*dialog);
      if (c.before) c.before(*dialog);
      if (!tabTo(QLatin1String(c.control))) {
        ADD_FAILURE() << "Tab does not reach " << c.control;
      } else {
        const QStringList expected = *c.looksDefault != 0 ? QStringList{QLatin1String(c.looksDefault)} : QStringList{};
        EXPECT_EQ(lookingDefault(*dialog), expected) << "drawn as the default";
        if (!screenshot.isEmpty()) {
          EXPECT_FALSE(testing::saveScreenshot(*dialog, screenshot).isEmpty());
        }
        press(key.key, key.modifiers);
      }
      closed = !dialog->isVisible();
      if (!closed && c.effect) c.effect(*dialog);
      if (dialog->isVisible()) QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    });
    // The window's commands that ask their dialog through the prompts get
    // the dialog itself, run as the user meets it.
    prompts.dialogAnswers = {[](QDialog& dialog) { return dialog.exec(); }};
    start();
    prompts.dialogAnswers.clear();
    EXPECT_TRUE(shown);
    return closed;
  }

  // Every case with both keys; check(outcome, before) looks at the file
  // once the dialog has gone.
  template <typename Dialog>
  void pressOnEach(const std::vector<ControlCase<Dialog>>& cases, const std::function<void()>& start,
                   const std::function<void(Dialog&)>& edit,
                   const std::function<void(const ControlCase<Dialog>&, Outcome)>& check,
                   const QString& picture = {}) {
    for (const ControlCase<Dialog>& c : cases) {
      for (const AcceptKey& key : kAcceptKeys) {
        SCOPED_TRACE(std::string(c.control) + ", " + key.name);
        // A picture of the dialog with each control focused, before Return.
        const QString screenshot = !picture.isEmpty() && key.key == Qt::Key_Return
                                       ? QStringLiteral("%1-%2-focused").arg(picture, QLatin1String(c.control))
                                       : QString();
        const bool closed = pressOn(start, edit, c, key, screenshot);
        EXPECT_EQ(closed, c.outcome != Outcome::StaysOpen);
        check(c, c.outcome);
      }
    }
  }

  std::filesystem::path openDesign() {
    design = openExample();
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    return design;
  }

  std::filesystem::path design;
};

// Change Map Name: the name typed in its field, then the key on each
// control. Each case types a name of its own, so that a stored name is
// known to be the one typed then.
TEST_F(ReturnKeyTest, ChangeMapNamePressesTheFocusedButton) {
  openDesign();
  using Dialog = ui::TdlgEditMapName;
  const std::vector<ControlCase<Dialog>> cases = {
      {"edtMapName", "btnOK", Outcome::Stores},
      {"btnOK", "btnOK", Outcome::Stores},
      {"btnCancel", "btnCancel", Outcome::Cancels},
  };
  int typed = 0;
  QString name;
  StoredDesign before;
  const auto edit = [&](Dialog&) {
    before = storedDesign(design);
    name = QStringLiteral("Typed Name %1").arg(++typed);
    QTest::keyClicks(QApplication::focusWidget(), name);
  };
  pressOnEach<Dialog>(
      cases, [&] { choose(form().actEditMapName); }, edit,
      [&](const ControlCase<Dialog>&, Outcome outcome) {
        const StoredDesign after = storedDesign(design);
        if (outcome == Outcome::Stores) {
          EXPECT_EQ(after.mapName, name.toStdString());
        } else {
          EXPECT_EQ(after.image, before.image);
          EXPECT_EQ(after.mapName, before.mapName);
        }
      },
      QStringLiteral("return-key-change-map-name"));
}

// Change Target: another target chosen, then the key on each control; OK
// moves the design there, Cancel leaves it where it was.
TEST_F(ReturnKeyTest, ChangeTargetPressesTheFocusedButton) {
  openDesign();
  using Dialog = ui::TdlgEditFirmwareVersion;
  const std::vector<ControlCase<Dialog>> cases = {
      {"cbxTarget", "btnOK", Outcome::Stores},
      {"cbxFirmwareVersion", "btnOK", Outcome::Stores},
      {"btnOK", "btnOK", Outcome::Stores},
      {"btnCancel", "btnCancel", Outcome::Cancels},
  };
  StoredDesign before;
  QString target;
  const auto edit = [&](Dialog& dialog) {
    before = storedDesign(design);
    // Each case moves the design on to a target it is not at.
    target = before.model == "TavroAG1" ? QStringLiteral("TavroB-G2") : QStringLiteral("TavroA-G1");
    testing::chooseText(*dialog.findChild<QComboBox*>(QStringLiteral("cbxTarget")), target);
    ASSERT_EQ(dialog.targetText(), target);
    // The list closed; the focus goes on from its combo.
    dialog.findChild<QComboBox*>(QStringLiteral("cbxTarget"))->setFocus(Qt::MouseFocusReason);
  };
  pressOnEach<Dialog>(
      cases, [&] { choose(form().actEditFirmwareVersion); }, edit,
      [&](const ControlCase<Dialog>&, Outcome outcome) {
        const StoredDesign after = storedDesign(design);
        if (outcome == Outcome::Stores) {
          EXPECT_EQ(after.model, QString(target).remove('-').toStdString());
          EXPECT_NE(after.firmware, before.firmware);
        } else {
          EXPECT_EQ(after.image, before.image);
        }
      },
      QStringLiteral("return-key-change-target"));
}

// The register-group editor: two registers added, then the key on each
// control. The buttons of the editor act and leave it open; OK and Cancel
// close it; the search text finds, the name field keeps its name, and
// the tree and the grid accept.
TEST_F(ReturnKeyTest, TheGroupEditorPressesTheFocusedButton) {
  ASSERT_TRUE(session->create(folder / "Plant.tvd", {"3.538", "TavroCG2", "Plant"}).succeeded());
  design = folder / "Plant.tvd";
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  using Dialog = ui::TdlgEditGroup;
  const auto rows = [](Dialog& dialog) {
    std::vector<std::string> tags;
    for (int row = 0; row < dialog.registersModel().rowCount(); ++row) {
      tags.push_back(dialog.registersModel().registerAt(row)->tagIdStr);
    }
    return tags;
  };
  const std::vector<std::string> added = {"m32_FC_IN_1_Config_LowInputCutoff", "m32_FC_IN_1_Config_LowRange"};
  const auto nodeWith = [](Dialog& dialog, const char* text) {
    const auto node = dialog.treeModel().tree().find(std::nullopt, text);
    EXPECT_TRUE(node.has_value()) << text;
    return node ? dialog.treeModel().indexOf(*node) : QModelIndex();
  };
  // The user adds "Low Input Cutoff", then "Low Range", each picked with a
  // click and added with the add button; the grid's last row is focused.
  const auto edit = [&](Dialog& dialog) {
    for (const char* text : {"Low Input Cutoff", "Low Range"}) {
      testing::clickIndex(*dialog.form().dbtlRegisters, nodeWith(dialog, text));
      QTest::mouseClick(dialog.form().btnAddRegister, Qt::LeftButton);
    }
    ASSERT_EQ(rows(dialog), added);
  };
  const auto unchanged = [&](Dialog& dialog) { EXPECT_EQ(rows(dialog), added); };
  // Find goes on from the focused node to the next that matches.
  QPersistentModelIndex searchedFrom;
  const auto searchLowRange = [&](Dialog& dialog) {
    searchedFrom = dialog.form().dbtlRegisters->currentIndex();
    // The text of the last showing replaced.
    QTest::keyClick(dialog.form().edtSearch, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(dialog.form().edtSearch, QStringLiteral("Low Range"));
  };
  const auto foundLowRange = [&](Dialog& dialog) {
    const QModelIndex found = dialog.form().dbtlRegisters->currentIndex();
    EXPECT_NE(found, QModelIndex(searchedFrom));
    EXPECT_TRUE(found.data().toString().contains(QStringLiteral("Low Range"))) << found.data().toString().toStdString();
    unchanged(dialog);
  };
  const auto topNode = [](Dialog& dialog) { return dialog.treeModel().index(0, 0); };
  const std::vector<ControlCase<Dialog>> cases = {
      {"edtSearch", "", Outcome::StaysOpen, searchLowRange, foundLowRange},
      {"btnFind", "btnFind", Outcome::StaysOpen, searchLowRange, foundLowRange},
      {"btnExpandAll", "btnExpandAll", Outcome::StaysOpen,
       [&](Dialog& dialog) { QTest::mouseClick(dialog.form().btnCollapseAll, Qt::LeftButton); },
       [&](Dialog& dialog) { EXPECT_TRUE(dialog.form().dbtlRegisters->isExpanded(topNode(dialog))); }},
      {"btnCollapseAll", "btnCollapseAll", Outcome::StaysOpen, {},
       [&](Dialog& dialog) {
         EXPECT_FALSE(dialog.form().dbtlRegisters->isExpanded(topNode(dialog)));
         unchanged(dialog);
       }},
      {"dbtlRegisters", "btnOK", Outcome::Stores},
      {"btnAddRegister", "", Outcome::StaysOpen, {},
       [&](Dialog& dialog) {
         // "Low Range" is still picked in the tree: added once more.
         EXPECT_EQ(rows(dialog), (std::vector<std::string>{added[0], added[1], added[1]}));
       }},
      {"grdTVRegisters", "btnOK", Outcome::Stores},
      {"btnDefaultUnits", "", Outcome::StaysOpen, {},
       [&](Dialog& dialog) {
         // It asks first; the answer No keeps the units.
         EXPECT_EQ(prompts.questions.size(), 1u);
         unchanged(dialog);
       }},
      {"btnMoveRegisterUp", "", Outcome::StaysOpen, {},
       [&](Dialog& dialog) { EXPECT_EQ(rows(dialog), (std::vector<std::string>{added[1], added[0]})); }},
      {"btnDeleteRegister", "", Outcome::StaysOpen, [&](Dialog&) { prompts.answers = {true}; },
       [&](Dialog& dialog) {
         EXPECT_EQ(prompts.questions.size(), 1u);
         EXPECT_EQ(rows(dialog), std::vector<std::string>{added[0]});
       }},
      {"btnMoveRegisterDown", "", Outcome::StaysOpen,
       [&](Dialog& dialog) { testing::clickRow(*dialog.form().grdTVRegisters, 0); },
       [&](Dialog& dialog) { EXPECT_EQ(rows(dialog), (std::vector<std::string>{added[1], added[0]})); }},
      {"dbedtFWFirmwareRegisterName", "", Outcome::StaysOpen,
       [&](Dialog& dialog) { QTest::keyClicks(dialog.form().dbedtFWFirmwareRegisterName, QStringLiteral("Renamed")); },
       [&](Dialog& dialog) {
         EXPECT_EQ(dialog.registersModel().registerAt(1)->fwRegisterName.value_or(""), "Renamed");
       }},
      {"btnOK", "btnOK", Outcome::Stores},
      {"btnCancel", "btnCancel", Outcome::Cancels},
  };
  StoredDesign before;
  pressOnEach<Dialog>(
      cases,
      [&] {
        // Each case on an empty group of its own, the last in the file.
        clickGroup(session->addGroup());
        choose(form().actEditGroup);
      },
      [&](Dialog& dialog) {
        before = storedDesign(design);
        prompts.questions.clear();
        prompts.answers.clear();
        edit(dialog);
      },
      [&](const ControlCase<Dialog>&, Outcome outcome) {
        const StoredDesign after = storedDesign(design);
        if (outcome == Outcome::Stores) {
          // Each accepted edit adds the two registers to what was stored.
          std::vector<std::string> expected = before.tags;
          expected.insert(expected.end(), added.begin(), added.end());
          EXPECT_EQ(after.tags, expected);
        } else {
          EXPECT_EQ(after.image, before.image);
        }
      },
      QStringLiteral("return-key-group-editor"));
}

// General Options, where Cancel is the default button until the user
// changes something and OK after: a focused button is pressed whichever
// is the default, a field presses the default.
TEST_F(ReturnKeyTest, GeneralOptionsPressesTheFocusedButton) {
  openDesign();
  using Dialog = ui::TdlgOptionsForm;
  Dialog options(*session, window.get());
  int foldersAsked = 0;
  options.setFolderChooser([&](QWidget*, const QString&) {
    ++foldersAsked;
    return QString();
  });
  const std::filesystem::path settings = folder / "Tolvane.INI";
  const auto settingsText = [&] {
    return std::filesystem::exists(settings) ? testing::readBytes(settings) : std::string();
  };
  // The change: "Make Manual Viewable in Web Interface" turned over with Space.
  const auto change = [](Dialog& dialog) {
    dialog.form().ckbxSaveManual->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Space);
    ASSERT_TRUE(dialog.okButton()->isEnabled());
  };
  // The units column of the categories grid, as shown.
  const auto unitsShown = [](Dialog& dialog) {
    QStringList texts;
    const QAbstractItemModel& units = *dialog.form().grdKtavCategories->model();
    for (int row = 0; row < units.rowCount(); ++row) texts << units.index(row, 1).data().toString();
    return texts;
  };
  QStringList unitsBefore;
  const auto keepUnits = [&](Dialog& dialog) { unitsBefore = unitsShown(dialog); };
  // SI units replace US customary ones the user chose first with a click
  // (the focus is then on SI, and the user tabs on).
  const auto usFirst = [&](Dialog& dialog) {
    QTest::mouseClick(dialog.form().btnKtavDefaultImperial, Qt::LeftButton);
    press(Qt::Key_Tab);
    keepUnits(dialog);
  };
  const auto unitsFilled = [&](Dialog& dialog) {
    EXPECT_NE(unitsShown(dialog), unitsBefore);
    EXPECT_TRUE(dialog.okButton()->isEnabled());
  };
  const auto asked = [&](Dialog&) { EXPECT_EQ(foldersAsked, 1); };
  const std::vector<ControlCase<Dialog>> cases = {
      // Nothing changed: Cancel is the default.
      {"bedtDataDir", "btnCancel", Outcome::Cancels},
      {"btnCancel", "btnCancel", Outcome::Cancels},
      {"btnKtavDefaultMetric", "btnKtavDefaultMetric", Outcome::StaysOpen, usFirst, unitsFilled},
      {"btnKtavDefaultImperial", "btnKtavDefaultImperial", Outcome::StaysOpen, keepUnits, unitsFilled},
      {"bedtDataDirButton", "", Outcome::StaysOpen, {}, asked},
      {"bedtMapDirButton", "", Outcome::StaysOpen, {}, asked},
      // Changed: OK is the default.
      {"ckbxSaveManual", "btnOK", Outcome::Stores, change},
      {"bedtMapDir", "btnOK", Outcome::Stores, change},
      {"btnOK", "btnOK", Outcome::Stores, change},
      {"btnCancel", "btnCancel", Outcome::Cancels, change},
  };
  std::string before;
  pressOnEach<Dialog>(
      cases, [&] { ui::runGeneralOptions(options, *session); },
      [&](Dialog&) {
        before = settingsText();
        foldersAsked = 0;
      },
      [&](const ControlCase<Dialog>&, Outcome outcome) {
        if (outcome == Outcome::Stores) {
          EXPECT_NE(settingsText(), before);
          EXPECT_NE(settingsText().find("IncludeManual"), std::string::npos);
        } else {
          EXPECT_EQ(settingsText(), before);
        }
      },
      QStringLiteral("return-key-general-options"));
}

// The main window, which has no default button: Return and keypad Enter on
// a focused button press it, on a field or a grid they press nothing. Each
// control is reached with Tab from the groups grid.
class MainWindowReturnKey : public testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    design = openExample();
  }

  // The window active with the focus in the first group's row, as after
  // the user's click there.
  void startInTheGroups() {
    ASSERT_TRUE(testing::activateAndWait(*window));
    testing::clickRow(*form().grdTVBlocks, 0);
    ASSERT_EQ(focusName(), QStringLiteral("grdTVBlocks"));
  }

  int groups() { return window->groupsModel().rowCount(); }

  std::filesystem::path design;
};

struct MainButtonCase {
  const char* control;  // reached with Tab
  // Done before the Tabs.
  std::function<void()> before;
  // What the key did.
  std::function<void()> effect;
};

TEST_F(MainWindowReturnKey, ReturnPressesTheFocusedButton) {
  int groupsBefore = 0;
  std::size_t dialogsBefore = 0;
  std::size_t choicesBefore = 0;
  bool editorShown = false;
  std::filesystem::path output;
  int outputs = 0;
  const auto outputNamed = [&](const char* name) {
    output = folder / (std::to_string(++outputs) + name);
    prompts.files = {testing::qtPath(output)};
  };
  const std::vector<MainButtonCase> cases = {
      {"btnAddBlock", [&] { groupsBefore = groups(); }, [&] { EXPECT_EQ(groups(), groupsBefore + 1); }},
      {"btnDeleteBlock",
       [&] {
         groupsBefore = groups();
         prompts.answers = {true};
       },
       [&] { EXPECT_EQ(groups(), groupsBefore - 1); }},
      {"btnLoadFile",
       [&] {
         editorShown = false;
         testing::whenModalShows(window.get(), [&](QWidget& modal) {
           auto* editor = qobject_cast<ui::TdlgEditGroup*>(&modal);
           ASSERT_NE(editor, nullptr) << modal.objectName().toStdString();
           editorShown = true;
           QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
         });
       },
       [&] { EXPECT_TRUE(editorShown) << "no register editor"; }},
      {"btnGenerateManual", [&] { outputNamed("-manual.html"); },
       [&] {
         EXPECT_TRUE(std::filesystem::exists(output));
         EXPECT_EQ(prompts.documents.size(), 1u);
       }},
      // The groups the cases above added have no registers: the map is
      // asked for, and refused in words.
      {"btnGenerate", [&] { choicesBefore = prompts.fileChoices.size(); },
       [&] {
         ASSERT_EQ(prompts.fileChoices.size(), choicesBefore + 1) << "no map asked for";
         EXPECT_EQ(prompts.fileChoices.back().title, QStringLiteral("Save Generated Map As"));
       }},
      {"btnUpgradeVersion", [&] { dialogsBefore = prompts.dialogs.size(); },
       [&] { EXPECT_EQ(prompts.dialogs.size(), dialogsBefore + 1) << "no Change Target dialog"; }},
      {"btnExit", {}, [&] { EXPECT_FALSE(window->isVisible()) << "the window stayed open"; }},
  };
  for (const MainButtonCase& c : cases) {
    for (const AcceptKey& key : kAcceptKeys) {
      SCOPED_TRACE(std::string(c.control) + ", " + key.name);
      startInTheGroups();
      prompts.questions.clear();
      prompts.documents.clear();
      if (c.before) c.before();
      ASSERT_TRUE(tabTo(QLatin1String(c.control))) << "Tab does not reach " << c.control;
      // A picture with each button focused, before Return, named after the
      // screen's size in logical pixels: the screen runs share a folder.
      if (key.key == Qt::Key_Return) {
        const QSize screen = window->screen()->geometry().size();
        const QString name = QStringLiteral("return-key-main-window-%1x%2-%3-focused")
                                 .arg(screen.width())
                                 .arg(screen.height())
                                 .arg(QLatin1String(c.control));
        EXPECT_FALSE(testing::saveScreenshot(*window, name).isEmpty());
      }
      press(key.key, key.modifiers);
      c.effect();
    }
  }
}

TEST_F(MainWindowReturnKey, ReturnOnAFieldOrAGridPressesNothing) {
  for (const char* control : {"grdTVBlocks", "medtStartingAddress", "dbedtRegisterName", "grdTVRegisters"}) {
    for (const AcceptKey& key : kAcceptKeys) {
      SCOPED_TRACE(std::string(control) + ", " + key.name);
      startInTheGroups();
      const StoredDesign before = storedDesign(design);
      const int groupsBefore = groups();
      ASSERT_TRUE(tabTo(QLatin1String(control))) << "Tab does not reach " << control;
      press(key.key, key.modifiers);
      EXPECT_EQ(focusName(), QLatin1String(control));
      EXPECT_EQ(groups(), groupsBefore);
      EXPECT_TRUE(window->isVisible());
      EXPECT_TRUE(prompts.silent());
      EXPECT_TRUE(prompts.dialogs.empty());
      EXPECT_TRUE(prompts.fileChoices.empty());
      EXPECT_EQ(storedDesign(design).image, before.image);
    }
  }
}

}  // namespace
}  // namespace tolvane
