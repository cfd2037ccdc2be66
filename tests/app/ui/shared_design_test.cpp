// Two copies of the program on one design (two users on a shared folder,
// or one user who opened it twice): the window here, driven as a user
// drives it, and the other copy as a session of its own on the same file.
// Neither blocks the other while it is only open; a change that meets what
// the other copy changed says so in words and shows the design as it now
// is.
#include <sqlite3.h>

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
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <SQLiteCpp/SQLiteCpp.h>

#include "app/model/design/design_database.h"
#include "app/model/texts/design_change_texts.h"
#include "app/ui/edit_firmware_version_form.h"
#include "app/ui/edit_group_form.h"
#include "app/ui/edit_map_name_form.h"
#include "app/ui/models/catalogue_tree_model.h"
#include "app/ui/models/qt_text.h"
#include "app/ui/models/registers_model.h"
#include "tests/app/model/design/design_database_peer.h"
#include "tests/app/model/session/session_busy_waits.h"
#include "tests/app/model/session/session_test_access.h"
#include "tests/app/ui/qstring_printer.h"
#include "tests/app/ui/screenshots.h"
#include "tests/app/ui/window_fixture.h"
#include "ui_edit_group_form.h"
#include "ui_edit_firmware_version_form.h"
#include "ui_main_form.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using testing::qtPath;

constexpr const char* kLowRange = "m32_FC_IN_1_Config_LowRange";
constexpr const char* kHighRange = "m32_FC_IN_1_Config_HighRange";
constexpr const char* kArchiveRequest = "PMIh_EventArchive_Pointer";

class SharedDesignTest : public testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    file = folder / "Shared.tvd";
    {
      // Three groups of 32-bit registers, each with two of them.
      DesignDatabase design;
      design.create(file, {"3.538", "TavroCG2", "Shared"});
      for (const std::int64_t address : {7000, 7100, 7200}) {
        const std::int64_t group = design.insertGroup({0, "Group " + std::to_string(address), address, 1, false});
        std::int32_t number = 0;
        for (const char* tag : {kLowRange, kHighRange}) {
          RegisterRow row;
          row.blockId = group;
          row.modbusId = number++;
          row.tagIdStr = tag;
          design.insertRegister(row);
        }
      }
    }
    window->show();
    ASSERT_TRUE(testing::waitForExposed(*window));
    ASSERT_TRUE(window->openDesignFile(qtPath(file)));
    waits = std::make_unique<testing::SessionBusyWaits>(*session);
    other = std::make_unique<DesignSession>(tavroxRegistersLibrary(), folder / "Other.INI");
    ASSERT_TRUE(other->open(file, false, true).succeeded());
    setBusyTimeoutOf(SessionTestAccess::database(*other), 0);
  }
  void TearDown() override {
    other.reset();
    waits.reset();
    WindowTest::TearDown();
  }

  QTableView& groupsGrid() { return *form().grdTVBlocks; }
  std::vector<std::int64_t> shownGroups() {
    std::vector<std::int64_t> groups;
    for (int row = 0; row < window->groupsModel().rowCount(); ++row) {
      groups.push_back(window->groupsModel().blockIdAt(row).value_or(-1));
    }
    return groups;
  }
  std::vector<std::int64_t> storedGroups() {
    std::vector<std::int64_t> groups;
    for (const GroupRow& row : session->groups()) groups.push_back(row.blockId);
    return groups;
  }
  // The group at a row of the groups grid, focused with a click.
  std::int64_t focusRow(int row) {
    const std::int64_t group = window->groupsModel().blockIdAt(row).value_or(-1);
    clickGroup(group);
    return group;
  }

  // In the editor: the catalogue register of this tag picked and added.
  static void addRegister(ui::TdlgEditGroup& editor, std::string_view tag) {
    const CatalogueTree& tree = editor.treeModel().tree();
    for (CatalogueTree::Node node = 0; node < tree.size(); ++node) {
      if (tree.row(node).tagId != tag) continue;
      testing::clickIndex(*editor.form().dbtlRegisters, editor.treeModel().indexOf(node));
      QTest::mouseClick(editor.form().btnAddRegister, Qt::LeftButton);
      return;
    }
    ADD_FAILURE() << "no register " << tag;
  }
  // Runs Edit Registers on the focused group; work() runs in the shown
  // editor, which it leaves itself.
  void editRegisters(const std::function<void(ui::TdlgEditGroup&)>& work) {
    bool shown = false;
    testing::whenModalShows(window.get(), [&](QWidget& modal) {
      auto* editor = qobject_cast<ui::TdlgEditGroup*>(&modal);
      ASSERT_NE(editor, nullptr);
      shown = true;
      work(*editor);
      // A test that failed inside leaves no editor behind.
      if (editor->isVisible()) editor->reject();
    });
    choose(form().actEditGroup);
    EXPECT_TRUE(shown);
  }

  // Change Target, choosing TavroC-G2 3.538: the target the window shows.
  void changeTargetToTheOneShown() {
    prompts.dialogAnswers = {
        testing::answerDialog<ui::TdlgEditFirmwareVersion>([](ui::TdlgEditFirmwareVersion& dialog) {
          testing::chooseText(*dialog.findChild<QComboBox*>("cbxTarget"), "TavroC-G2");
          testing::chooseText(*dialog.findChild<QComboBox*>("cbxFirmwareVersion"), "3.538");
        })};
    choose(form().actEditFirmwareVersion);
  }

  // Types text at the end of the focused group's name, as a user does.
  void typeName(const QString& text) {
    QLineEdit& name = *form().dbedtRegisterName;
    QTest::mouseClick(&name, Qt::LeftButton);
    QTest::keyClick(&name, Qt::Key_End);
    QTest::keyClicks(&name, text);
  }

  fs::path file;
  std::unique_ptr<testing::SessionBusyWaits> waits;
  std::unique_ptr<DesignSession> other;  // the other copy
};

