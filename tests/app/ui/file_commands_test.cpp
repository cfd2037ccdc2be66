// The file, target and help commands of the main window, run through the
// real window with scripted answers in place of a user.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include "app/model/design/design_database.h"
#include "app/model/settings/paths.h"
#include "app/model/settings/settings_file.h"
#include "app/model/texts/window_texts.h"
#include "app/ui/edit_firmware_version_form.h"
#include "app/ui/edit_map_name_form.h"
#include "app/ui/open_map_form.h"
#include "app/ui/window_mode.h"
#include "examples/example_design.h"
#include "tests/app/ui/user_input.h"
#include "tests/app/model/session/session_test_access.h"
#include "tests/app/ui/window_fixture.h"
#include "ui_main_form.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using testing::answerDialog;
using testing::qtPath;
using testing::WindowTest;

// Fixture over the real window; its helpers build designs on disk, read the recent-files menu and
// the stored folders, and play a drag and drop, while the scripted prompts stand in for the user.
class FileCommandsTest : public WindowTest {
 protected:
  // A design with one empty group at 7000.
  fs::path makeDesign(const std::string& name, const std::string& mapName = "Plant") {
    // The design is written straight into the test folder, under the given name.
    const fs::path file = folder / name;
    // A separate session builds the design, apart from the window's session, and writes its
    // settings to maker.INI rather than to Tolvane.INI, which storedFolder reads.
    DesignSession maker(tavroxRegistersLibrary(), folder / "maker.INI");
    // The triple is firmware, model and map name, as the stored settings in the New Database test
    // show. A failed create is reported but the path is still returned.
    EXPECT_TRUE(maker.create(file, {"3.538", "TavroCG2", mapName}).succeeded());
    // The single group made here is the "1 of 128 groups defined" and the address 7000 that later
    // tests expect.
    maker.addGroup();
    return file;
  }
  // The path the window's session has open, as a QString so it compares directly with qtPath
  // results.
  QString openFile() const { return QString::fromStdString(session->state().databasePath); }
  QStringList recentEntries() {
    QStringList entries;
    // Each entry's data holds its file path, and the list comes in menu order, newest first as the
    // tests expect.
    for (QAction* entry : form().MRUListFiles->actions()) entries << entry->data().toString();
    return entries;
  }
  // Matches on the stored path, so the file must be spelled as qtPath gives it; yields null when
  // no entry matches.
  QAction* recentEntry(const fs::path& file) {
    for (QAction* entry : form().MRUListFiles->actions()) {
      if (entry->data().toString() == qtPath(file)) return entry;
    }
    return nullptr;
  }
  // Reads the Common section of the window's settings file, with an empty default when the key is
  // absent.
  std::string storedFolder(const char* key) { return SettingsFile(folder / "Tolvane.INI").readString("Common", key, ""); }
  // Plays a drop of local files onto the window: a drag-enter first, then the drop itself, as a
  // real drag would deliver them.
  void drop(const std::vector<fs::path>& files) {
    QMimeData data;
    QList<QUrl> urls;
    for (const fs::path& file : files) urls << QUrl::fromLocalFile(qtPath(file));
    data.setUrls(urls);
    // The position only has to lie inside the window. The enter's acceptance is checked, so a
    // window that refuses the URLs fails here rather than silently ignoring the drop.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &event);
  }
};

// --- Open Database ---

