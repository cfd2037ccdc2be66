// The main window when things go wrong: a design another program keeps
// locked, a file that is no design, an address space that is full, a
// design named by a relative path. Every case is driven as a user drives
// the window, and the window must stay usable and truthful.
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <SQLiteCpp/SQLiteCpp.h>

#include "app/model/design/design_database.h"
#include "app/model/settings/settings_file.h"
#include "app/model/texts/design_change_texts.h"
#include "app/model/texts/window_texts.h"
#include "app/ui/edit_firmware_version_form.h"
#include "app/ui/edit_group_form.h"
#include "app/ui/edit_map_name_form.h"
#include "app/ui/models/qt_text.h"
#include "app/ui/models/registers_model.h"
#include "app/ui/window_mode.h"
#include "examples/example_design.h"
#include "tests/app/ui/qstring_printer.h"
#include "tests/app/ui/window_fixture.h"
#include "ui_edit_group_form.h"
#include "ui_main_form.h"
#include "tests/app/model/session/session_busy_waits.h"
#include "tests/app/model/design/design_database_peer.h"
#include "tests/app/model/session/session_test_access.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using testing::qtPath;
using testing::WindowTest;

class WindowFailuresTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    window->show();
    ASSERT_TRUE(testing::waitForExposed(*window));
  }
  void TearDown() override {
    waits.reset();
    WindowTest::TearDown();
  }

  // The example design: a dozen groups of both register sizes. Statements
  // give up at once when another program holds the design, and the
  // timeouts a user would have waited through are counted.
  fs::path openExample() {
    const fs::path file = WindowTest::openExample();
    waits = std::make_unique<testing::SessionBusyWaits>(*session);
    return file;
  }
  int timeoutsWaited() { return waits->take(); }

  // What the window shows of the design: every cell of both grids, the
  // group editors, the captions and the count.
  std::vector<QString> shown() {
    std::vector<QString> texts;
    for (QTableView* grid : {form().grdTVBlocks, form().grdTVRegisters}) {
      const QAbstractItemModel& model = *grid->model();
      for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column) {
          texts.push_back(model.index(row, column).data().toString());
        }
      }
      texts.push_back(QString::number(grid->currentIndex().row()));
    }
    texts.push_back(form().medtStartingAddress->text());
    texts.push_back(form().dbedtRegisterName->text());
    texts.push_back(form().cbDataType->currentText());
    for (QLabel* label : {form().pnlMainTop, form().pnlFirmwareVersion, form().lblRecordsUsed}) {
      texts.push_back(label->text());
    }
    return texts;
  }

  // Another program takes the design's write lock and keeps it: with BEGIN
  // EXCLUSIVE nobody else may read the design either, with BEGIN IMMEDIATE
  // others may.
  void lock(const fs::path& file, const char* hold = "BEGIN EXCLUSIVE") {
    locker_ = std::make_unique<SQLite::Database>(file.string(), SQLITE_OPEN_READWRITE);
    locker_->exec(hold);
  }
  void unlock() { locker_.reset(); }

  QTableView& groupsGrid() { return *form().grdTVBlocks; }
  void clickGroupRow(int row) {
    QTableView& grid = groupsGrid();
    const QRect cell = grid.visualRect(grid.model()->index(row, 1));
    ASSERT_TRUE(cell.isValid());
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    // What a click leaves for later runs now.
    QCoreApplication::processEvents();
  }
  std::vector<int> selectedGroupRows() {
    std::vector<int> rows;
    for (const QModelIndex& index : groupsGrid().selectionModel()->selectedRows()) rows.push_back(index.row());
    return rows;
  }
  // Types into the starting-address editor and leaves it with Enter.
  void typeAddress(const QString& text) {
    QLineEdit& editor = *form().medtStartingAddress;
    QTest::mouseClick(&editor, Qt::LeftButton);
    QTest::keyClick(&editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&editor, Qt::Key_Delete);
    QTest::keyClicks(&editor, text);
    QTest::keyClick(&editor, Qt::Key_Return);
  }
  // Picks an item of a menu of the menu bar with the mouse.
  void chooseMenuItem(QMenu& menu, QAction& item) {
    QMenuBar& bar = *window->menuBar();
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.actionGeometry(menu.menuAction()).center());
    ASSERT_TRUE(menu.isVisible());
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(&item).center());
  }
  std::int64_t focusedGroup() { return window->focusedGroup().value_or(-1); }

  // The highlight, the group editors, the registers pane and the commands
  // all name the same group, whose rows the design holds.
  void expectOneGroupShown() {
    const std::int64_t group = focusedGroup();
    const int row = window->groupsModel().rowOf(group);
    ASSERT_GE(row, 0);
    EXPECT_EQ(selectedGroupRows(), std::vector<int>{row});
    EXPECT_EQ(groupsGrid().currentIndex().row(), row);
    EXPECT_EQ(window->registersModel().group(), std::optional<std::int64_t>(group));
    const std::optional<GroupRow> stored = session->group(group);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(form().medtStartingAddress->text(), QString::number(stored->startingAddress));
    EXPECT_EQ(form().dbedtRegisterName->text(), ui::qtText(stored->blockName));
    EXPECT_EQ(form().cbDataType->currentIndex(), stored->dataType);
    EXPECT_EQ(static_cast<std::size_t>(window->registersModel().rowCount()), session->registers(group).size());
  }
  // Message boxes shown as the program shows them, answered as a user
  // answers them.
  void answerMessageBoxes() {
    window->setPrompts(nullptr);
    boxes = std::make_unique<testing::MessageBoxes>(window.get());
  }
  std::vector<QString> boxesShown() { return boxes->take(); }

  std::unique_ptr<SQLite::Database> locker_;
  std::unique_ptr<testing::SessionBusyWaits> waits;
  std::unique_ptr<testing::MessageBoxes> boxes;
};

