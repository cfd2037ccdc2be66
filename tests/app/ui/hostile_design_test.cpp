// Designs whose texts are far longer than any field: a group name, a
// register name, a tag, a unit text, the map name and a firmware text of
// 10 MB each. The window shows and edits at most what its fields can show,
// never the whole text, reads a group's registers once per action, and the
// design keeps what it holds until the user changes it.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "app/model/catalogue/catalogue_library.h"
#include "app/model/catalogue/catalogue_table.h"
#include "app/model/design/design_database.h"
#include "app/model/catalogue/retarget.h"
#include "app/ui/edit_group_form.h"
#include "app/ui/models/qt_text.h"
#include "tests/app/model/design/design_database_peer.h"
#include "tests/app/model/session/session_test_access.h"
#include "tests/app/ui/qstring_printer.h"
#include "tests/app/ui/user_input.h"
#include "tests/app/ui/window_fixture.h"
#include "ui_edit_group_form.h"
#include "ui_main_form.h"

namespace tolvane {
namespace {

using testing::qtPath;

// A text of that many bytes, all the letter: thousands of times what a
// field shows.
const std::string& hugeText(char letter, std::size_t bytes = std::size_t{10} << 20) {
  static std::map<std::pair<char, std::size_t>, std::string> texts;
  std::string& text = texts[{letter, bytes}];
  if (text.empty()) text.assign(bytes, letter);
  return text;
}

// The firmware text is shown in the status line and messages.
const std::string& hugeFirmware() { return hugeText('9'); }

// No text a window shows comes near the size of the design's texts.
constexpr qsizetype kFarBelowTheTexts = 4096;

// Counts the reads of one group's registers on the session's connection
// while it lives.
class GroupRegisterReads {
 public:
  explicit GroupRegisterReads(DesignSession& session)
      : connection_(connectionOf(SessionTestAccess::database(session)).getHandle()) {
    sqlite3_trace_v2(connection_, SQLITE_TRACE_STMT, &GroupRegisterReads::started, this);
  }
  ~GroupRegisterReads() { sqlite3_trace_v2(connection_, 0, nullptr, nullptr); }
  GroupRegisterReads(const GroupRegisterReads&) = delete;
  GroupRegisterReads& operator=(const GroupRegisterReads&) = delete;

  [[nodiscard]] int count() const { return count_; }

 private:
  static int started(unsigned /*event*/, void* self, void* statement, void* /*sql*/) {
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
    const std::string_view text = sql != nullptr ? sql : "";
    if (text.starts_with("SELECT") && text.find("FROM Modbus WHERE BlockID") != std::string_view::npos) {
      ++static_cast<GroupRegisterReads*>(self)->count_;
    }
    return 0;
  }

  sqlite3* connection_;
  int count_ = 0;
};

class HostileDesignTest : public testing::WindowTest {
 protected:
  std::filesystem::path makeDesign(bool hugeFirmwareText) {
    const std::filesystem::path file = folder / "hostile.tvd";
    DesignDatabase design;
    design.create(file, {"3.538", "TavroCG2", "Hostile"});
    const CatalogueTable catalogue = CatalogueTable::load(tavroxRegistersLibrary(), "3.538", "TavroCG2");
    const CatalogueRow& source = catalogue.registerRows().front();
    design.inTransaction([&] {
      const std::int64_t group = design.insertGroup({0, hugeText('g'), 7000, 1, false});
      design.insertGroup({0, "Plain", 8000, 1, false});
      RegisterRow row;
      row.blockId = group;
      row.registerId = source.registerId;
      row.registerStr = formatRegisterStr(source.registerId);
      row.tagIdStr = hugeText('t');
      row.registerName = hugeText('r');
      row.fwRegisterName = hugeText('f');
      row.attributes = source.attributes;
      row.modbusFlags = source.modbusFlags;
      row.unitStr = hugeText('u');
      row.rw = 1;
      design.insertRegister(row);
      design.setSetting("MapName", hugeText('m'));
      if (hugeFirmwareText) design.setSetting("Firmware", hugeFirmware());
    });
    return file;
  }