TEST_F(FileCommandsTest, OpenDatabaseOpensTheChosenDesignAndRemembersItsFolder) {
  const fs::path file = makeDesign("Plant.tvd");
  // The file dialog will answer with this path.
  prompts.files = {qtPath(file)};
  choose(form().actOpenFile);

  ASSERT_EQ(prompts.fileChoices.size(), 1u);
  const ui::FileChoice& choice = prompts.fileChoices[0];
  EXPECT_EQ(choice.title, "Select Database to Open");
  EXPECT_EQ(choice.filter, "Tolvane Database Files (*.tvd)|*.tvd");
  EXPECT_EQ(choice.defaultExtension, "*.tvd");
  // Nothing has been stored yet, so the dialog starts in the default configurations folder.
  EXPECT_EQ(choice.folder, QString::fromStdString(defaultConfigurationsFolder()));
  // The home is fresh: the default folder was made for the dialog.
  EXPECT_TRUE(fs::is_directory(defaultConfigurationsFolder()));
  // Open suggests no file name, unlike Save Database As in New Database.
  EXPECT_TRUE(choice.fileName.isEmpty());

  EXPECT_TRUE(prompts.silent());
  EXPECT_EQ(openFile(), qtPath(file));
  EXPECT_EQ(form().pnlMainTop->text(), "Plant");
  // The one group that makeDesign adds, out of the 128 a design allows.
  EXPECT_EQ(form().lblRecordsUsed->text(), "1 of 128 groups defined");
  EXPECT_EQ(recentEntries().value(0), qtPath(file));
  // The chosen file's folder is stored with a trailing slash.
  EXPECT_EQ(storedFolder("ConfigurationsDirectory"), folder.path().string() + "/");

  // The next choice starts in the remembered folder.
  choose(form().actOpenFile);
  // The folder just stored is now the starting folder, in place of the default.
  EXPECT_EQ(prompts.fileChoices.back().folder, QString::fromStdString(folder.path().string() + "/"));
}

// A home where the default folders cannot be made (a file stands where they
// would go): the dialogs of designs and of maps start in the home, and
// nothing is said.
TEST_F(FileCommandsTest, DialogsStartInTheHomeWhereTheDefaultFoldersCannotBeMade) {
  // A plain file where the data folder's parent would go makes the default folders impossible to
  // create.
  testing::writeBytes(folder / "home" / "Quarlen Data", "not a folder");
  // The same rule holds for both the design dialog and the map dialog.
  for (QAction* command : {form().actOpenFile, form().actExtractDB}) {
    prompts.fileChoices.clear();
    choose(command);
    // The command's object name is streamed so a failure says which dialog went wrong.
    ASSERT_EQ(prompts.fileChoices.size(), 1u) << command->objectName().toStdString();
    EXPECT_EQ(prompts.fileChoices[0].folder, qtPath(folder / "home")) << command->objectName().toStdString();
  }
  EXPECT_TRUE(prompts.silent());
}

TEST_F(FileCommandsTest, OpenDatabaseRefusalsLeaveNoDesignAndKeepTheFolder) {
  // The right extension with the wrong content, so the refusal comes from reading the file, not
  // from its name.
  testing::writeBytes(folder / "Notes.tvd", "not a design");
  const struct {
    const char* file;
    const char* message;
  } cases[] = {
      {"Missing.tvd", "File does not exist"},
      {"Notes.tvd", "Not a valid Configuration File"},
  };
  // Missing files and unreadable files each give exactly one error and leave no design open.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Errors are cleared on every pass so index 0 is this case's message.
    prompts.errors.clear();
    prompts.files = {qtPath(folder / c.file)};
    choose(form().actOpenFile);
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_EQ(prompts.errors[0], c.message);
    EXPECT_FALSE(session->state().databaseOpen);
    // The refused file's folder is still the one stored, because both cases sit in the test
    // folder.
    EXPECT_EQ(storedFolder("ConfigurationsDirectory"), folder.path().string() + "/");
  }
  // Cancelled: nothing happens at all.
  prompts.errors.clear();
  choose(form().actOpenFile);
  EXPECT_TRUE(prompts.silent());
}

// --- recent files ---