const QString kGone = ui::qtText(texts::kGroupGone);

TEST_F(SharedDesignTest, AnEditorLeftOpenInTheOtherCopyBlocksNothingHere) {
  const std::int64_t first = focusRow(0);
  GroupEditor theirs = other->beginGroupEdit(first);
  theirs.setUserDefinedName(theirs.registers().front().rowId, "Theirs");

  // Here, meanwhile: a name typed, a group added, another group's registers edited.
  QLineEdit& name = *form().dbedtRegisterName;
  QTest::mouseClick(&name, Qt::LeftButton);
  QTest::keyClick(&name, Qt::Key_End);
  QTest::keyClicks(&name, " A");
  QTest::mouseClick(form().btnAddBlock, Qt::LeftButton);
  const std::int64_t second = focusRow(1);
  editRegisters([](ui::TdlgEditGroup& editor) {
    addRegister(editor, kLowRange);
    QTest::mouseClick(editor.okButton(), Qt::LeftButton);
  });

  EXPECT_TRUE(prompts.silent()) << (prompts.errors.empty() ? std::string() : prompts.errors[0].toStdString());
  EXPECT_EQ(waits->take(), 0);
  EXPECT_EQ(session->group(first)->blockName, "Group 7000 A");
  EXPECT_EQ(session->groupCount(), 4u);
  EXPECT_EQ(session->registers(second).size(), 3u);
  EXPECT_EQ(window->registersModel().rowCount(), 3);

  // The other copy's edit is stored over none of it.
  other->storeGroupEdit(theirs);
  EXPECT_EQ(session->registers(first).front().fwRegisterName, "Theirs");
  EXPECT_EQ(session->group(first)->blockName, "Group 7000 A");
}

TEST_F(SharedDesignTest, OkForAGroupTheOtherCopyDeletedSaysSoAndShowsTheDesignAsItNowIs) {
  const std::int64_t doomed = focusRow(1);
  editRegisters([&](ui::TdlgEditGroup& editor) {
    addRegister(editor, kLowRange);
    other->deleteGroup(doomed);
    QTest::mouseClick(editor.okButton(), Qt::LeftButton);
    // Nothing of the edit can be stored: the editor is gone.
    EXPECT_FALSE(editor.isVisible());
  });

  EXPECT_EQ(prompts.errors, std::vector<QString>{kGone});
  EXPECT_EQ(shownGroups(), storedGroups());
  EXPECT_EQ(shownGroups().size(), 2u);
  EXPECT_EQ(form().lblRecordsUsed->text(), "2 of 128 groups defined");
  ASSERT_TRUE(window->focusedGroup().has_value());
  EXPECT_NE(*window->focusedGroup(), doomed);
  EXPECT_EQ(window->registersModel().group(), window->focusedGroup());
  EXPECT_EQ(session->state().recordsUsed, 4u);
}