  // The longest text any widget of the window shows or holds.
  static qsizetype longestShownText(QWidget& window) {
    qsizetype longest = 0;
    const auto note = [&](const QString& text) { longest = std::max(longest, text.size()); };
    for (QWidget* widget : window.findChildren<QWidget*>()) {
      note(widget->toolTip());
      if (auto* label = qobject_cast<QLabel*>(widget)) note(label->text());
      if (auto* edit = qobject_cast<QLineEdit*>(widget)) note(edit->text());
      if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        for (int i = 0; i < combo->count(); ++i) note(combo->itemText(i));
      }
      if (auto* view = qobject_cast<QAbstractItemView*>(widget); view != nullptr && view->model() != nullptr) {
        const QAbstractItemModel& model = *view->model();
        for (int row = 0; row < model.rowCount(); ++row) {
          for (int column = 0; column < model.columnCount(); ++column) {
            for (const int role : {int(Qt::DisplayRole), int(Qt::EditRole), int(Qt::ToolTipRole)}) {
              note(model.index(row, column).data(role).toString());
            }
          }
        }
      }
    }
    return longest;
  }
};

TEST_F(HostileDesignTest, TheWindowShowsNoMoreOfTheTextsThanItsFieldsHold) {
  const std::filesystem::path file = makeDesign(false);
  window->show();
  ASSERT_TRUE(window->openDesignFile(qtPath(file)));
  testing::settle();
  // The group of the long name is focused: its registers and editors show.
  EXPECT_EQ(form().grdTVRegisters->model()->rowCount(), 1);
  EXPECT_LT(longestShownText(*window), kFarBelowTheTexts);
  const QString groupName = form().grdTVBlocks->model()->index(0, 1).data().toString();
  EXPECT_TRUE(groupName.startsWith("ggggg"));
  EXPECT_EQ(form().dbedtRegisterName->text(), QString(32, 'g'));

  // Another group and back: nothing was written.
  testing::clickRow(*form().grdTVBlocks, 1);
  testing::clickRow(*form().grdTVBlocks, 0);
  EXPECT_TRUE(prompts.silent());
  session->closeDesign();
  DesignDatabase stored;
  stored.open(file);
  EXPECT_EQ(stored.groups().front().blockName, hugeText('g'));
  EXPECT_EQ(stored.setting("MapName"), hugeText('m'));
  const RegisterRow row = stored.allRegisters().front();
  EXPECT_EQ(row.tagIdStr, hugeText('t'));
  EXPECT_EQ(row.fwRegisterName, hugeText('f'));
}

TEST_F(HostileDesignTest, TheGroupEditorShowsNoMoreOfTheTextsThanItsFieldsHold) {
  const std::filesystem::path file = makeDesign(false);
  window->show();
  ASSERT_TRUE(window->openDesignFile(qtPath(file)));
  qsizetype longest = -1;
  QString userName;
  testing::whenModalShows(window.get(), [&](QWidget& modal) {
    auto* editor = qobject_cast<ui::TdlgEditGroup*>(&modal);
    ASSERT_NE(editor, nullptr);
    longest = longestShownText(*editor);
    userName = editor->form().dbedtFWFirmwareRegisterName->text();
    QTest::mouseClick(editor->okButton(), Qt::LeftButton);
  });
  choose(form().actEditGroup);
  EXPECT_GE(longest, 0);
  EXPECT_LT(longest, kFarBelowTheTexts);
  EXPECT_EQ(userName, QString(32, 'f'));
  // OK without an edit keeps the texts.
  EXPECT_EQ(session->registers(session->groups().front().blockId).front().fwRegisterName, hugeText('f'));
  EXPECT_EQ(session->registers(session->groups().front().blockId).front().tagIdStr, hugeText('t'));
}

// What the registers grid shows and what the commands may do come from one
// read of the group's registers, and so does the group editor.
TEST_F(HostileDesignTest, EachActionReadsTheGroupsRegistersOnce) {
  const std::filesystem::path file = makeDesign(false);
  window->show();
  ASSERT_TRUE(window->openDesignFile(qtPath(file)));
  testing::clickRow(*form().grdTVBlocks, 1);
  {
    const GroupRegisterReads reads(*session);
    testing::clickRow(*form().grdTVBlocks, 0);
    EXPECT_EQ(form().grdTVRegisters->model()->rowCount(), 1);
    EXPECT_EQ(reads.count(), 1) << "a click on the group";
  }
  const GroupRegisterReads reads(*session);
  bool shown = false;
  testing::whenModalShows(window.get(), [&](QWidget& modal) {
    auto* editor = qobject_cast<ui::TdlgEditGroup*>(&modal);
    ASSERT_NE(editor, nullptr);
    shown = true;
    QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
  });
  choose(form().actEditGroup);
  EXPECT_TRUE(shown);
  EXPECT_EQ(reads.count(), 1) << "Edit Registers";
}

// The editor shows a field's width of each text, and stores whole rows: a
// name typed for the register leaves its other texts whole.
TEST_F(HostileDesignTest, AnEditStoredFromTheGroupEditorKeepsTheTextsItDidNotChange) {
  const std::filesystem::path file = makeDesign(false);
  window->show();
  ASSERT_TRUE(window->openDesignFile(qtPath(file)));
  testing::whenModalShows(window.get(), [&](QWidget& modal) {
    auto* editor = qobject_cast<ui::TdlgEditGroup*>(&modal);
    ASSERT_NE(editor, nullptr);
    QLineEdit& name = *editor->form().dbedtFWFirmwareRegisterName;
    name.setFocus(Qt::OtherFocusReason);
    QTest::keyClick(&name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&name, QStringLiteral("Renamed"));
    QTest::mouseClick(editor->okButton(), Qt::LeftButton);
  });
  choose(form().actEditGroup);
  const RegisterRow stored = session->registers(session->groups().front().blockId).front();
  EXPECT_EQ(stored.fwRegisterName, std::optional<std::string>("Renamed"));
  EXPECT_EQ(stored.tagIdStr, hugeText('t'));
  EXPECT_EQ(stored.registerName, hugeText('r'));
  EXPECT_EQ(stored.unitStr, hugeText('u'));
  EXPECT_EQ(session->groups().front().blockName, hugeText('g'));
}

TEST_F(HostileDesignTest, AFirmwareTextOfTenMegabytesIsNoTenMegabyteMessage) {
  const std::filesystem::path file = makeDesign(true);
  window->show();
  ASSERT_TRUE(window->openDesignFile(qtPath(file)));
  EXPECT_LT(longestShownText(*window), kFarBelowTheTexts);
  EXPECT_TRUE(form().pnlFirmwareVersion->text().startsWith("Target: TavroC-G2 (Firmware 99999"));
  // The map records a firmware text that is no number as 0, and says so.
  prompts.files = {qtPath(folder / "hostile.pmap")};
  choose(form().actGenerate);
  ASSERT_FALSE(prompts.warnings.empty() && prompts.errors.empty());
  for (const std::vector<QString>* said : {&prompts.errors, &prompts.warnings}) {
    for (const QString& text : *said) {
      EXPECT_LT(text.size(), kFarBelowTheTexts);
      for (const QString& line : text.split('\n')) EXPECT_LE(line.size(), ui::kShownTextLimit + 1);
    }
  }
}

}  // namespace
}  // namespace tolvane