const QString kBusy = ui::qtText(texts::kDesignBusy);

// --- a design another program keeps locked ---
// An action that meets the lock waits out one timeout at the most, says so
// in words once, and leaves the window as it was.

TEST_F(WindowFailuresTest, ClickingAnotherGroupOfALockedDesignSaysSoOnceAndKeepsTheShownGroup) {
  const fs::path file = openExample();
  const std::int64_t first = focusedGroup();
  const int registers = window->registersModel().rowCount();
  lock(file);

  clickGroupRow(1);

  EXPECT_EQ(prompts.errors, std::vector<QString>{ui::qtText(texts::kGroupNotShownBusy)});
  EXPECT_EQ(timeoutsWaited(), 1);
  // The window still shows the group whose registers it shows.
  EXPECT_EQ(focusedGroup(), first);
  EXPECT_EQ(groupsGrid().currentIndex().row(), 0);
  EXPECT_EQ(selectedGroupRows(), std::vector<int>{0});
  EXPECT_EQ(window->registersModel().group(), std::optional<std::int64_t>(first));
  EXPECT_EQ(window->registersModel().rowCount(), registers);

  // Once the other program lets go, the window goes on as before.
  unlock();
  clickGroupRow(1);
  EXPECT_EQ(prompts.errors.size(), 1u);
  EXPECT_EQ(groupsGrid().currentIndex().row(), 1);
  EXPECT_NE(focusedGroup(), first);
  EXPECT_EQ(window->registersModel().group(), std::optional<std::int64_t>(focusedGroup()));
}