TEST_F(SharedDesignTest, OkForRegistersTheOtherCopyChangedSaysSoAndShowsTheirs) {
  const std::int64_t group = focusRow(0);
  editRegisters([&](ui::TdlgEditGroup& editor) {
    addRegister(editor, kLowRange);
    GroupEditor theirs = other->beginGroupEdit(group);
    theirs.deleteRegisters(std::vector<std::int64_t>{theirs.registers().front().rowId});
    other->storeGroupEdit(theirs);
    QTest::mouseClick(editor.okButton(), Qt::LeftButton);
    EXPECT_FALSE(editor.isVisible());
  });

  EXPECT_EQ(prompts.errors, std::vector<QString>{ui::qtText(texts::kGroupRegistersChanged)});
  EXPECT_EQ(session->registers(group).size(), 1u);
  EXPECT_EQ(window->registersModel().rowCount(), 1);
}

// OK meets the design held by another program: one timeout, one message,
// and the editor stays open with every change for another OK.
TEST_F(SharedDesignTest, OkWhileAnotherProgramHoldsTheDesignKeepsTheEditorAndItsChanges) {
  const std::int64_t group = focusRow(2);
  editRegisters([&](ui::TdlgEditGroup& editor) {
    addRegister(editor, kLowRange);
    auto holder = std::make_unique<SQLite::Database>(file.string(), SQLITE_OPEN_READWRITE);
    holder->exec("BEGIN EXCLUSIVE");

    QTest::mouseClick(editor.okButton(), Qt::LeftButton);

    EXPECT_EQ(prompts.errors, std::vector<QString>{ui::qtText(texts::kDesignBusy)});
    EXPECT_EQ(waits->take(), 1);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.registersModel().rowCount(), 3);
    holder.reset();
    QTest::mouseClick(editor.okButton(), Qt::LeftButton);
    EXPECT_FALSE(editor.isVisible());
  });

  EXPECT_EQ(prompts.errors.size(), 1u);
  EXPECT_EQ(session->registers(group).size(), 3u);
  EXPECT_EQ(window->registersModel().rowCount(), 3);
}