TEST_F(FileCommandsTest, ARecentFileOpensInPlaceAndAMissingOneIsDropped) {
  // Different map names let the header text tell which design is open.
  const fs::path first = makeDesign("First.tvd", "First");
  const fs::path second = makeDesign("Second.tvd", "Second");
  // Opening through the window puts each file at the top, so second comes before first.
  ASSERT_TRUE(window->openDesignFile(qtPath(first)));
  ASSERT_TRUE(window->openDesignFile(qtPath(second)));
  EXPECT_EQ(recentEntries(), (QStringList{qtPath(second), qtPath(first)}));
  // The entries stand in the File menu, above Exit.
  const QList<QAction*> menu = form().dxbrsbtmFile->actions();
  // Exit is the last action, so with two entries they sit at size-3 and size-2, newest first.
  EXPECT_EQ(menu.at(menu.size() - 3)->text(), qtPath(second));
  EXPECT_EQ(menu.at(menu.size() - 2)->text(), qtPath(first));

  // Choosing an entry opens it without asking anything.
  choose(recentEntry(first));
  EXPECT_TRUE(prompts.silent());
  EXPECT_EQ(openFile(), qtPath(first));
  EXPECT_EQ(form().pnlMainTop->text(), "First");
  // Opened from the list, it keeps its place; Open Database moves it up.
  EXPECT_EQ(recentEntries(), (QStringList{qtPath(second), qtPath(first)}));
  prompts.files = {qtPath(first)};
  choose(form().actOpenFile);
  // Open Database on the same file moves it back to the top.
  EXPECT_EQ(recentEntries(), (QStringList{qtPath(first), qtPath(second)}));

  // The entry stays but points at nothing.
  fs::remove(second);
  choose(recentEntry(second));
  ASSERT_EQ(prompts.errors.size(), 1u);
  // This message ends with a full stop, unlike Open Database's "File does not exist".
  EXPECT_EQ(prompts.errors[0], "File does not exist.");
  // The dead entry is removed and the open design is unchanged.
  EXPECT_EQ(recentEntries(), QStringList{qtPath(first)});
  EXPECT_EQ(openFile(), qtPath(first));
  // Closing the window writes the list; only one key, H0, remains, so the removed file is not
  // written back.
  window->close();
  EXPECT_EQ(SettingsFile(folder / "Tolvane.INI").keys("Recent Files"), std::vector<std::string>{"H0"});
}

// --- dropped files and the command line ---

TEST_F(FileCommandsTest, DroppedDesignsOpenInTurnAndOtherFilesAreIgnored) {
  const fs::path first = makeDesign("First.tvd", "First");
  // The mixed-case extension ".Tvd" is still taken as a design.
  const fs::path second = makeDesign("Second.Tvd", "Second");
  testing::writeBytes(folder / "readme.txt", "text");
  testing::writeBytes(folder / "Broken.tvd", "not a design");

  // The order is text, design, broken design, design, so each is handled in turn.
  drop({folder / "readme.txt", first, folder / "Broken.tvd", second});

  // The broken one says why; the others open in turn, the last stays.
  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_EQ(prompts.errors[0], "Not a valid Configuration File");
  EXPECT_EQ(openFile(), qtPath(second));
  EXPECT_EQ(form().pnlMainTop->text(), "Second");
  // The broken design never reaches the recent list.
  EXPECT_EQ(recentEntries(), (QStringList{qtPath(second), qtPath(first)}));
}

TEST_F(FileCommandsTest, TheCommandLineOpensTheDesignItsArgumentsName) {
  fs::create_directories(folder / "My Maps");
  const fs::path file = makeDesign("My Maps/Plant.tvd");
  // "My" plus "Maps/Plant.tvd" joined by a blank gives "My Maps/Plant.tvd", the file's real path.
  const std::string mine = (folder / "My").string();

  struct Case {
    std::vector<std::string> arguments;
    bool opens;
  };
  const Case cases[] = {
      {{}, false},
      {{(folder / "Missing.tvd").string()}, false},
      {{mine, "Maps/Plant.tvd"}, true},  // a blank in the folder name, unquoted
      {{file.string()}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.empty() ? std::string("(none)") : c.arguments.front());
    // Each case starts with no design, so databaseOpen reflects only that case.
    session->closeDesign();
    // No arguments and a missing file both leave nothing open, and nothing is said for either.
    openCommandLineDesign(*window, c.arguments);
    EXPECT_EQ(session->state().databaseOpen, c.opens);
    if (c.opens) {
      // The split arguments resolve to the same file, which is then at the top of the recent list.
      EXPECT_EQ(recentEntries().value(0), qtPath(file));
    }
  }
  EXPECT_TRUE(prompts.silent());
}