// A click on a group that cannot be read: the window says so, in words of a
// read, once; the highlight goes back to the group whose fields and
// registers show, and every command then acts on that group.
TEST_F(WindowFailuresTest, AGroupThatCannotBeShownLeavesHighlightFieldsAndCommandsOnTheShownGroup) {
  const fs::path file = openExample();
  answerMessageBoxes();
  const std::int64_t shownGroup = focusedGroup();
  const std::int64_t clicked = window->groupsModel().blockIdAt(2).value();
  lock(file);

  clickGroupRow(2);

  EXPECT_EQ(boxesShown(), std::vector<QString>{ui::qtText(texts::kGroupNotShownBusy)});
  EXPECT_EQ(timeoutsWaited(), 1);
  unlock();
  EXPECT_EQ(focusedGroup(), shownGroup);
  expectOneGroupShown();

  // A name typed renames the group shown.
  const std::string clickedName = session->group(clicked)->blockName;
  QLineEdit& name = *form().dbedtRegisterName;
  QTest::mouseClick(&name, Qt::LeftButton);
  QTest::keyClick(&name, Qt::Key_End);
  QTest::keyClick(&name, Qt::Key_X);
  EXPECT_EQ(ui::qtText(session->group(shownGroup)->blockName), name.text());
  EXPECT_TRUE(name.text().endsWith(QLatin1Char('x')));
  EXPECT_EQ(session->group(clicked)->blockName, clickedName);

  // Delete Group and Yes delete the group shown, and only it.
  const std::size_t groups = session->groups().size();
  choose(form().actDeleteBlock);
  EXPECT_EQ(boxesShown(), std::vector<QString>{ui::qtText(texts::kDeleteGroupQuestion)});
  EXPECT_FALSE(session->group(shownGroup).has_value());
  EXPECT_TRUE(session->group(clicked).has_value());
  EXPECT_EQ(session->groups().size(), groups - 1);
  expectOneGroupShown();
}

// Another program writing, but letting others read: the clicked group shows
// at once, without a wait or a word.
TEST_F(WindowFailuresTest, AGroupOfADesignAnotherProgramWritesShowsAtOnce) {
  const fs::path file = openExample();
  answerMessageBoxes();
  lock(file, "BEGIN IMMEDIATE");

  clickGroupRow(2);

  EXPECT_TRUE(boxesShown().empty());
  EXPECT_EQ(timeoutsWaited(), 0);
  EXPECT_EQ(focusedGroup(), window->groupsModel().blockIdAt(2).value());
  expectOneGroupShown();
}

// Typing is one action: the first key the design refuses ends it, and the
// keys after it (also those typed while the message is up) neither wait
// nor say it again. Going into the name again starts a new one.
TEST_F(WindowFailuresTest, ATypedNameThatCannotBeStoredGivesWayToTheStoredOne) {
  const fs::path file = openExample();
  const std::int64_t group = focusedGroup();
  QLineEdit& name = *form().dbedtRegisterName;
  const QString stored = name.text();
  ASSERT_FALSE(stored.isEmpty());
  lock(file);

  QTest::mouseClick(&name, Qt::LeftButton);
  QTest::keyClick(&name, Qt::Key_End);
  prompts.whileErrorShows = [&] { QTest::keyClicks(&name, "yz"); };
  QTest::keyClicks(&name, "Xtra");

  EXPECT_EQ(prompts.errors, std::vector<QString>{kBusy});
  EXPECT_EQ(timeoutsWaited(), 1);
  EXPECT_EQ(name.text(), stored);

  unlock();
  QTest::keyClick(&name, Qt::Key_End);
  QTest::keyClick(&name, Qt::Key_X);
  EXPECT_EQ(name.text(), stored);
  QTest::mouseClick(&name, Qt::LeftButton);
  QTest::keyClick(&name, Qt::Key_End);
  QTest::keyClick(&name, Qt::Key_X);
  EXPECT_EQ(prompts.errors.size(), 1u);
  EXPECT_EQ(QString::fromStdString(session->group(group)->blockName), stored + QLatin1Char('x'));
}

TEST_F(WindowFailuresTest, AnAddressThatCannotBeStoredGivesWayToTheStoredOne) {
  const fs::path file = openExample();
  const std::int64_t group = focusedGroup();
  QLineEdit& address = *form().medtStartingAddress;
  const QString stored = address.text();
  lock(file);

  typeAddress(QStringLiteral("9999"));

  EXPECT_EQ(prompts.errors, std::vector<QString>{kBusy});
  EXPECT_EQ(timeoutsWaited(), 1);
  EXPECT_EQ(address.text(), stored);
  EXPECT_TRUE(address.actions().isEmpty()) << "no error icon: the address itself was not refused";
  unlock();
  EXPECT_EQ(QString::number(session->group(group)->startingAddress), stored);
}