// Every command on a group the other copy deleted says so in words, and
// the window shows the design without it.
TEST_F(SharedDesignTest, ACommandOnAGroupTheOtherCopyDeletedSaysSoAndShowsTheDesignAsItNowIs) {
  struct Case {
    const char* name;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"TypeAName",
       [&] {
         QLineEdit& name = *form().dbedtRegisterName;
         QTest::mouseClick(&name, Qt::LeftButton);
         QTest::keyClicks(&name, "xy");
       }},
      {"TypeAnAddress",
       [&] {
         QLineEdit& address = *form().medtStartingAddress;
         QTest::mouseClick(&address, Qt::LeftButton);
         QTest::keyClick(&address, Qt::Key_A, Qt::ControlModifier);
         QTest::keyClicks(&address, "9000");
         QTest::keyClick(&address, Qt::Key_Return);
       }},
      {"PickARegisterSize", [&] { testing::chooseText(*form().cbDataType, "16-Bit"); }},
      {"EditRegisters", [&] { choose(form().actEditGroup); }},
      {"DeleteGroup",
       [&] {
         prompts.answers = {true};
         choose(form().actDeleteBlock);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prompts = {};
    // A group of its own for every case, deleted by the other copy.
    QTest::mouseClick(form().btnAddBlock, Qt::LeftButton);
    const std::int64_t doomed = *window->focusedGroup();
    other->deleteGroup(doomed);

    c.act();

    EXPECT_EQ(prompts.errors, std::vector<QString>{kGone});
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(shownGroups(), storedGroups());
    EXPECT_NE(window->focusedGroup(), std::optional<std::int64_t>(doomed));
    EXPECT_EQ(form().lblRecordsUsed->text(), "3 of 128 groups defined");
  }
  EXPECT_EQ(waits->take(), 0);
}

// The other copy moves the design to TavroA-G1 while this window still shows
// it on TavroC-G2: what the user chose from TavroC-G2's catalogue (registers,
// units) or against it (a target) is refused in words, nothing is stored,
// and the window shows the design on its own target.
TEST_F(SharedDesignTest, AChangeChosenOnTheTargetShownBeforeTheOtherCopyMovedTheDesignIsRefusedInWords) {
  const auto moveTheDesign = [&] { ASSERT_TRUE(other->retarget("3.025", "TavroAG1").ran); };
  struct Case {
    const char* name;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"EditRegistersAddAndOk",
       [&] {
         editRegisters([&](ui::TdlgEditGroup& editor) {
           addRegister(editor, kLowRange);
           moveTheDesign();
           QTest::mouseClick(editor.okButton(), Qt::LeftButton);
           EXPECT_FALSE(editor.isVisible());
         });
       }},
      {"EditRegistersDefaultAllUnitsAndOk",
       [&] {
         editRegisters([&](ui::TdlgEditGroup& editor) {
           prompts.answers = {true};
           QTest::mouseClick(editor.form().btnDefaultUnits, Qt::LeftButton);
           moveTheDesign();
           QTest::mouseClick(editor.okButton(), Qt::LeftButton);
           EXPECT_FALSE(editor.isVisible());
         });
       }},
      // Back to the target the window still showed: it did nothing and said nothing.
      {"ChangeTargetToTheTargetShown",
       [&] {
         moveTheDesign();
         changeTargetToTheOneShown();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both copies on TavroC-G2 3.538, the window on the design's first group.
    if (other->state().deviceModelName != "TavroCG2") {
      ASSERT_TRUE(other->retarget("3.538", "TavroCG2").ran);
    }
    ASSERT_TRUE(window->openDesignFile(qtPath(file)));
    ASSERT_EQ(form().pnlFirmwareVersion->text(), "Target: TavroC-G2 (Firmware 3.538)");
    prompts = {};
    const std::int64_t group = focusRow(0);
    const std::vector<RegisterRow> before = session->registers(group);

    c.act();

    EXPECT_EQ(prompts.errors, std::vector<QString>{ui::qtText(texts::kTargetChanged)});
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(session->design().setting("Model"), "TavroAG1");
    EXPECT_TRUE(session->registers(group) == before);
    // Shown as an open would show it: caption, catalogue, groups, registers.
    EXPECT_EQ(form().pnlFirmwareVersion->text(), "Target: TavroA-G1 (Firmware 3.025)");
    EXPECT_EQ(session->catalogue().deviceModelName(), "TavroAG1");
    EXPECT_EQ(shownGroups(), storedGroups());
    EXPECT_EQ(window->registersModel().group(), window->focusedGroup());
    EXPECT_EQ(window->registersModel().rowCount(), static_cast<int>(before.size()));
  }
}

// The title, the target caption and the group count follow what the other
// copy stored, after each change made here and after a message that the
// other copy changed the design.
TEST_F(SharedDesignTest, AfterEachOfItsActionsTheWindowShowsWhatTheDesignHolds) {
  const std::int64_t first = focusRow(0);
  other->setMapName("South");
  other->addGroup();
  ASSERT_TRUE(other->retarget("3.025", "TavroAG1").ran);

  typeName(" A");

  EXPECT_TRUE(prompts.silent()) << (prompts.errors.empty() ? std::string() : prompts.errors[0].toStdString());
  EXPECT_EQ(session->group(first)->blockName, "Group 7000 A");
  EXPECT_EQ(form().pnlMainTop->text(), "South");
  EXPECT_EQ(form().pnlFirmwareVersion->text(), "Target: TavroA-G1 (Firmware 3.025)");
  EXPECT_EQ(form().lblRecordsUsed->text(), "4 of 128 groups defined");
  EXPECT_EQ(shownGroups(), storedGroups());

  other->setMapName("West");
  other->addGroup();
  ASSERT_TRUE(other->retarget("3.538", "TavroBG2").ran);
  other->deleteGroup(first);

  typeName("B");

  EXPECT_EQ(prompts.errors, std::vector<QString>{kGone});
  EXPECT_EQ(form().pnlMainTop->text(), "West");
  EXPECT_EQ(form().pnlFirmwareVersion->text(), "Target: TavroB-G2 (Firmware 3.538)");
  EXPECT_EQ(form().lblRecordsUsed->text(), "4 of 128 groups defined");
  EXPECT_EQ(shownGroups(), storedGroups());
}

// A change stored here after the other copy deleted a group: the groups
// grid and the count show what the change's own re-read found, whether the
// change wrote registers, a name or nothing at all. (The window's own
// Default Units button is hidden; the session's tests cover it.)
TEST_F(SharedDesignTest, AfterEachStoredChangeTheGroupsGridShowsTheGroupsTheOtherCopyLeft) {
  struct Case {
    const char* name;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"ChangeMapName",
       [&] {
         prompts.dialogAnswers = {testing::answerDialog<ui::TdlgEditMapName>(
             [](ui::TdlgEditMapName& dialog) { QTest::keyClicks(dialog.focusWidget(), " East"); })};
         choose(form().actEditMapName);
       }},
      {"GeneralOptionsApplyToAllRegisters",
       [&] {
         testing::whenModalShows(window.get(), [&](QWidget& dialog) {
           for (const char* name : {"rbtnApplyToAll", "btnKtavDefaultImperial", "btnOK"}) {
             auto* button = dialog.findChild<QAbstractButton*>(QLatin1String(name));
             ASSERT_NE(button, nullptr) << name;
             QTest::mouseClick(button, Qt::LeftButton);
           }
         });
         choose(form().actGeneralOptions);
       }},
      // Stores nothing, and still shows the design as it now is.
      {"ChangeTargetToItsOwnTarget",
       [&] {
         changeTargetToTheOneShown();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prompts = {};
    // A group added here, then deleted in the other copy.
    QTest::mouseClick(form().btnAddBlock, Qt::LeftButton);
    const std::int64_t doomed = *window->focusedGroup();
    ASSERT_EQ(form().lblRecordsUsed->text(), "4 of 128 groups defined");
    focusRow(0);
    other->deleteGroup(doomed);

    c.act();

    EXPECT_TRUE(prompts.errors.empty()) << (prompts.errors.empty() ? std::string() : prompts.errors[0].toStdString());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(shownGroups(), storedGroups());
    EXPECT_EQ(shownGroups().size(), 3u);
    EXPECT_EQ(form().lblRecordsUsed->text(), "3 of 128 groups defined");
    EXPECT_EQ(window->registersModel().group(), window->focusedGroup());
  }
  testing::saveScreenshot(*window, "shared-design-after-a-stored-change");
}

// The window counted 127 groups when the other copy added the 128th: Add
// Group says so in words and the window shows all 128, Add Group disabled.
TEST_F(SharedDesignTest, AddGroupToADesignTheOtherCopyFilledIsRefusedInWords) {
  const fs::path full = folder / "Full.tvd";
  {
    DesignDatabase design;
    design.create(full, {"3.538", "TavroCG2", "Full"});
    for (std::int64_t i = 0; i < 127; ++i) design.insertGroup({0, "Group", 1000 + 100 * i, 1, false});
  }
  ASSERT_TRUE(window->openDesignFile(qtPath(full)));
  ASSERT_TRUE(form().actAddBlock->isEnabled());
  {
    DesignSession filler(tavroxRegistersLibrary(), folder / "Filler.INI");
    ASSERT_TRUE(filler.open(full, false, true).succeeded());
    filler.addGroup();
  }

  QTest::mouseClick(form().btnAddBlock, Qt::LeftButton);

  EXPECT_EQ(prompts.errors, std::vector<QString>{ui::qtText(texts::kGroupLimitReached)});
  EXPECT_EQ(session->design().groups().size(), 128u);
  EXPECT_EQ(form().lblRecordsUsed->text(), "128 of 128 groups defined");
  EXPECT_EQ(shownGroups(), storedGroups());
  EXPECT_FALSE(form().actAddBlock->isEnabled());
  EXPECT_FALSE(form().btnAddBlock->isEnabled());
  EXPECT_EQ(window->registersModel().group(), window->focusedGroup());
}

// The other copy moved the design to TavroA-G1 while this window, idle,
// still showed it on TavroC-G2: Edit Registers says so once, shows the
// design on its own target and opens the editor on that target's
// catalogue, whose registers OK then stores.
TEST_F(SharedDesignTest, EditRegistersAfterTheOtherCopyMovedTheDesignOpensOnItsOwnCatalogue) {
  const std::int64_t group = focusRow(0);
  ASSERT_TRUE(other->retarget("3.025", "TavroAG1").ran);
  bool treeFilled = false;

  editRegisters([&](ui::TdlgEditGroup& editor) {
    // The box came first, while the editor was not yet up.
    EXPECT_EQ(prompts.warnings, std::vector<QString>{ui::qtText(texts::kTargetChangedBeforeEdit)});
    EXPECT_EQ(form().pnlFirmwareVersion->text(), "Target: TavroA-G1 (Firmware 3.025)");
    EXPECT_EQ(session->catalogue().deviceModelName(), "TavroAG1");
    treeFilled = editor.treeModel().rowCount() > 0;
    testing::saveScreenshot(editor, "edit-registers-on-the-moved-target");
    addRegister(editor, kLowRange);
    QTest::mouseClick(editor.okButton(), Qt::LeftButton);
    EXPECT_FALSE(editor.isVisible());
  });

  EXPECT_TRUE(treeFilled);
  EXPECT_TRUE(prompts.errors.empty()) << (prompts.errors.empty() ? std::string() : prompts.errors[0].toStdString());
  EXPECT_EQ(prompts.warnings.size(), 1u);
  EXPECT_EQ(session->registers(group).size(), 3u);
  EXPECT_EQ(window->registersModel().rowCount(), 3);
  EXPECT_EQ(shownGroups(), storedGroups());

  // On the design's own target the editor opens without a word.
  editRegisters([](ui::TdlgEditGroup& editor) { QTest::mouseClick(editor.cancelButton(), Qt::LeftButton); });
  EXPECT_EQ(prompts.warnings.size(), 1u);
}

// The other copy moved the design while the editor was open: OK throws the
// edit away, and the editor, whose catalogue went with the move, is gone
// before the box says why.
TEST_F(SharedDesignTest, OkAfterTheOtherCopyMovedTheDesignClosesTheEditorBeforeSayingWhy) {
  focusRow(0);
  bool editorShownWithTheBox = true;
  editRegisters([&](ui::TdlgEditGroup& editor) {
    addRegister(editor, kLowRange);
    ASSERT_TRUE(other->retarget("3.025", "TavroAG1").ran);
    prompts.whileErrorShows = [&] { editorShownWithTheBox = editor.isVisible(); };
    QTest::mouseClick(editor.okButton(), Qt::LeftButton);
  });

  EXPECT_EQ(prompts.errors, std::vector<QString>{ui::qtText(texts::kTargetChanged)});
  EXPECT_FALSE(editorShownWithTheBox);
}

// The size chooser was offered for a 16-bit group; the other copy then gave
// the group an archive request, which keeps a group 16-bit.
TEST_F(SharedDesignTest, ARegisterSizeTheOtherCopyMadeImpossibleIsRefusedInWords) {
  const std::int64_t group = focusRow(2);
  testing::chooseText(*form().cbDataType, "16-Bit");
  ASSERT_EQ(session->group(group)->dataType, 0);
  ASSERT_TRUE(form().cbDataType->isEnabled());
  GroupEditor theirs = other->beginGroupEdit(group);
  const CatalogueRow* request = other->catalogue().findByTagId(kArchiveRequest);
  ASSERT_NE(request, nullptr);
  ASSERT_FALSE(theirs.addRegisters(std::vector<const CatalogueRow*>{request}, std::nullopt).empty());
  other->storeGroupEdit(theirs);

  testing::chooseText(*form().cbDataType, "32-Bit");

  EXPECT_EQ(prompts.errors, std::vector<QString>{ui::qtText(texts::kRegisterSizeFixed)});
  EXPECT_EQ(session->group(group)->dataType, 0);
  EXPECT_EQ(form().cbDataType->currentText(), "16-Bit");
  EXPECT_FALSE(form().cbDataType->isEnabled());
  EXPECT_EQ(window->registersModel().rowCount(), static_cast<int>(session->registers(group).size()));
}

}  // namespace
}  // namespace tolvane
