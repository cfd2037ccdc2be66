/*
 * Qt widget tests for the main window, built on the WindowTest fixture, whose window, session,
 * prompts and folder members the tests use. Each test starts from the window as built, from an
 * opened example design, or from a design created through the session. It then drives widgets by
 * object name with actions, row clicks and QTest key events. Finally it checks grids, labels,
 * action enablement and the error and question texts that prompts records. Some tests rewrite the
 * design file before opening it, putting a group into a state the window itself would not produce.
 */
#include <cstdint>
#include <optional>

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <SQLiteCpp/SQLiteCpp.h>

#include "app/model/design/design_database.h"
#include "app/model/texts/window_texts.h"
#include "app/ui/models/model_roles.h"
#include "app/ui/models/groups_model.h"
#include "app/ui/models/qt_text.h"
#include "app/ui/models/registers_model.h"
#include "examples/example_design.h"
#include "tests/app/ui/user_input.h"
#include "tests/app/ui/window_fixture.h"
#include "ui_main_form.h"

namespace tolvane {
namespace {

using testing::qtPath;
using testing::WindowTest;

// Finds a descendant (recursively, Qt's default) by object name. Uses EXPECT rather than ASSERT so
// a value can still be returned; the streamed name tells which lookup failed. On a miss it returns
// nullptr.
template <typename T>
T* child(QObject& parent, const char* name) {
  T* found = parent.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

// Flattens a menu into its captions in order, with "-" for each separator, so one list comparison
// checks both order and dividers; "&" mnemonics are kept as written.
QStringList menuTexts(QMenu& menu) {
  QStringList texts;
  for (QAction* action : menu.actions()) texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
  return texts;
}

// Adds lookups of the two grids and the address editor, by the object names the form gives them,
// on top of the fixture's window.
class MainFormTest : public WindowTest {
 protected:
  QTableView& groupsGrid() { return *child<QTableView>(*window, "grdTVBlocks"); }
  QTableView& registersGrid() { return *child<QTableView>(*window, "grdTVRegisters"); }
  // Reads the display-role value of one model cell as a string, the text the grid shows.
  QString cell(QTableView& grid, int row, int column) {
    return grid.model()->index(row, column).data().toString();
  }
  // Types into the starting-address editor and leaves it as the user would.
  void typeAddress(const QString& text) {
    QLineEdit& editor = *child<QLineEdit>(*window, "medtStartingAddress");
    editor.setFocus();
    editor.selectAll();
    // Select-all followed by Delete clears the old address, so the typed text replaces it rather
    // than being appended.
    QTest::keyClick(&editor, Qt::Key_Delete);
    QTest::keyClicks(&editor, text);
    // Return commits the edit, so the window validates and applies the address just as it would
    // for a user.
    QTest::keyClick(&editor, Qt::Key_Return);
  }
  // The example design written to `file`, and its first group of more than
  // one register.
  static std::optional<GroupRow> exampleWithAGroupOfRegisters(const std::filesystem::path& file) {
    // Uses the same target arguments as the designs the other tests create through the session.
    example::createExampleDesign(file, "3.538", "TavroCG2");
    DesignDatabase design;
    design.open(file);
    // Takes the first group, in the order groups() returns, that owns at least two registers, so
    // callers can look at register row 1. Returns nullopt if there is none, which is why callers
    // ASSERT on the result.
    for (const GroupRow& group : design.groups()) {
      if (design.registers(group.blockId).size() > 1) return group;
    }
    return std::nullopt;
  }
};

TEST_F(MainFormTest, CarriesTheComponentsAndCaptionsOfTheWindow) {
  EXPECT_EQ(window->windowTitle(), "Tolvane");
  for (const char* name :
       {"grdTVBlocks", "grdTVRegisters", "medtStartingAddress", "dbedtRegisterName", "cbDataType", "btnAddBlock",
        "btnDeleteBlock", "lstBlockHint", "lblRecordsUsed", "lblGroupSizeWarning", "pnlMainTop", "pnlFirmwareVersion",
        "pnlFirmwareWarning", "rzstspnFileName", "btnUpgradeVersion", "btnLoadFile", "btnDefaultUnits",
        "btnGenerateManual", "btnGenerate", "dlgPleaseWaitForm"}) {
    // A plain findChild is used here so that every missing widget is reported by name, without
    // dereferencing anything.
    EXPECT_NE(window->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
  }
  const std::pair<const char*, const char*> actions[] = {
      {"actOpenFile", "Open Database"},
      {"actCreateFile", "New Database"},
      {"actOpenCopy", "New from Existing"},
      {"actExtractDB", "Extract from Generated Map"},
      {"actEditMapName", "Change Map Name"},
      {"actEditFirmwareVersion", "Change Target"},
      {"actGeneralOptions", "General Options"},
      {"actEditGroup", "Edit Registers"},
      {"actDefaultUnits", "Default Units"},
      {"actGenerate", "Create Map && Manual"},
      {"actCreateManual", "Create Manual Only"},
      {"actHelpManual", "&Manual"},
      {"actHelpAbout", "&About"},
      {"actFileExit", "E&xit"},
      {"actAddBlock", "Add Group"},
      {"actDeleteBlock", "Delete Group"},
  };
  // A missing action is already reported by child, and its caption check is then skipped instead
  // of dereferencing null.
  for (const auto& [name, text] : actions) {
    if (QAction* action = child<QAction>(*window, name)) {
      EXPECT_EQ(action->text(), text) << name;
    }
  }
  EXPECT_EQ(child<QAction>(*window, "actAddBlock")->toolTip(), "Add Group");
  EXPECT_EQ(child<QAction>(*window, "actDeleteBlock")->toolTip(), "Delete Group");
  // Hints show no mnemonics: a doubled "&" of a caption is one "&" there.
  EXPECT_EQ(child<QAction>(*window, "actGenerate")->toolTip(), "Create Map & Manual");
  // Each action's hint is scanned, not just the ones named above, so any caption whose escaped
  // "&&" leaks into a tooltip fails.
  for (const QAction* action : window->findChildren<QAction*>()) {
    EXPECT_FALSE(action->toolTip().contains(QLatin1String("&&"))) << action->objectName().toStdString();
  }
  for (const QWidget* widget : window->findChildren<QWidget*>()) {
    EXPECT_FALSE(widget->toolTip().contains(QLatin1String("&&"))) << widget->objectName().toStdString();
  }
  // The recent-files entries are grouped under this action group.
  EXPECT_NE(window->findChild<QActionGroup*>(QStringLiteral("MRUListFiles")), nullptr);

  // Separators appear as "-" and Exit keeps its mnemonic, as menuTexts reports them.
  EXPECT_EQ(menuTexts(*child<QMenu>(*window, "dxbrsbtmFile")),
            (QStringList{"New Database", "Open Database", "New from Existing", "Extract from Generated Map", "-",
                         "E&xit"}));
  EXPECT_EQ(menuTexts(*child<QMenu>(*window, "dxbrsbtmOptions")),
            (QStringList{"General Options", "-", "Change Map Name", "Change Target"}));
  EXPECT_EQ(menuTexts(*child<QMenu>(*window, "dxbrsbtmHelpMenu")), (QStringList{"&About", "&Manual"}));
  EXPECT_EQ(child<QMenu>(*window, "dxbrsbtmFile")->title(), "&File");
  EXPECT_EQ(child<QMenu>(*window, "dxbrsbtmOptions")->title(), "&Options");
  EXPECT_EQ(child<QMenu>(*window, "dxbrsbtmHelpMenu")->title(), "&Help");
  // Every toolbar is hidden, so the commands are reached only through the menus.
  for (QToolBar* bar : window->findChildren<QToolBar*>()) EXPECT_TRUE(bar->isHidden());
  EXPECT_TRUE(child<QToolButton>(*window, "btnDefaultUnits")->isHidden());

  // The fixed list of suggested Enron groups.
  QTreeWidget& hints = *child<QTreeWidget>(*window, "lstBlockHint");
  EXPECT_FALSE(hints.isEnabled());
  EXPECT_EQ(hints.headerItem()->text(0), "Address");
  EXPECT_EQ(hints.headerItem()->text(1), "Suggested Enron Groups");
  // ASSERT before indexing items 1 and 4, because topLevelItem returns null past the end.
  ASSERT_EQ(hints.topLevelItemCount(), 5);
  EXPECT_EQ(hints.topLevelItem(1)->text(0), "701");
  EXPECT_EQ(hints.topLevelItem(1)->text(1), "Archive Registers");
  EXPECT_EQ(hints.topLevelItem(4)->text(1), "Float (32-bit) Registers");

  QTableView& registers = registersGrid();
  QStringList headers;
  // Collects every horizontal header, so an added or reordered column fails the comparison.
  for (int c = 0; c < registers.model()->columnCount(); ++c) {
    headers << registers.model()->headerData(c, Qt::Horizontal).toString();
  }
  EXPECT_EQ(headers, (QStringList{"Address", "Tag ID", "Register Name", "Data Type", "Category", "Units", "R/W"}));
  // The register-name column has an exact width, while the group-name column is only required to
  // be at least 195.
  EXPECT_EQ(registers.horizontalHeader()->sectionSize(1), 339);
  EXPECT_GE(groupsGrid().horizontalHeader()->sectionSize(1), 195);
  EXPECT_EQ(groupsGrid().model()->headerData(1, Qt::Horizontal).toString(), "Group Name");
  EXPECT_EQ(groupsGrid().model()->headerData(2, Qt::Horizontal).toString(), "Register Size");
}

TEST_F(MainFormTest, WithoutADesignOnlyTheFileCommandsAreEnabled) {
  // With nothing open, the labels show placeholders and the group count starts at 0 of the 128
  // limit.
  EXPECT_EQ(child<QLabel>(*window, "pnlMainTop")->text(), "<No Map Loaded>");
  EXPECT_EQ(child<QLabel>(*window, "pnlFirmwareVersion")->text(), "Target: <Unknown>");
  EXPECT_TRUE(child<QLabel>(*window, "pnlFirmwareWarning")->isHidden());
  EXPECT_EQ(child<QLabel>(*window, "lblRecordsUsed")->text(), "0 of 128 groups defined");
  EXPECT_TRUE(child<QLabel>(*window, "lblGroupSizeWarning")->isHidden());
  // Only commands that need no open design stay enabled.
  for (const char* name : {"actOpenFile", "actCreateFile", "actOpenCopy", "actExtractDB", "actGeneralOptions",
                           "actHelpManual", "actHelpAbout", "actFileExit"}) {
    EXPECT_TRUE(child<QAction>(*window, name)->isEnabled()) << name;
  }
  for (const char* name : {"actEditMapName", "actEditFirmwareVersion", "actAddBlock", "actDeleteBlock",
                           "actEditGroup", "actDefaultUnits", "actGenerate", "actCreateManual"}) {
    EXPECT_FALSE(child<QAction>(*window, name)->isEnabled()) << name;
  }
  // Group editors are disabled while no group exists to edit.
  for (const char* name : {"medtStartingAddress", "dbedtRegisterName", "cbDataType"}) {
    EXPECT_FALSE(child<QWidget>(*window, name)->isEnabled()) << name;
  }
}

TEST_F(MainFormTest, ADesignShowsItsGroupsAndTheFocusedGroupsRegisters) {
  // openExample yields the path of the design the window now has open.
  const std::filesystem::path file = openExample();

  EXPECT_EQ(child<QLabel>(*window, "pnlFirmwareVersion")->text(), "Target: TavroC-G2 (Firmware 3.538)");
  EXPECT_TRUE(child<QLabel>(*window, "pnlFirmwareWarning")->isHidden());
  EXPECT_EQ(child<QLabel>(*window, "rzstspnFileName")->text(), QString::fromStdString("Current File: " + file.string()));
  // The session's groups serve as the reference for what the grid and labels must show.
  const std::vector<GroupRow> groups = session->groups();
  ASSERT_FALSE(groups.empty());
  EXPECT_EQ(child<QLabel>(*window, "lblRecordsUsed")->text(),
            QString::number(groups.size()) + " of 128 groups defined");
  EXPECT_EQ(child<QLabel>(*window, "pnlMainTop")->text(), QString::fromStdString(session->state().mapName));

  // The first group is focused, its editors and registers shown.
  QTableView& grid = groupsGrid();
  ASSERT_EQ(grid.model()->rowCount(), static_cast<int>(groups.size()));
  EXPECT_EQ(grid.currentIndex().row(), 0);
  // Opening focuses row 0 and reports that group's id as focused.
  EXPECT_EQ(window->focusedGroup(), std::optional<std::int64_t>(groups.front().blockId));
  EXPECT_EQ(cell(grid, 0, 0), QString::number(groups.front().startingAddress));
  EXPECT_EQ(cell(grid, 0, 1), QString::fromStdString(groups.front().blockName));
  EXPECT_EQ(child<QLineEdit>(*window, "medtStartingAddress")->text(), QString::number(groups.front().startingAddress));
  EXPECT_EQ(child<QLineEdit>(*window, "dbedtRegisterName")->text(), QString::fromStdString(groups.front().blockName));
  // A dataType of 0 is shown as "16-Bit" and any other value as "32-Bit".
  EXPECT_EQ(child<QComboBox>(*window, "cbDataType")->currentText(), groups.front().dataType == 0 ? "16-Bit" : "32-Bit");
  EXPECT_EQ(registersGrid().model()->rowCount(),
            static_cast<int>(session->registers(groups.front().blockId).size()));

  for (const char* name : {"actEditMapName", "actEditFirmwareVersion", "actAddBlock", "actDeleteBlock",
                           "actEditGroup", "actGenerate", "actCreateManual"}) {
    EXPECT_TRUE(child<QAction>(*window, name)->isEnabled()) << name;
  }
  // The design became the first recent file, shown in the File menu above Exit.
  const QStringList file_menu = menuTexts(*child<QMenu>(*window, "dxbrsbtmFile"));
  // Exit is the last entry, so the second-to-last entry must be the newly opened file's path.
  EXPECT_EQ(file_menu.at(file_menu.size() - 2), QString::fromStdString(file.string()));

  // Another group focused shows its registers.
  testing::clickRow(grid, 1);
  EXPECT_EQ(registersGrid().model()->rowCount(), static_cast<int>(session->registers(groups[1].blockId).size()));
}

// A crafted design whose group starts at the top of the 64-bit range: its
// registers lie past every address a map holds, and the window says so
// instead of showing addresses wrapped round to -9223372036854775808.
TEST_F(MainFormTest, AGroupNoMapCanHoldShowsItsRegistersAsOutOfRange) {
  const std::filesystem::path file = folder / "NorthField.tvd";
  std::optional<GroupRow> top = exampleWithAGroupOfRegisters(file);
  ASSERT_TRUE(top);
  {
    DesignDatabase design;
    design.open(file);
    // INT64_MAX is stored directly; the window would refuse it if it were typed.
    top->startingAddress = INT64_MAX;
    design.updateGroup(*top);
  }
  ASSERT_TRUE(window->openDesignFile(qtPath(file)));
  clickGroup(top->blockId);

  QTableView& groups = groupsGrid();
  const int groupRow = window->groupsModel().rowOf(top->blockId);
  // The group grid shows the stored value in full, not a wrapped or clamped one.
  EXPECT_EQ(cell(groups, groupRow, 0), "9223372036854775807");
  EXPECT_TRUE(groups.model()->index(groupRow, 0).data(ui::InvalidRowRole).toBool());
  // Row 0 is checked as a contrast, to show the invalid flag is not set on every row.
  EXPECT_FALSE(groups.model()->index(0, 0).data(ui::InvalidRowRole).toBool());
  QTableView& registers = registersGrid();
  ASSERT_EQ(registers.model()->rowCount(), static_cast<int>(session->registers(top->blockId).size()));
  for (int row = 0; row < registers.model()->rowCount(); ++row) {
    // Every register of the group reads "> 65535" and carries a hint instead of a number.
    EXPECT_EQ(cell(registers, row, ui::RegistersModel::Address), "> 65535") << row;
    EXPECT_EQ(registers.model()->index(row, ui::RegistersModel::Address).data(Qt::ToolTipRole).toString(),
              "Outside 0 to 65535: no map holds this address")
        << row;
    EXPECT_TRUE(registers.model()->index(row, 0).data(ui::InvalidRowRole).toBool()) << row;
  }
  testing::saveScreenshot(*window, "main-form-group-out-of-range");
}

// A design made by other means whose group holds text for its starting
// address: the group shows what it holds, as invalid as one no map holds,
// its registers no address at all; an address typed for it puts it right.
TEST_F(MainFormTest, AGroupWhoseAddressIsNoNumberShowsWhatItHoldsUntilGivenOne) {
  const std::filesystem::path file = folder / "NorthField.tvd";
  const std::optional<GroupRow> text = exampleWithAGroupOfRegisters(file);
  ASSERT_TRUE(text);
  // Raw SQL bypasses DesignDatabase so that the column can hold text; SQLite's flexible typing
  // accepts it.
  SQLite::Database(file.string(), SQLite::OPEN_READWRITE)
      .exec("UPDATE Blocks SET StartingAddress = 'abc' WHERE BlockID = " + std::to_string(text->blockId));
  ASSERT_TRUE(window->openDesignFile(qtPath(file)));
  clickGroup(text->blockId);

  QTableView& groups = groupsGrid();
  const int groupRow = window->groupsModel().rowOf(text->blockId);
  EXPECT_EQ(cell(groups, groupRow, 0), "abc");
  EXPECT_EQ(groups.model()->index(groupRow, 0).data(Qt::ToolTipRole).toString(),
            ui::qtText(texts::kAddressNotANumberHint));
  EXPECT_TRUE(groups.model()->index(groupRow, 0).data(ui::InvalidRowRole).toBool());
  // The address editor stays empty rather than showing the text the group holds.
  EXPECT_EQ(child<QLineEdit>(*window, "medtStartingAddress")->text(), "");
  QTableView& registers = registersGrid();
  ASSERT_EQ(registers.model()->rowCount(), static_cast<int>(session->registers(text->blockId).size()));
  for (int row = 0; row < registers.model()->rowCount(); ++row) {
    // Registers of such a group show "?" as their address and are flagged invalid.
    EXPECT_EQ(cell(registers, row, ui::RegistersModel::Address), "?") << row;
    EXPECT_TRUE(registers.model()->index(row, 0).data(ui::InvalidRowRole).toBool()) << row;
  }
  // The other groups keep their places: none of them overlaps.
  for (int row = 0; row < groups.model()->rowCount(); ++row) {
    if (row != groupRow) {
      EXPECT_FALSE(groups.model()->index(row, 0).data(ui::InvalidRowRole).toBool()) << row;
    }
  }
  testing::saveScreenshot(*window, "main-form-group-address-not-a-number");

  typeAddress("30000");
  // The row is looked up again because the group may move once it has a numeric address.
  const int movedRow = window->groupsModel().rowOf(text->blockId);
  EXPECT_EQ(cell(groups, movedRow, 0), "30000");
  EXPECT_FALSE(groups.model()->index(movedRow, 0).data(ui::InvalidRowRole).toBool());
  // Register row 1's expected address depends on the group's size: with dataType 0 it is 30002,
  // otherwise 30001.
  EXPECT_EQ(cell(registers, 1, ui::RegistersModel::Address), QString::number(30000 + (text->dataType == 0 ? 2 : 1)));
}

TEST_F(MainFormTest, AddGroupAddsAndFocusesTheSuggestedGroup) {
  // The arguments appear to be the target and the map name; the map name is what pnlMainTop shows.
  session->create(folder / "New.tvd", {"3.538", "TavroCG2", "User Modbus Map"});
  EXPECT_EQ(child<QLabel>(*window, "pnlMainTop")->text(), "User Modbus Map");
  EXPECT_FALSE(child<QAction>(*window, "actDeleteBlock")->isEnabled());

  choose(child<QAction>(*window, "actAddBlock"));

  QTableView& grid = groupsGrid();
  ASSERT_EQ(grid.model()->rowCount(), 1);
  // The first added group gets the first suggested address, 7000, with a placeholder name and
  // 32-Bit size.
  EXPECT_EQ(cell(grid, 0, 0), "7000");
  EXPECT_EQ(cell(grid, 0, 1), "[Unnamed Group]");
  EXPECT_EQ(cell(grid, 0, 2), "32-Bit");
  EXPECT_EQ(child<QLabel>(*window, "lblRecordsUsed")->text(), "1 of 128 groups defined");
  EXPECT_TRUE(child<QWidget>(*window, "medtStartingAddress")->isEnabled());
  EXPECT_TRUE(child<QAction>(*window, "actDeleteBlock")->isEnabled());
  // Adding one group leaves Generate disabled.
  EXPECT_FALSE(child<QAction>(*window, "actGenerate")->isEnabled());

  choose(child<QAction>(*window, "actAddBlock"));
  // The second add takes the next suggestion, 7100, and focuses it.
  EXPECT_EQ(cell(grid, grid.currentIndex().row(), 0), "7100");
  EXPECT_TRUE(prompts.errors.empty());
}

TEST_F(MainFormTest, ARefusedStartingAddressIsShownAndChangesNothing) {
  session->create(folder / "New.tvd", {"3.538", "TavroCG2", "User Modbus Map"});
  choose(child<QAction>(*window, "actAddBlock"));
  choose(child<QAction>(*window, "actAddBlock"));  // 7100, focused

  // "07000" is refused as a duplicate of 7000, so the check compares numeric values, not text.
  typeAddress("07000");

  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_EQ(prompts.errors[0], "Starting Address must be unique.\nPlease enter a different one.");
  QLineEdit& editor = *child<QLineEdit>(*window, "medtStartingAddress");
  // The refusal also adds one action to the editor, whose tooltip carries the short form of the
  // message, while the typed text stays in place.
  ASSERT_EQ(editor.actions().size(), 1);
  EXPECT_EQ(editor.actions()[0]->toolTip(), "Starting Address must be unique");
  EXPECT_EQ(editor.text(), "07000");
  // The focused group in row 1 keeps 7100.
  EXPECT_EQ(cell(groupsGrid(), 1, 0), "7100");

  // An accepted address removes the editor's error action and raises no new error.
  typeAddress("7200");
  EXPECT_EQ(prompts.errors.size(), 1u);
  EXPECT_TRUE(editor.actions().isEmpty());
  EXPECT_EQ(cell(groupsGrid(), 1, 0), "7200");
  EXPECT_EQ(editor.text(), "7200");
}

TEST_F(MainFormTest, NameAndRegisterSizeGoToTheDesignAtOnce) {
  session->create(folder / "New.tvd", {"3.538", "TavroCG2", "User Modbus Map"});
  choose(child<QAction>(*window, "actAddBlock"));
  // Showing the window lets setFocus take effect before key events are sent.
  window->show();
  const std::int64_t group = *window->focusedGroup();

  QLineEdit& name = *child<QLineEdit>(*window, "dbedtRegisterName");
  name.setFocus();
  name.selectAll();
  // Each keystroke is stored in the design at once; the name is saved without Return or leaving
  // the editor.
  QTest::keyClicks(&name, "Flow Rates");
  EXPECT_EQ(session->group(group)->blockName, "Flow Rates");
  EXPECT_EQ(name.text(), "Flow Rates");
  EXPECT_EQ(cell(groupsGrid(), 0, 1), "Flow Rates");
  EXPECT_EQ(name.maxLength(), 32);

  QComboBox& size = *child<QComboBox>(*window, "cbDataType");
  EXPECT_EQ(size.currentText(), "32-Bit");
  size.setFocus();
  // Key_Up moves the combo from "32-Bit" to "16-Bit", which is then saved as dataType 0.
  QTest::keyClick(&size, Qt::Key_Up);
  EXPECT_EQ(session->group(group)->dataType, 0);
  EXPECT_EQ(cell(groupsGrid(), 0, 2), "16-Bit");
  EXPECT_TRUE(prompts.errors.empty());
}

TEST_F(MainFormTest, DeleteGroupAsksFirst) {
  session->create(folder / "New.tvd", {"3.538", "TavroCG2", "User Modbus Map"});
  choose(child<QAction>(*window, "actAddBlock"));

  // prompts.answers supplies the reply to the next question; false declines the delete.
  prompts.answers = {false};
  choose(child<QAction>(*window, "actDeleteBlock"));
  ASSERT_EQ(prompts.questions.size(), 1u);
  EXPECT_EQ(prompts.questions[0], "Are you sure you wish to delete this group\nand all the associated registers?");
  // A declined delete leaves the group in place.
  EXPECT_EQ(groupsGrid().model()->rowCount(), 1);

  prompts.answers = {true};
  // An accepted delete removes the only group, so the count drops to 0 and the editors are
  // disabled again.
  choose(child<QAction>(*window, "actDeleteBlock"));
  EXPECT_EQ(groupsGrid().model()->rowCount(), 0);
  EXPECT_EQ(child<QLabel>(*window, "lblRecordsUsed")->text(), "0 of 128 groups defined");
  EXPECT_FALSE(child<QWidget>(*window, "medtStartingAddress")->isEnabled());
}

TEST_F(MainFormTest, AFailedOpenSaysWhyAndLeavesNoDesign) {
  openExample();
  // The file holds plain text, so opening it fails after a valid design was open.
  testing::writeBytes(folder / "Notes.tvd", "not a design\n");

  EXPECT_FALSE(window->openDesignFile(QString::fromStdString((folder / "Notes.tvd").string())));

  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_EQ(prompts.errors[0], "Not a valid Configuration File");
  // The failed open clears the previous design instead of keeping it.
  EXPECT_EQ(groupsGrid().model()->rowCount(), 0);
  EXPECT_EQ(registersGrid().model()->rowCount(), 0);
  EXPECT_EQ(child<QLabel>(*window, "pnlFirmwareVersion")->text(), "Target: <Unknown>");
  EXPECT_FALSE(child<QAction>(*window, "actAddBlock")->isEnabled());
}

TEST_F(MainFormTest, ClosingTheWindowSavesTheRecentFiles) {
  const std::filesystem::path file = openExample();
  // Closing the window writes the settings file in the fixture folder.
  window->close();
  const SettingsFile saved(folder / "Tolvane.INI");
  // The latest recent file is stored under key "H0" in the "Recent Files" section.
  EXPECT_EQ(saved.readString("Recent Files", "H0", ""), file.string());
}

}  // namespace
}  // namespace tolvane