TEST_F(WindowFailuresTest, ARegisterSizeThatCannotBeStoredGivesWayToTheStoredOne) {
  const fs::path file = openExample();
  QComboBox& size = *form().cbDataType;
  // A group whose size may change (an archive request fixes it).
  for (int row = 1; !size.isEnabled() && row < groupsGrid().model()->rowCount(); ++row) clickGroupRow(row);
  ASSERT_TRUE(size.isEnabled());
  const std::int64_t group = focusedGroup();
  const int stored = size.currentIndex();
  const int other = 1 - stored;
  lock(file);

  // The other size, picked from the list as a user picks it.
  QTest::mouseClick(&size, Qt::LeftButton);
  QAbstractItemView& list = *size.view();
  ASSERT_TRUE(list.isVisible());
  QTest::keyClick(&list, other > stored ? Qt::Key_Down : Qt::Key_Up);
  QTest::keyClick(&list, Qt::Key_Return);

  EXPECT_EQ(prompts.errors, std::vector<QString>{kBusy});
  EXPECT_EQ(timeoutsWaited(), 1);
  EXPECT_EQ(size.currentIndex(), stored);
  unlock();
  EXPECT_EQ(session->group(group)->dataType, stored);
}

TEST_F(WindowFailuresTest, AddGroupOnALockedDesignSaysSoOnceAndAddsNothing) {
  const fs::path file = openExample();
  const std::vector<QString> before = shown();
  const int rows = groupsGrid().model()->rowCount();
  lock(file);

  QTest::mouseClick(form().btnAddBlock, Qt::LeftButton);

  EXPECT_EQ(prompts.errors, std::vector<QString>{kBusy});
  EXPECT_EQ(timeoutsWaited(), 1);
  EXPECT_EQ(shown(), before);
  unlock();
  EXPECT_EQ(session->groups().size(), static_cast<std::size_t>(rows));
}

// Each click on Add Group is an action of its own: one wait and one box
// each time, and nothing added, whichever way the design is held.
TEST_F(WindowFailuresTest, EveryClickOnAddGroupOfAHeldDesignWaitsOnceAndSaysSoOnce) {
  const fs::path file = openExample();
  answerMessageBoxes();
  const std::vector<QString> before = shown();
  for (const char* hold : {"BEGIN EXCLUSIVE", "BEGIN IMMEDIATE"}) {
    SCOPED_TRACE(hold);
    lock(file, hold);
    for (int click = 1; click <= 5; ++click) {
      SCOPED_TRACE(click);
      QTest::mouseClick(form().btnAddBlock, Qt::LeftButton);
      QCoreApplication::processEvents();
      EXPECT_EQ(boxesShown(), std::vector<QString>{kBusy});
      EXPECT_EQ(timeoutsWaited(), 1);
    }
    unlock();
    EXPECT_EQ(shown(), before);
    EXPECT_EQ(session->groups().size(), static_cast<std::size_t>(groupsGrid().model()->rowCount()));
  }
}

// Edit Registers reads the group's registers: when they cannot be read, no
// editor opens, and one box says why.
TEST_F(WindowFailuresTest, EditRegistersOnALockedDesignSaysSoOnceAndTheProgramGoesOn) {
  const fs::path file = openExample();
  ASSERT_TRUE(form().actEditGroup->isEnabled());
  const std::size_t groups = session->groupCount();
  const std::uint32_t records = session->state().recordsUsed;
  const std::vector<QString> before = shown();
  lock(file);

  QTest::mouseClick(form().btnLoadFile, Qt::LeftButton);

  EXPECT_EQ(prompts.errors, std::vector<QString>{ui::qtText(texts::kRegistersNotReadBusy)});
  EXPECT_EQ(timeoutsWaited(), 1);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(shown(), before);
  EXPECT_EQ(session->groupCount(), groups);
  EXPECT_EQ(session->state().recordsUsed, records);
  unlock();
  // The window still works on the design.
  clickGroupRow(1);
  EXPECT_EQ(groupsGrid().currentIndex().row(), 1);
  EXPECT_EQ(prompts.errors.size(), 1u);
}