// --- New Database ---

class NewDatabaseTest : public FileCommandsTest {
 protected:
  // Answers the New Database dialog with a map name and a target.
  void answerNewDatabase(const QString& mapName, int targetIndex = 0) {
    // The answer is queued and runs when the New Database dialog appears.
    prompts.dialogAnswers.push_back(answerDialog<ui::TdlgOpenMap>([=](ui::TdlgOpenMap& dialog) {
      // The name field has the focus, its text selected: typing replaces it.
      ASSERT_EQ(dialog.focusWidget(), dialog.findChild<QLineEdit*>("edtMapName"));
      QTest::keyClicks(dialog.focusWidget(), mapName);
      // The target is picked by its index in the combo box; index 0 gives TavroC-G2 with firmware
      // 3.538 in the test below.
      testing::chooseItem(*dialog.findChild<QComboBox*>("cbxTarget"), targetIndex);
    }));
  }
};

TEST_F(NewDatabaseTest, CreatesTheDesignOfTheChosenTargetUnderTheMapsName) {
  answerNewDatabase("North Field", 0);
  // The save dialog will answer with this path.
  prompts.files = {qtPath(folder / "North Field.tvd")};
  choose(form().actCreateFile);

  ASSERT_EQ(prompts.dialogs, std::vector<QString>{"dlgOpenMap"});
  ASSERT_EQ(prompts.fileChoices.size(), 1u);
  EXPECT_EQ(prompts.fileChoices[0].title, "Save Database As");
  // The save dialog suggests the map name typed in the first dialog.
  EXPECT_EQ(prompts.fileChoices[0].fileName, "North Field");
  EXPECT_EQ(prompts.fileChoices[0].filter, "Tolvane Database Files (*.tvd)|*.tvd");
  EXPECT_TRUE(prompts.silent());

  EXPECT_EQ(openFile(), qtPath(folder / "North Field.tvd"));
  EXPECT_EQ(form().pnlMainTop->text(), "North Field");
  EXPECT_EQ(form().pnlFirmwareVersion->text(), "Target: TavroC-G2 (Firmware 3.538)");
  // A new design has no groups, yet Add Group is already enabled.
  EXPECT_EQ(form().lblRecordsUsed->text(), "0 of 128 groups defined");
  EXPECT_TRUE(form().actAddBlock->isEnabled());
  EXPECT_EQ(recentEntries().value(0), qtPath(folder / "North Field.tvd"));
  EXPECT_EQ(storedFolder("ConfigurationsDirectory"), folder.path().string() + "/");
  // The session's design is closed before the file is read back through a separate DesignDatabase.
  session->closeDesign();
  DesignDatabase stored;
  stored.open(folder / "North Field.tvd");
  // Stored as "TavroCG2", though shown as "TavroC-G2".
  EXPECT_EQ(stored.setting("Firmware"), "3.538");
  EXPECT_EQ(stored.setting("Model"), "TavroCG2");
  EXPECT_EQ(stored.setting("MapName"), "North Field");
}

