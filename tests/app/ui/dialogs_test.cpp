/*
 * Drives the program's small editing dialogs, file choosers and message boxes through real key
 * presses and clicks. Each modal dialog runs in exec(). A zero-delay timer queued beforehand plays
 * the user's part inside the dialog's event loop and must end by closing the dialog, or exec()
 * would not return. Dialogs built on the editor base form return 1 for OK and 2 for every cancel.
 * Both target dialogs share one interface, so a typed test covers both. The file and frame tests
 * inspect the live windows through the active modal widget and the window handle.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include "app/model/catalogue/catalogue_library.h"
#include "app/ui/edit_firmware_version_form.h"
#include "app/ui/edit_map_name_form.h"
#include "app/ui/edit_group_form.h"
#include "app/ui/editor_base_form.h"
#include "app/ui/open_map_form.h"
#include "app/ui/options_form.h"
#include "app/ui/prompts.h"
#include "tests/app/ui/qstring_printer.h"
#include "tests/app/ui/screenshots.h"
#include "tests/app/ui/user_input.h"
#include "tests/app/ui/window_fixture.h"
#include "tests/support/temp_folder.h"

namespace tolvane {
namespace {

using ui::TDlgEditorBaseForm;
using ui::TdlgEditFirmwareVersion;
using ui::TdlgEditMapName;
using ui::TdlgOpenMap;

// Collects a combo's item texts in order, for comparison with a QStringList.
QStringList items(const QComboBox& combo) {
  QStringList texts;
  for (int i = 0; i < combo.count(); ++i) texts << combo.itemText(i);
  return texts;
}

// Where the dialog sends what the user types: its focus widget.
QWidget* typingTarget(QWidget& dialog) {
  // Keys sent to the dialog itself would not reach the focused field, so tests type at this
  // widget. A missing focus is recorded as a failure, and the dialog stands in so the key still
  // lands and the run can finish.
  QWidget* target = dialog.focusWidget();
  if (target == nullptr) ADD_FAILURE() << "no focus in " << dialog.objectName().toStdString();
  return target != nullptr ? target : &dialog;
}

// Runs the dialog and, once it shows, lets answer() close it.
template <typename Answer>
int runAnswered(QDialog& dialog, Answer answer) {
  // The timer fires once exec() has started its event loop. With the dialog as context, it is
  // dropped if the dialog is destroyed first. Capturing answer by reference works because exec()
  // does not return until the dialog closes.
  QTimer::singleShot(0, &dialog, [&] { answer(); });
  return dialog.exec();
}

TEST(EditorBaseForm, OkGivesOneAndEveryWayOfCancellingGivesTwo) {
  TDlgEditorBaseForm dialog;
  // Each named part of the base form's layout must exist under its object name.
  for (QWidget* part : {static_cast<QWidget*>(dialog.findChild<QFrame*>("pnlTopFrame")),
                        static_cast<QWidget*>(dialog.findChild<QFrame*>("pnlTitle")),
                        static_cast<QWidget*>(dialog.findChild<QLabel*>("lblTitleText")),
                        static_cast<QWidget*>(dialog.findChild<QFrame*>("pnlFrame")),
                        static_cast<QWidget*>(dialog.findChild<QFrame*>("pnlDialogBottom"))}) {
    EXPECT_NE(part, nullptr);
  }
  EXPECT_EQ(dialog.findChild<QAction*>("actOK")->text(), "&OK");
  EXPECT_EQ(dialog.okButton()->text(), "&OK");
  EXPECT_EQ(dialog.cancelButton()->text(), "&Cancel");

  // Cancel, Escape and closing the window all end with 2, not QDialog::Rejected's 0, so callers
  // tell OK from any way out by 1 against 2.
  EXPECT_EQ(runAnswered(dialog, [&] { QTest::mouseClick(dialog.okButton(), Qt::LeftButton); }), 1);
  EXPECT_EQ(runAnswered(dialog, [&] { QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton); }), 2);
  EXPECT_EQ(runAnswered(dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); }), 2);
  EXPECT_EQ(runAnswered(dialog, [&] { dialog.close(); }), 2);
  // A disabled OK accepts nothing.
  dialog.okAction()->setEnabled(false);
  // Disabling the action disables the button, so the button follows the action's state.
  EXPECT_FALSE(dialog.okButton()->isEnabled());
  EXPECT_EQ(runAnswered(dialog,
                        [&] {
                          // Neither the click nor Return may accept. The Cancel click then closes
                          // the dialog so exec() returns, and the result 2 proves the first two
                          // did nothing.
                          QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
                          QTest::keyClick(typingTarget(dialog), Qt::Key_Return);
                          QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
                        }),
            2);
}

// Both dialogs that pick a target and a firmware version.
template <typename Dialog>
class TargetDialogs : public ::testing::Test {};
using TargetDialogTypes = ::testing::Types<TdlgEditFirmwareVersion, TdlgOpenMap>;
// Both types provide setTargets, targetText, firmwareText, okAction and the two named combos,
// which is all these tests use.
TYPED_TEST_SUITE(TargetDialogs, TargetDialogTypes);

TYPED_TEST(TargetDialogs, OfferTheChosenTargetsVersionsAndPreselectTheDesignsTarget) {
  TypeParam dialog;
  auto& targets = *dialog.template findChild<QComboBox*>("cbxTarget");
  auto& firmware = *dialog.template findChild<QComboBox*>("cbxFirmwareVersion");

  // targetList marks the design's model, and the dialog preselects that target's display name. The
  // versions offered belong to the selected target.
  dialog.setTargets(targetList(tavroxRegistersLibrary(), "TavroCG2"));
  EXPECT_EQ(items(targets), (QStringList{"TavroC-G2", "TavroB-G2", "TavroA-G1"}));
  EXPECT_EQ(dialog.targetText(), "TavroC-G2");
  EXPECT_EQ(items(firmware), QStringList{"3.538"});
  EXPECT_TRUE(dialog.okAction()->isEnabled());

  dialog.show();
  // Choosing the third target refills the version list and selects its first entry.
  testing::chooseItem(targets, 2);
  EXPECT_EQ(items(firmware), (QStringList{"3.041", "3.025", "3.005", "3.000", "2.004", "2.002"}));
  EXPECT_EQ(dialog.firmwareText(), "3.041");

  // A target the library does not list preselects the first.
  dialog.setTargets(targetList(tavroxRegistersLibrary(), "TavroZG9"));
  EXPECT_EQ(dialog.targetText(), "TavroC-G2");
}

TYPED_TEST(TargetDialogs, ATargetWithoutVersionsCannotBeAccepted) {
  TypeParam dialog;
  TargetList list;
  // A hand-built list whose second target has an empty version string, which the dialog turns into
  // no versions at all.
  list.choices = {{"TavroC-G2", "3.538"}, {"TavroZ-G9", ""}};
  dialog.setTargets(list);
  EXPECT_TRUE(dialog.okAction()->isEnabled());
  dialog.show();
  testing::chooseItem(*dialog.template findChild<QComboBox*>("cbxTarget"), 1);
  EXPECT_EQ(dialog.template findChild<QComboBox*>("cbxFirmwareVersion")->count(), 0);
  // With no version to pick, OK is off as both action and button, so the three presses below end
  // in a cancel.
  EXPECT_FALSE(dialog.okAction()->isEnabled());
  EXPECT_FALSE(dialog.okButton()->isEnabled());
  EXPECT_EQ(runAnswered(dialog,
                        [&] {
                          QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
                          QTest::keyClick(typingTarget(dialog), Qt::Key_Return);
                          QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
                        }),
            2);
}

TEST(SmallDialogs, CarryTheirNamesCaptionsAndDefaults) {
  TdlgEditFirmwareVersion target;
  TdlgOpenMap newDatabase;
  TdlgEditMapName mapName;
  // One row per dialog: object name, window caption, and the base form's title text, which differs
  // from the caption for the map-name dialog.
  const struct {
    QDialog* dialog;
    const char* objectName;
    const char* caption;
    const char* title;
  } cases[] = {
      {&target, "dlgEditFirmwareVersion", "Change Target", "Change Target"},
      {&newDatabase, "dlgOpenMap", "New Database", "New Database"},
      {&mapName, "dlgEditMapName", "Change Map Name", "New Map Name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.objectName);
    EXPECT_EQ(c.dialog->objectName(), c.objectName);
    EXPECT_EQ(c.dialog->windowTitle(), c.caption);
    // The static_cast relies on every dialog here deriving from TDlgEditorBaseForm.
    EXPECT_EQ(static_cast<TDlgEditorBaseForm*>(c.dialog)->titleText(), c.title);
    // Only dialogs with a map-name field are checked for it; the target dialog has none.
    if (auto* name = c.dialog->findChild<QLineEdit*>("edtMapName")) {
      EXPECT_EQ(name->text(), "User Modbus Map");
      // The map file holds 32 characters of the name.
      EXPECT_EQ(name->maxLength(), 32);
    }
  }
  EXPECT_EQ(newDatabase.mapName(), "User Modbus Map");
  EXPECT_EQ(mapName.mapName(), "User Modbus Map");
  EXPECT_NE(target.findChild<QComboBox*>("cbxTarget"), nullptr);
}

TEST(OpenMap, EnterInTheMapNameMovesOnInsteadOfAccepting) {
  TdlgOpenMap dialog;
  dialog.setTargets(targetList(tavroxRegistersLibrary(), "TavroCG2"));
  // Both values are recorded inside the answer, while the dialog is still running, and read after
  // exec() returns.
  QWidget* focusAfterEnter = nullptr;
  bool stillShown = false;
  const int result = runAnswered(dialog, [&] {
    // Typing goes where the dialog put the focus: the whole name is replaced.
    QTest::keyClicks(typingTarget(dialog), "North Field Map Of The Eastern Wells");  // 36 characters
    // Return in the name field must move focus to the target combo rather than accept.
    QTest::keyClick(typingTarget(dialog), Qt::Key_Return);
    focusAfterEnter = dialog.focusWidget();
    stillShown = dialog.isVisible();
    // The second Return, at the combo, is expected to accept. Cancel is clicked only if the dialog
    // is still up, so a failing run still ends.
    if (focusAfterEnter != nullptr) QTest::keyClick(focusAfterEnter, Qt::Key_Return);
    if (dialog.isVisible()) QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
  });
  EXPECT_TRUE(stillShown);
  EXPECT_EQ(focusAfterEnter, dialog.findChild<QComboBox*>("cbxTarget"));
  // Enter elsewhere accepts, with the name cut to its 32 characters.
  EXPECT_EQ(result, 1);
  // 36 characters were typed and the field kept 32, so the name stops at the W of "Wells".
  EXPECT_EQ(dialog.mapName(), "North Field Map Of The Eastern W");
}

TEST(EditMapName, ShowsTheNameItIsGivenAndAcceptsWithEnter) {
  TdlgEditMapName dialog;
  dialog.setMapName("Plant");
  auto& name = *dialog.findChild<QLineEdit*>("edtMapName");
  EXPECT_EQ(name.text(), "Plant");
  // The typed text replaces "Plant" entirely, because the field opens with its text selected.
  const int result = runAnswered(dialog, [&] {
    QTest::keyClicks(typingTarget(dialog), "North Field");
    QTest::keyClick(typingTarget(dialog), Qt::Key_Return);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(dialog.mapName(), "North Field");
  // Shown again, the same dialog returns 2 on Escape.
  EXPECT_EQ(runAnswered(dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); }), 2);
}

// Each of the small dialogs, shown twice: typing starts in its first field
// every time (the map name selected, so that typing replaces it), and Tab
// goes through the fields, then OK, then Cancel, as a user meets them.
TEST(SmallDialogs, StartInTheirFirstFieldAtEveryShowingAndTabToOkThenCancel) {
  TdlgEditFirmwareVersion target;
  TdlgOpenMap newDatabase;
  TdlgEditMapName mapName;
  // Targets and the name are set first, so every field has content when each dialog shows.
  target.setTargets(targetList(tavroxRegistersLibrary(), "TavroCG2"));
  newDatabase.setTargets(targetList(tavroxRegistersLibrary(), "TavroCG2"));
  mapName.setMapName("Plant");
  const struct {
    TDlgEditorBaseForm* dialog;
    QStringList fields;
  } cases[] = {
      {&target, {"cbxTarget", "cbxFirmwareVersion"}},
      {&newDatabase, {"edtMapName", "cbxTarget", "cbxFirmwareVersion"}},
      {&mapName, {"edtMapName"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dialog->objectName().toStdString());
    QStringList expectedOrder = c.fields;
    // The expected focus path is the fields, OK, Cancel, then round to the first field again, so
    // Tab wraps within the dialog.
    expectedOrder << "btnOK"
                  << "btnCancel" << c.fields.first();
    // Each dialog is shown twice, to prove focus returns to the first field at every showing, not
    // only the first.
    for (int showing = 0; showing < 2; ++showing) {
      QStringList order;
      QString selected;
      runAnswered(*c.dialog, [&] {
        QWidget* first = c.dialog->focusWidget();
        order << (first != nullptr ? first->objectName() : QString());
        if (auto* edit = qobject_cast<QLineEdit*>(first)) selected = edit->selectedText();
        // There is one Tab fewer than there are entries, because the first entry is the focus
        // before any Tab.
        for (int step = 0; step < expectedOrder.size() - 1; ++step) {
          QTest::keyClick(typingTarget(*c.dialog), Qt::Key_Tab);
          QWidget* now = c.dialog->focusWidget();
          order << (now != nullptr ? now->objectName() : QString());
        }
        // Left with the focus elsewhere than where the next showing starts.
        QTest::keyClick(typingTarget(*c.dialog), Qt::Key_Tab);
        QTest::keyClick(typingTarget(*c.dialog), Qt::Key_Escape);
      });
      EXPECT_EQ(order, expectedOrder) << "showing " << showing;
      // When the first field is the map name, its whole text must be selected so that typing
      // replaces it.
      if (c.fields.first() == "edtMapName") {
        EXPECT_EQ(selected, c.dialog->findChild<QLineEdit*>()->text());
      }
    }
  }
}

// What a file dialog showed, and the answer given to it.
struct FileDialogSeen {
  QString title;
  QString folder;
  QStringList filters;
  QString suffix;
  // True when the dialog runs with DontUseNativeDialog, that is, as Qt's own widget-based dialog.
  bool classic = false;
};

// Answers the next file dialog with a name (or cancels it for an empty one).
void answerFileDialog(FileDialogSeen& seen, const QString& name) {
  // With no context object, the lambda runs on the next event-loop pass, which the test expects to
  // be inside the file dialog's modal loop. seen must outlive that pass.
  QTimer::singleShot(0, [&seen, name] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    // ASSERT in a void lambda only leaves the lambda; the recorded failure then fails the test.
    ASSERT_NE(dialog, nullptr);
    seen = {dialog->windowTitle(), dialog->directory().absolutePath(), dialog->nameFilters(), dialog->defaultSuffix(),
            dialog->testOption(QFileDialog::DontUseNativeDialog)};
    if (name.isEmpty()) {
      dialog->reject();
      return;
    }
    // The name typed into the dialog's name field, and Enter.
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(field, nullptr);
    // Selecting all first makes the typed name replace any prefilled text. "fileNameEdit" is the
    // name field of Qt's widget-based dialog, which is present only because the dialog is not
    // native.
    field->selectAll();
    QTest::keyClicks(field, name);
    QTest::keyClick(field, Qt::Key_Return);
  });
}

TEST(FileChoosers, AreClassicDialogsInTheGivenFolderThatAddTheDefaultExtension) {
  const testing::TempFolder folder;
  const QString path = QString::fromStdString(folder.path().string());
  // An existing file for the open dialog to pick.
  testing::writeBytes(folder / "Plant.tvd", "");
  ui::MessageBoxPrompts prompts(nullptr);
  // The filter is given as description|pattern, and the dialog shows only the description. The
  // "*.tvd" default becomes the suffix "tvd", which is appended to a name typed without one, so
  // "North Field" comes back as "North Field.tvd" in the folder.
  const ui::FileChoice choice{"Save Database As", path, "User Modbus Map", "Tolvane Database Files (*.tvd)|*.tvd",
                              "*.tvd"};

  FileDialogSeen seen;
  answerFileDialog(seen, QStringLiteral("North Field"));
  EXPECT_EQ(prompts.chooseFileToSave(choice), path + "/North Field.tvd");
  EXPECT_EQ(seen.title, "Save Database As");
  EXPECT_EQ(seen.folder, path);
  EXPECT_EQ(seen.filters, QStringList{"Tolvane Database Files (*.tvd)"});
  EXPECT_EQ(seen.suffix, "tvd");
  EXPECT_TRUE(seen.classic);

  answerFileDialog(seen, QStringLiteral("Plant.tvd"));
  EXPECT_EQ(prompts.chooseFileToOpen(choice), path + "/Plant.tvd");
  // An empty name cancels the dialog, and chooseFileToOpen then returns an empty string.
  answerFileDialog(seen, QString());
  EXPECT_TRUE(prompts.chooseFileToOpen(choice).isEmpty());
}

// The frame of every dialog and message box: a title with the system menu
// and the close button, no minimise or maximise button. A dialog border
// keeps its size, so that no window manager offers to resize or maximise
// it; only the register-group editor, large as it is, may be made smaller.
using DialogFrames = testing::WindowTest;

void expectSystemMenuOnly(QWidget& dialog, bool fixedSize) {
  SCOPED_TRACE(dialog.objectName().toStdString());
  // A widget has a window handle only once it is shown, so callers show the dialog before
  // checking.
  ASSERT_NE(dialog.windowHandle(), nullptr);
  const Qt::WindowFlags flags = dialog.windowHandle()->flags();
  EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  for (const Qt::WindowType button : {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                                      Qt::WindowContextHelpButtonHint, Qt::WindowFullscreenButtonHint}) {
    EXPECT_FALSE(flags & button) << button;
  }
  // A fixed size means the minimum size equals the maximum; the group editor is expected to be
  // resizable.
  EXPECT_EQ(dialog.minimumSize() == dialog.maximumSize(), fixedSize);
}

TEST_F(DialogFrames, HaveTheSystemMenuOnlyAndDialogBordersKeepTheirSize) {
  window->show();
  ui::TdlgOptionsForm options(*session, window.get());
  ui::TdlgEditGroup editor(*session, window.get());
  // The three small dialogs belong to the window and are reached through its accessors. The
  // options dialog and the editor are built here on the fixture's session.
  const std::pair<QDialog*, bool> dialogs[] = {
      {&window->editFirmwareVersionDialog(), true}, {&window->openMapDialog(), true},
      {&window->editMapNameDialog(), true},         {&options, true},
      {&editor, false},
  };
  for (const auto& [dialog, fixed] : dialogs) {
    dialog->show();
    expectSystemMenuOnly(*dialog, fixed);
    dialog->hide();
  }
  // A message box as the window shows it.
  bool shown = false;
  // The callback runs when a modal box appears. Escape closes the box so showError returns, and
  // shown proves the check actually ran.
  testing::whenModalShows(window.get(), [&](QWidget& box) {
    shown = true;
    expectSystemMenuOnly(box, true);
    QTest::keyClick(&box, Qt::Key_Escape);
  });
  ui::MessageBoxPrompts(window.get()).showError(QStringLiteral("Starting Address must be unique."));
  EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace tolvane