// The other commands that change the design, each as a user gives it.
TEST_F(WindowFailuresTest, EveryOtherChangeOfALockedDesignWaitsOnceSaysSoAndShowsWhatItShowed) {
  struct Case {
    const char* name;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"DeleteGroup",
       [&] {
         prompts.answers = {true};
         choose(form().actDeleteBlock);
       }},
      {"ChangeMapName",
       [&] {
         prompts.dialogAnswers = {testing::answerDialog<ui::TdlgEditMapName>(
             [](ui::TdlgEditMapName& dialog) { QTest::keyClicks(dialog.focusWidget(), "South Field"); })};
         choose(form().actEditMapName);
       }},
      {"ChangeTarget",
       [&] {
         prompts.dialogAnswers = {testing::answerDialog<ui::TdlgEditFirmwareVersion>(
             [](ui::TdlgEditFirmwareVersion& dialog) {
               testing::chooseText(*dialog.findChild<QComboBox*>("cbxTarget"), "TavroA-G1");
             })};
         choose(form().actEditFirmwareVersion);
       }},
  };
  const fs::path file = openExample();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prompts = {};
    const std::vector<QString> before = shown();
    const std::vector<std::uint8_t> stored = session->design().image();
    lock(file);

    c.act();

    EXPECT_EQ(prompts.errors, std::vector<QString>{kBusy});
    EXPECT_EQ(timeoutsWaited(), 1);
    EXPECT_EQ(shown(), before);
    unlock();
    EXPECT_EQ(session->design().image(), stored);
  }
}

// Create Manual Only on a design another program holds: a manual only
// reads the design, so the words say that the manual was not written, and
// speak of no change.
TEST_F(WindowFailuresTest, CreateManualOnlyOnAHeldDesignSaysTheManualWasNotWritten) {
  const fs::path file = openExample();
  fs::create_directories(folder / "manuals");
  prompts.files = {qtPath(folder / "manuals/Plant.html")};
  lock(file);

  choose(form().actCreateManual);

  EXPECT_EQ(prompts.errors, std::vector<QString>{ui::qtText(texts::kManualNotWrittenBusy)});
  EXPECT_EQ(timeoutsWaited(), 1);
  EXPECT_FALSE(fs::exists(folder / "manuals/Plant.html"));
  EXPECT_TRUE(prompts.documents.empty());
  unlock();
}