TEST_F(NewDatabaseTest, StoppingOnTheWayKeepsTheOpenDesignAndItsAddresses) {
  const fs::path open = makeDesign("Open.tvd");
  ASSERT_TRUE(window->openDesignFile(qtPath(open)));
  const fs::path other = makeDesign("Other.tvd", "Other");
  // The other file's bytes are kept so any overwrite would show.
  const std::string otherBytes = testing::readBytes(other);

  struct Case {
    const char* name;
    bool acceptDialog;
    QString file;
    std::deque<bool> answers;
    const char* error;
  };
  // Every case must stop before anything is written.
  const Case cases[] = {
      {"dialog cancelled", false, {}, {}, nullptr},
      {"save cancelled", true, {}, {}, nullptr},
      {"the open design", true, qtPath(folder / "./Open.tvd"), {}, "Database is currently open in Tolvane\nand cannot be overwritten."},
      {"overwrite declined", true, qtPath(other), {false}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Prompts are reset each pass so errors and answers from one case do not leak into the next.
    prompts = {};
    if (c.acceptDialog) {
      answerNewDatabase("Another");
    } else {
      // The case's dialog is left without being accepted.
      prompts.dialogAnswers.push_back(answerDialog<ui::TdlgOpenMap>(nullptr, 2));
    }
    if (!c.file.isEmpty()) prompts.files = {c.file};
    prompts.answers = c.answers;
    choose(form().actCreateFile);

    // An error appears exactly when the case names one.
    EXPECT_EQ(prompts.errors.empty(), c.error == nullptr);
    if (c.error != nullptr && !prompts.errors.empty()) {
      EXPECT_EQ(prompts.errors[0], c.error);
    }
    EXPECT_EQ(openFile(), qtPath(open));
    EXPECT_EQ(form().pnlMainTop->text(), "Plant");
    EXPECT_EQ(testing::readBytes(other), otherBytes);
    // Add Group still knows the address of the open design's group.
    EXPECT_EQ(session->state().usedStartingAddresses.count("7000"), 1u);
  }
  // Across all four cases only the declined overwrite asked a question.
  EXPECT_EQ(prompts.questions,
            std::vector<QString>{"New database file already exists. Are you\nsure you wish to overwrite this database?"});
}

TEST_F(NewDatabaseTest, ReplacesAnotherFileOnlyWhenItCanBeRemoved) {
  const fs::path open = makeDesign("Open.tvd");
  ASSERT_TRUE(window->openDesignFile(qtPath(open)));

  // A folder of that name cannot give way to a design.
  fs::create_directories(folder / "Busy.tvd");
  answerNewDatabase("Busy");
  prompts.files = {qtPath(folder / "Busy.tvd")};
  // Yes to the overwrite question; the failure comes after it.
  prompts.answers = {true};
  choose(form().actCreateFile);
  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_EQ(prompts.errors[0], "File may be in use. Close other\napplications and try again");
  EXPECT_EQ(openFile(), qtPath(open));
  // The failed replacement leaves the open design open.
  EXPECT_TRUE(session->state().databaseOpen);

  // An existing design with one group, about to be replaced.
  const fs::path old = makeDesign("Old.tvd", "Old");
  prompts = {};
  answerNewDatabase("Fresh");
  prompts.files = {qtPath(old)};
  prompts.answers = {true};
  // Yes to the overwrite question, and this time the file can go.
  choose(form().actCreateFile);
  EXPECT_TRUE(prompts.errors.empty());
  EXPECT_EQ(openFile(), qtPath(old));
  EXPECT_EQ(form().pnlMainTop->text(), "Fresh");
  // The new design has no groups, so the old one was replaced rather than merged.
  EXPECT_EQ(form().lblRecordsUsed->text(), "0 of 128 groups defined");
}

// --- New from Existing ---

TEST_F(FileCommandsTest, NewFromExistingCopiesTheDesignAndOpensTheCopy) {
  const fs::path source = makeDesign("Source.tvd", "Source");
  const std::string sourceBytes = testing::readBytes(source);
  fs::create_directories(folder / "copies");
  // The first path answers the source dialog, the second the target dialog.
  prompts.files = {qtPath(source), qtPath(folder / "copies/Copy.tvd")};
  choose(form().actOpenCopy);

  ASSERT_EQ(prompts.fileChoices.size(), 2u);
  EXPECT_EQ(prompts.fileChoices[0].title, "Select Existing Database to Copy");
  EXPECT_EQ(prompts.fileChoices[1].title, "Save Database As");
  // Unlike New Database, the save dialog suggests no name.
  EXPECT_TRUE(prompts.fileChoices[1].fileName.isEmpty());
  EXPECT_TRUE(prompts.silent());
  EXPECT_EQ(openFile(), qtPath(folder / "copies/Copy.tvd"));
  // The copy keeps the source's map name and its one group.
  EXPECT_EQ(form().pnlMainTop->text(), "Source");
  EXPECT_EQ(form().lblRecordsUsed->text(), "1 of 128 groups defined");
  // The target's folder is what gets stored.
  EXPECT_EQ(storedFolder("ConfigurationsDirectory"), (folder / "copies").string() + "/");
  // Copying leaves the source byte for byte.
  EXPECT_EQ(testing::readBytes(source), sourceBytes);
}

TEST_F(FileCommandsTest, NewFromExistingChecksBeforeItCopies) {
  const fs::path open = makeDesign("Open.tvd", "Open");
  const fs::path other = makeDesign("Other.tvd", "Other");
  ASSERT_TRUE(window->openDesignFile(qtPath(open)));
  const std::string otherBytes = testing::readBytes(other);

  struct Case {
    fs::path source;
    fs::path target;
    const char* error;   // null: the overwrite question, answered No
  };
  // The first case shows that the same-name check comes before the existence check: the source is
  // missing, yet the same-name message wins.
  const Case cases[] = {
      {folder / "Missing.tvd", folder / "./Missing.tvd",
       "You cannot copy a Database using the same name.\nPlease enter a different database."},
      {folder / "Missing.tvd", folder / "New.tvd", "Database does not exist.\nPlease enter an existing database."},
      {other, open, "Database is currently open in Tolvane\nand cannot be overwritten."},
      {open, other, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target.string());
    prompts = {};
    prompts.files = {qtPath(c.source), qtPath(c.target)};
    // Every case scripts No to the overwrite question, though only the last one asks it.
    prompts.answers = {false};
    choose(form().actOpenCopy);
    // Any refusal stops before the overwrite question.
    if (c.error != nullptr) {
      ASSERT_EQ(prompts.errors.size(), 1u);
      EXPECT_EQ(prompts.errors[0], c.error);
      EXPECT_TRUE(prompts.questions.empty());
    } else {
      EXPECT_EQ(prompts.questions,
                std::vector<QString>{"New database file already exists. Are you\nsure you wish to overwrite this database?"});
    }
    EXPECT_EQ(openFile(), qtPath(open));
    EXPECT_EQ(testing::readBytes(other), otherBytes);
    // No case ever creates the new file.
    EXPECT_FALSE(fs::exists(folder / "New.tvd"));
  }
}

// --- map name and target ---

TEST_F(FileCommandsTest, ChangeMapNameStoresTheNameInTheDesign) {
  ASSERT_TRUE(window->openDesignFile(qtPath(makeDesign("Plant.tvd", "Plant"))));
  QString shown;
  // The first answer types a name without accepting the dialog, so the name must not change.
  prompts.dialogAnswers = {answerDialog<ui::TdlgEditMapName>(
      [&](ui::TdlgEditMapName& dialog) {
        // The dialog opens with the current map name.
        shown = dialog.mapName();
        QTest::keyClicks(dialog.focusWidget(), "Ignored");
      },
      2)};
  choose(form().actEditMapName);
  EXPECT_EQ(shown, "Plant");
  EXPECT_EQ(form().pnlMainTop->text(), "Plant");

  // The second answer accepts, so the typed name replaces the old one.
  prompts.dialogAnswers = {answerDialog<ui::TdlgEditMapName>(
      [](ui::TdlgEditMapName& dialog) {
        // The name field has the focus, its text selected: typing replaces it.
        ASSERT_EQ(dialog.focusWidget(), dialog.findChild<QLineEdit*>("edtMapName"));
        QTest::keyClicks(dialog.focusWidget(), "North Field");
      })};
  choose(form().actEditMapName);
  EXPECT_EQ(prompts.dialogs, (std::vector<QString>{"dlgEditMapName", "dlgEditMapName"}));
  EXPECT_EQ(form().pnlMainTop->text(), "North Field");
  // The name is written into the design, not just shown in the header.
  EXPECT_EQ(session->design().setting("MapName"), "North Field");
  EXPECT_TRUE(prompts.silent());
}

// Every change of the design refreshes the recent files in the File menu:
// the entries are kept, so that changes without end leave nothing behind.
TEST_F(FileCommandsTest, ChangesOfTheDesignKeepTheRecentFileEntries) {
  ASSERT_TRUE(window->openDesignFile(qtPath(makeDesign("Plant.tvd"))));
  // The same QAction objects are expected back after every change.
  const QList<QAction*> entries = form().MRUListFiles->actions();
  ASSERT_EQ(entries.size(), 1);
  qsizetype actions = -1;
  // Four target changes that end on the design's own target.
  for (const char* target : {"TavroA-G1", "TavroC-G2", "TavroB-G2", "TavroC-G2"}) {
    prompts.dialogAnswers.push_back(answerDialog<ui::TdlgEditFirmwareVersion>(
        [=](ui::TdlgEditFirmwareVersion& dialog) {
          testing::chooseText(*dialog.findChild<QComboBox*>("cbxTarget"), target);
        }));
    choose(form().actEditFirmwareVersion);
    // Counted once the menus have been shown (showing adds actions of their own).
    if (actions < 0) actions = window->findChildren<QAction*>().size();
  }
  EXPECT_TRUE(prompts.silent());
  EXPECT_EQ(session->design().setting("Model"), "TavroCG2");
  // The entries are the same objects, not new ones.
  EXPECT_EQ(form().MRUListFiles->actions(), entries);
  // No actions pile up across the changes.
  EXPECT_EQ(window->findChildren<QAction*>().size(), actions);
}

TEST_F(FileCommandsTest, ChangeTargetMovesTheDesignToTheChosenTargetAndFirmware) {
  ASSERT_TRUE(window->openDesignFile(qtPath(makeDesign("Plant.tvd"))));
  QString preselected;
  prompts.dialogAnswers = {answerDialog<ui::TdlgEditFirmwareVersion>([&](ui::TdlgEditFirmwareVersion& dialog) {
    // The dialog opens on the design's current target.
    preselected = dialog.targetText();
    testing::chooseText(*dialog.findChild<QComboBox*>("cbxTarget"), "TavroA-G1");
    testing::chooseText(*dialog.findChild<QComboBox*>("cbxFirmwareVersion"), "3.025");
  })};
  choose(form().actEditFirmwareVersion);

  EXPECT_EQ(preselected, "TavroC-G2");
  EXPECT_TRUE(prompts.silent());
  EXPECT_EQ(form().pnlFirmwareVersion->text(), "Target: TavroA-G1 (Firmware 3.025)");
  // The firmware warning panel is shown for this target and firmware.
  EXPECT_FALSE(form().pnlFirmwareWarning->isHidden());
  // The model is stored without the hyphen that the target's display name has.
  EXPECT_EQ(session->design().setting("Model"), "TavroAG1");
  EXPECT_EQ(session->design().setting("Firmware"), "3.025");

  // Cancelled: nothing moves.
  choose(form().actEditFirmwareVersion);
  // Because the dialog is cancelled, the second run leaves target and firmware as they were.
  EXPECT_EQ(form().pnlFirmwareVersion->text(), "Target: TavroA-G1 (Firmware 3.025)");
}

// --- default units ---

TEST_F(FileCommandsTest, DefaultUnitsAsksFirstAndThenSetsTheGroupsUnits) {
  const fs::path file = folder / "NorthField.tvd";
  // The example design supplies groups whose registers have units.
  example::createExampleDesign(file, "3.538", "TavroCG2");
  ASSERT_TRUE(window->openDesignFile(qtPath(file)));
  // A group with registers of a unit category, their units put back to
  // the defaults and then changed.
  const auto hasUnits = [](const RegisterRow& row) { return (row.attributes & 0x3Fu) < 39u; };
  const auto unitsOf = [this](std::int64_t blockId) {
    std::vector<std::int32_t> units;
    for (const RegisterRow& row : session->registers(blockId)) units.push_back(row.unitConfig);
    return units;
  };
  // Stays at -1 unless some group has a register with units; the ASSERT stops the test otherwise.
  std::int64_t group = -1;
  for (const GroupRow& row : session->groups()) {
    const std::vector<RegisterRow> rows = session->registers(row.blockId);
    if (std::any_of(rows.begin(), rows.end(), hasUnits)) {
      group = row.blockId;
      break;
    }
  }
  ASSERT_GE(group, 0);
  // Clicking the group selects it, and Default Units acts on the selected group.
  clickGroup(group);
  // Applied directly first, to learn what the defaults are.
  session->applyDefaultUnits(group);
  const std::vector<std::int32_t> defaults = unitsOf(group);
  // Flipping the low bit of each unit setting makes it differ from the default, for example 4
  // becomes 5.
  SessionTestAccess::storeRows(*session, [&](DesignDatabase& design) {
    for (RegisterRow row : session->registers(group)) {
      if (!hasUnits(row)) continue;
      row.unitConfig ^= 1;
      design.updateRegister(row);
    }
  });
  const std::vector<std::int32_t> changed = unitsOf(group);

  // No to the question: nothing changes.
  prompts.answers = {false};
  form().actDefaultUnits->trigger();
  EXPECT_EQ(prompts.questions,
            std::vector<QString>{"Are you sure you wish to change all registers \nwithin the selected group to default units?"});
  // Confirms the change was real, so the next check means something.
  EXPECT_NE(changed, defaults);
  EXPECT_EQ(unitsOf(group), changed);

  // Yes to the question: every register goes back to its default.
  prompts.answers = {true};
  form().actDefaultUnits->trigger();
  EXPECT_EQ(unitsOf(group), defaults);
}

// --- help ---

TEST_F(FileCommandsTest, HelpOpensTheUserManualOnlyWhenItIsThere) {
  SettingsFile settings(folder / "Tolvane.INI");
  // The manual's path comes from the settings, and the file does not exist yet.
  settings.writeString("Common", "ManualFile", (folder / "Guide.pdf").string());
  choose(form().actHelpManual);
  // Nothing is opened while the file is missing.
  EXPECT_TRUE(prompts.documents.empty());
  // The user learns which file is missing.
  EXPECT_EQ(prompts.errors, std::vector<QString>{"The user manual was not found:\n" + qtPath(folder / "Guide.pdf")});
  prompts.errors.clear();

  // Once the file exists, it is handed on to be opened.
  testing::writeBytes(folder / "Guide.pdf", "%PDF");
  choose(form().actHelpManual);
  EXPECT_EQ(prompts.documents, std::vector<QString>{qtPath(folder / "Guide.pdf")});
  EXPECT_TRUE(prompts.silent());
}

TEST_F(FileCommandsTest, AboutNamesTheProgram) {
  choose(form().actHelpAbout);
  ASSERT_EQ(prompts.abouts.size(), 1u);
  // The About box gets a title and a text that starts with the version line.
  EXPECT_EQ(prompts.abouts[0].first, "Quarlen Tolvane");
  EXPECT_TRUE(prompts.abouts[0].second.startsWith("Tolvane 1.0.0\n"));
}

}  // namespace
}  // namespace tolvane