// OK of the register-group editor on a held design: one wait and one box,
// nothing more once the box is answered, and the editor keeps the edit for
// an OK that can store it.
TEST_F(WindowFailuresTest, EditorOkOnAHeldDesignWaitsOnceAndKeepsTheEdit) {
  const fs::path file = openExample();
  answerMessageBoxes();
  const std::vector<std::uint8_t> stored = session->design().image();
  bool keptOpen = false;
  testing::whenModalShows(window.get(), [&](QWidget& modal) {
    auto* editor = qobject_cast<ui::TdlgEditGroup*>(&modal);
    ASSERT_NE(editor, nullptr);
    QTest::mouseClick(editor->form().btnMoveRegisterUp, Qt::LeftButton);
    lock(file);
    QTest::mouseClick(editor->okButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(boxesShown(), std::vector<QString>{kBusy});
    EXPECT_EQ(timeoutsWaited(), 1);
    keptOpen = editor->isVisible();
    unlock();
    QTest::mouseClick(editor->okButton(), Qt::LeftButton);
  });
  choose(form().actEditGroup);

  EXPECT_TRUE(keptOpen);
  EXPECT_TRUE(boxesShown().empty());
  EXPECT_EQ(timeoutsWaited(), 0);
  EXPECT_NE(session->design().image(), stored);
}

// General Options with "Apply to All Registers" on a held design: one wait,
// one box that says the options were not saved either, and the dialog keeps
// the user's edits; once the design is free, OK stores both.
TEST_F(WindowFailuresTest, GeneralOptionsForAllRegistersOfAHeldDesignSaveBothOrNeither) {
  const fs::path file = openExample();
  answerMessageBoxes();
  const fs::path settings = session->settings().path();
  const auto unitsSaved = [&] { return SettingsFile(settings).sectionExists("TavroK UNITS"); };
  ASSERT_FALSE(unitsSaved());
  const std::vector<std::uint8_t> stored = session->design().image();
  bool keptOpen = false;
  testing::whenModalShows(window.get(), [&](QWidget& dialog) {
    auto click = [&](const char* name) {
      auto* widget = dialog.findChild<QAbstractButton*>(QLatin1String(name));
      ASSERT_NE(widget, nullptr) << name;
      QTest::mouseClick(widget, Qt::LeftButton);
    };
    click("rbtnApplyToAll");
    click("btnKtavDefaultImperial");
    lock(file);
    click("btnOK");
    EXPECT_EQ(boxesShown(), std::vector<QString>{ui::qtText(texts::kOptionsDesignBusy)});
    EXPECT_EQ(timeoutsWaited(), 1);
    keptOpen = dialog.isVisible();
    unlock();
    EXPECT_FALSE(unitsSaved());
    EXPECT_EQ(session->design().image(), stored);
    click("btnOK");
  });
  choose(form().actGeneralOptions);

  EXPECT_TRUE(keptOpen);
  EXPECT_TRUE(boxesShown().empty());
  EXPECT_TRUE(unitsSaved());
  EXPECT_NE(session->design().image(), stored);
}

TEST_F(WindowFailuresTest, ADesignThatCannotBeWrittenSaysSoInWords) {
  openExample();
  const std::vector<QString> before = shown();
  // As a write-protected file would: every write fails.
  connectionOf(SessionTestAccess::database(*session)).exec("PRAGMA query_only = ON");

  QLineEdit& name = *form().dbedtRegisterName;
  QTest::mouseClick(&name, Qt::LeftButton);
  QTest::keyClicks(&name, "abc");
  QTest::mouseClick(form().btnAddBlock, Qt::LeftButton);

  const QString readOnly = ui::qtText(texts::kDesignReadOnly);
  EXPECT_EQ(prompts.errors, (std::vector<QString>{readOnly, readOnly}));
  EXPECT_EQ(shown(), before);
  EXPECT_EQ(timeoutsWaited(), 0);
}

// --- the group editors ---

TEST_F(WindowFailuresTest, TheGroupsOwnAddressTypedAgainIsNoError) {
  openExample();
  const std::int64_t group = focusedGroup();
  const QString own = form().medtStartingAddress->text();

  typeAddress(own);

  EXPECT_TRUE(prompts.silent()) << (prompts.errors.empty() ? std::string() : prompts.errors[0].toStdString());
  EXPECT_TRUE(form().medtStartingAddress->actions().isEmpty());
  EXPECT_EQ(form().medtStartingAddress->text(), own);
  EXPECT_EQ(QString::number(session->group(group)->startingAddress), own);
}

TEST_F(WindowFailuresTest, AddGroupRefusesToGoPastTheLastAddress) {
  const fs::path file = folder / "Top.tvd";
  {
    DesignDatabase design;
    design.create(file, {"3.538", "TavroCG2", "Top"});
    design.insertGroup({0, "Top", 65400, 1, false});
  }
  ASSERT_TRUE(window->openDesignFile(qtPath(file)));

  QTest::mouseClick(form().btnAddBlock, Qt::LeftButton);
  EXPECT_TRUE(prompts.silent());
  EXPECT_EQ(form().medtStartingAddress->text(), "65500");

  QTest::mouseClick(form().btnAddBlock, Qt::LeftButton);
  // The user typed no address: the refusal says why there is none.
  EXPECT_EQ(prompts.errors, std::vector<QString>{ui::qtText(texts::kNoRoomAfterLastGroup)});
  EXPECT_EQ(groupsGrid().model()->rowCount(), 2);
  EXPECT_EQ(form().lblRecordsUsed->text(), "2 of 128 groups defined");
}

// --- opening ---

TEST_F(WindowFailuresTest, AFailedOpenShowsTheNoDesignStateThroughout) {
  openExample();
  ASSERT_NE(form().pnlMainTop->text(), "<No Map Loaded>");
  testing::writeBytes(folder / "Notes.tvd", "not a design\n");
  prompts.files = {qtPath(folder / "Notes.tvd")};

  chooseMenuItem(*form().dxbrsbtmFile, *form().actOpenFile);

  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_EQ(form().pnlMainTop->text(), "<No Map Loaded>");
  EXPECT_EQ(form().pnlFirmwareVersion->text(), "Target: <Unknown>");
  EXPECT_TRUE(form().pnlFirmwareWarning->isHidden());
  EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("rzstspnFileName"))->text(), "");
  EXPECT_EQ(form().lblRecordsUsed->text(), "0 of 128 groups defined");
  EXPECT_EQ(groupsGrid().model()->rowCount(), 0);
  for (QAction* action : {form().actEditMapName, form().actEditFirmwareVersion, form().actAddBlock,
                          form().actDeleteBlock, form().actEditGroup, form().actGenerate, form().actCreateManual}) {
    EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
  }
  EXPECT_TRUE(form().actOpenFile->isEnabled());
}

TEST_F(WindowFailuresTest, AnotherUsersJournalBesideADesignInASharedFolderIsRefusedInWords) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  const fs::path shared = folder / "shared";
  fs::create_directory(shared);
  const fs::path file = shared / "NorthField.tvd";
  example::createExampleDesign(file, "3.538", "TavroCG2");
  const fs::path journal = fs::path(file.string() + "-journal");
  testing::writeBytes(journal, std::string(4096, '\x5a'));
  ASSERT_EQ(::chown(journal.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  const std::string before = testing::readBytes(file);
  prompts.files = {qtPath(file)};

  chooseMenuItem(*form().dxbrsbtmFile, *form().actOpenFile);

  const fs::path real = fs::canonical(file);
  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_EQ(prompts.errors[0].toStdString(),
            (
                "The design " + file.string() + " is not opened:\nthe file " + real.string() +
                "-journal beside it belongs to the user nobody (uid 65534), "
                "another user of the shared folder " + real.parent_path().string() +
                ".\nOpening the design would take that file into it; the design is left as it is."));
  EXPECT_EQ(form().pnlMainTop->text(), "<No Map Loaded>");
  EXPECT_EQ(testing::readBytes(file), before);
  EXPECT_EQ(testing::readBytes(journal), std::string(4096, '\x5a'));
}

// The current folder of the process, put back when the test ends.
class CurrentFolder {
 public:
  explicit CurrentFolder(const fs::path& folder) : previous_(fs::current_path()) { fs::current_path(folder); }
  ~CurrentFolder() { fs::current_path(previous_); }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  fs::path previous_;
};

TEST_F(WindowFailuresTest, ADesignNamedByARelativePathIsKeptByItsFullPath) {
  const fs::path file = folder / "NorthField.tvd";
  example::createExampleDesign(file, "3.538", "TavroCG2");
  fs::create_directories(folder / "maps");
  const std::string full = (fs::canonical(folder / ".") / "NorthField.tvd").string();
  const CurrentFolder here(folder / "maps");

  for (const char* given : {"../NorthField.tvd", "./../maps/../NorthField.tvd"}) {
    SCOPED_TRACE(given);
    session->closeDesign();
    openCommandLineDesign(*window, {given});
    ASSERT_TRUE(session->state().databaseOpen);
    EXPECT_EQ(session->recentFiles().front(), full);
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("rzstspnFileName"))->text(),
              QString::fromStdString("Current File: " + full));
  }
  EXPECT_EQ(session->recentFiles().size(), 1u);
  EXPECT_TRUE(prompts.silent());
}

}  // namespace
}  // namespace tolvane
