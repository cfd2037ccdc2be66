/*
 * Drives the General Options dialog as a user would, with mouse clicks, key presses and cell
 * editors, over a window fixture whose session owns a settings file in a temporary folder. Each
 * showing builds a fresh modeless dialog. Its folder chooser is replaced by a lambda that records
 * the folder it was opened on and returns a fixed folder, so no native dialog blocks a test. Tests
 * check which parts show and when OK takes the default from Cancel. They also check what the
 * options object holds and what the settings file contains after OK or Cancel. The modal path is
 * covered through runGeneralOptions and the main window's command, and a last test saves
 * screenshots.
 */
#include "app/ui/options_form.h"

#include <algorithm>
#include <functional>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/model/settings/general_options.h"
#include "app/model/settings/paths.h"
#include "app/ui/appearance/screen_density.h"
#include "examples/example_design.h"
#include "tests/app/ui/qstring_printer.h"
#include "tests/app/ui/screenshots.h"
#include "tests/app/ui/user_input.h"
#include "tests/app/ui/window_fixture.h"
#include "tests/app/model/session/session_test_access.h"
#include "tests/support/temp_folder.h"

namespace tolvane::ui {
namespace {

using tolvane::testing::readBytes;
using tolvane::testing::saveScreenshot;
using tolvane::testing::settle;
using tolvane::testing::writeBytes;

// Finds a descendant by type and object name. Throwing instead of returning null makes a renamed
// widget fail the test with its name.
template <typename T>
T& child(QWidget& parent, const char* name) {
  T* found = parent.findChild<T*>(QString::fromLatin1(name));
  if (found == nullptr) throw std::runtime_error(std::string("no widget ") + name);
  return *found;
}

// Opens the cell's editor as a user does and returns its combo of that name.
QComboBox& openCombo(QTableView& grid, int row, int column, const char* name) {
  return tolvane::testing::cellCombo(grid, row, column, QString::fromLatin1(name));
}

QTableView& unitsGrid(QWidget& form) { return child<QTableView>(form, "grdKtavCategories"); }
QTableView& inputsGrid(QWidget& form) { return child<QTableView>(form, "grdInputCategories"); }

void pickItem(QComboBox& combo, int item) { tolvane::testing::chooseItem(combo, item); }

// A click on a button, a check box or a radio button where its box is.
void click(QAbstractButton& button) {
  // Check boxes and radio buttons are clicked near their left edge, where the indicator sits. A
  // 100-pixel-wide box is clicked at x = 8 and a 10-pixel one at x = 5, both at half height; other
  // buttons are clicked at their centre.
  const bool box = qobject_cast<QCheckBox*>(&button) != nullptr || qobject_cast<QRadioButton*>(&button) != nullptr;
  const QPoint where = box ? QPoint(std::min(8, button.width() / 2), button.height() / 2) : button.rect().center();
  QTest::mouseClick(&button, Qt::LeftButton, {}, where);
}

// A click on a folder's chooser button.
void clickFolderButton(QWidget& form, const char* buttonName) {
  QTest::mouseClick(&child<QToolButton>(form, buttonName), Qt::LeftButton);
}

// The dialog over the window's session, shown modelessly so that a test
// can work it as a user would; exec() is left to the command's tests.
class OptionsFormTest : public tolvane::testing::WindowTest {
 protected:
  // The dialog goes before the window it belongs to.
  void TearDown() override {
    // The dialog's Qt parent is the window, so destroying the window first would delete the dialog
    // under the unique_ptr and then delete it again here.
    dialog.reset();
    WindowTest::TearDown();
  }

  std::filesystem::path settingsFile() const { return folder / "Tolvane.INI"; }

  // Each call replaces any earlier dialog, so every showing starts from a dialog built afresh over
  // the session. settle lets the show events run before the test inspects it.
  TdlgOptionsForm& showDialog() {
    dialog = std::make_unique<TdlgOptionsForm>(*session, window.get());
    // Each use appends its starting folder to chooserStarts and returns chosenFolder.
    dialog->setFolderChooser([this](QWidget*, const QString& start) {
      chooserStarts.push_back(start);
      return chosenFolder;
    });
    dialog->show();
    settle();
    return *dialog;
  }

  void openExample() {
    const std::filesystem::path file = folder / "NorthField.tvd";
    example::createExampleDesign(file, "3.538", "TavroCG2");
    ASSERT_TRUE(window->openDesignFile(QString::fromStdString(file.string())));
  }

  // OK counts as offered only when the action and the button are both enabled and the default has
  // moved from Cancel to OK. The tests check that these four states agree.
  bool okOffered() const {
    return dialog->okAction()->isEnabled() && dialog->okButton()->isEnabled() && dialog->okButton()->isDefault() &&
           !dialog->cancelButton()->isDefault();
  }

  std::unique_ptr<TdlgOptionsForm> dialog;
  // The folder the stubbed chooser returns; it is given without a trailing separator.
  QString chosenFolder = QStringLiteral("/srv/tolvane/maps");
  QStringList chooserStarts;
};

TEST_F(OptionsFormTest, TheDialogShowsItsPartsAndTheOptionsRead) {
  // Seeds a value in each part the dialog reads: units for category 22, a name for input 5, a maps
  // folder, and the manual flag off.
  writeBytes(settingsFile(),
             "[TavroK UNITS]\n22=16545\n[TavroA INPUT NAME]\n5=Tank level\n"
             "[Common]\nMapsDirectory=/maps/\n[Generate]\nIncludeManual=0\n");
  TdlgOptionsForm& form = showDialog();
  EXPECT_EQ(form.windowTitle(), "General Options");
  EXPECT_EQ(form.titleText(), "General Options");
  EXPECT_EQ(child<QGroupBox>(form, "rgrpbxApplyToAll").title(), " Unit Changes ");
  EXPECT_EQ(child<QGroupBox>(form, "grpbxKtavUnitDefaults").title(), "  Default all to   ");
  EXPECT_EQ(child<QPushButton>(form, "btnKtavDefaultMetric").text(), "SI Units");
  EXPECT_EQ(child<QPushButton>(form, "btnKtavDefaultImperial").text(), "US Customary");
  // The system-names box is hidden in this dialog even though it exists.
  EXPECT_TRUE(child<QCheckBox>(form, "ckbxUseSystemNames").isHidden());
  EXPECT_FALSE(child<QCheckBox>(form, "ckbxSaveManual").isChecked());
  // The maps folder comes from the file. The configurations folder is absent from the file and
  // falls back to its default.
  EXPECT_EQ(child<QLineEdit>(form, "bedtMapDir").text(), "/maps/");
  EXPECT_EQ(child<QLineEdit>(form, "bedtDataDir").text(), QString::fromStdString(defaultConfigurationsFolder()));

  QTableView& units = child<QTableView>(form, "grdKtavCategories");
  QTableView& inputs = child<QTableView>(form, "grdInputCategories");
  ASSERT_EQ(units.model()->rowCount(), 39);
  ASSERT_EQ(inputs.model()->rowCount(), 14);
  EXPECT_EQ(units.model()->index(22, 0).data().toString(), "Density (Absolute)");
  // The units text is compared with the options' own formatting rather than with a fixed string.
  EXPECT_EQ(units.model()->index(22, 1).data().toString().toStdString(), form.options().unitsText(22));
  EXPECT_EQ(units.model()->index(22, 2).data().toString(), "n/a");
  // Input 5 in the file is grid row 4, since inputs count from 1 and rows from 0.
  EXPECT_EQ(inputs.model()->index(4, 1).data().toString(), "Tank level");
  // Nothing read enabled OK.
  EXPECT_FALSE(form.okButton()->isEnabled());
  EXPECT_TRUE(form.cancelButton()->isDefault());
  EXPECT_FALSE(form.okButton()->isDefault());
}

TEST_F(OptionsFormTest, OkIsOfferedOnlyOnceTheUserChangesSomething) {
  // Each case names a change, applies it to a fresh dialog, and says whether OK should then be
  // offered.
  struct Case {
    const char* change;
    std::function<void(TdlgOptionsForm&)> apply;
    bool offersOk;
  };
  // The first three cases touch the dialog without making a net change. One picks the rate row 1
  // already shows; another opens a calibration combo that is disabled.
  const Case cases[] = {
      {"nothing", [](TdlgOptionsForm&) {}, false},
      {"the same rate again",
       [](TdlgOptionsForm& f) { pickItem(openCombo(unitsGrid(f), 1, 2, "cbxKtavRates"), 3); },
       false},
      {"a calibration type of an analog input",
       [](TdlgOptionsForm& f) {
         // Input 5's calibration type cannot be edited, so its combo is disabled and no choice can
         // be made.
         QComboBox& combo = openCombo(inputsGrid(f), 4, 3, "cbxCalibrationType");
         EXPECT_FALSE(combo.isEnabled());
       },
       false},
      {"typing a folder",
       [](TdlgOptionsForm& f) { QTest::keyClicks(&child<QLineEdit>(f, "bedtDataDir"), "x"); }, true},
      {"choosing a folder",
       [](TdlgOptionsForm& f) { clickFolderButton(f, "bedtMapDirButton"); }, true},
      {"the manual box", [](TdlgOptionsForm& f) { click(child<QCheckBox>(f, "ckbxSaveManual")); }, true},
      {"SI units", [](TdlgOptionsForm& f) { click(child<QPushButton>(f, "btnKtavDefaultMetric")); }, true},
      {"US customary", [](TdlgOptionsForm& f) { click(child<QPushButton>(f, "btnKtavDefaultImperial")); }, true},
      {"another rate",
       [](TdlgOptionsForm& f) { pickItem(openCombo(unitsGrid(f), 1, 2, "cbxKtavRates"), 0); },
       true},
      {"other units",
       [](TdlgOptionsForm& f) { pickItem(openCombo(unitsGrid(f), 22, 1, "cbxKtavCatDen"), 5); },
       true},
      {"an input category",
       [](TdlgOptionsForm& f) { pickItem(openCombo(inputsGrid(f), 4, 2, "cbxCategories"), 3); },
       true},
      {"a calibration type",
       [](TdlgOptionsForm& f) {
         // Row 8 (input 9), unlike row 4, does take a calibration type.
         pickItem(openCombo(inputsGrid(f), 8, 3, "cbxCalibrationType"), 1);
       },
       true},
      {"an input name",
       [](TdlgOptionsForm& f) {
         QTableView& grid = inputsGrid(f);
         tolvane::testing::openCellEditor(grid, grid.model()->index(2, 1));
         // The name cell's editor is a plain line edit inside the grid, and Return commits the
         // typed text.
         QLineEdit* editor = grid.findChild<QLineEdit*>();
         ASSERT_NE(editor, nullptr);
         QTest::keyClicks(editor, " meter run");
         QTest::keyClick(editor, Qt::Key_Return);
       },
       true},
      {"the unit changes", [](TdlgOptionsForm& f) { click(child<QRadioButton>(f, "rbtnApplyToAll")); }, true},
  };
  // A new dialog per case keeps one case's change from carrying OK into the next.
  // setUnitChangesVisible shows the apply-to group that the last case clicks, with no design open.
  for (const auto& c : cases) {
    TdlgOptionsForm& form = showDialog();
    form.setUnitChangesVisible(true);
    // Checked before the change, so a case passes only if its own action turns OK on.
    ASSERT_FALSE(okOffered()) << c.change;
    c.apply(form);
    settle();
    EXPECT_EQ(okOffered(), c.offersOk) << c.change;
    // Cancel is the default exactly when OK is not offered.
    EXPECT_EQ(form.cancelButton()->isDefault(), !c.offersOk) << c.change;
  }
}

// Every row of both grids takes a change made through its cell editors:
// the change shows in the cell once the cell is left, reaches the options
// and offers OK. Each row is changed in a showing of its own.
TEST_F(OptionsFormTest, EveryRowOfBothGridsTakesAChangeThroughItsEditors) {
  using tolvane::testing::clickIndex;
  // Picks the next item and wraps around: with item 2 of 3 current, it picks 0.
  const auto other = [](const QComboBox& combo) { return (combo.currentIndex() + 1) % combo.count(); };
  std::vector<int> fixedRows;

  for (int row = 0; row < static_cast<int>(kUnitCategoryCount); ++row) {
    SCOPED_TRACE("units row " + std::to_string(row));
    const auto category = static_cast<std::size_t>(row);
    TdlgOptionsForm& form = showDialog();
    QTableView& grid = unitsGrid(form);
    const UnitDefaultsRow before = form.options().unitDefaults(category);
    int changes = 0;

    QComboBox& numerator = openCombo(grid, row, 1, "cbxKtavCatNum");
    // Looked up without opening a cell, because the numerator's editor may bring it along. It may
    // be null or hidden for categories without a denominator, which the checks below allow.
    QComboBox* denominator = tolvane::testing::openCombo(grid, QStringLiteral("cbxKtavCatDen"));
    ASSERT_TRUE(numerator.isEnabled());
    // Only combos with a second item can change. Counting the changes made tells rows that cannot
    // change apart from the rest.
    if (numerator.count() > 1) {
      const int chosen = other(numerator);
      pickItem(numerator, chosen);
      EXPECT_EQ(form.options().numeratorIndex(category), chosen);
      ++changes;
    }
    if (denominator != nullptr && denominator->isVisible() && denominator->count() > 1) {
      const int chosen = other(*denominator);
      pickItem(*denominator, chosen);
      EXPECT_EQ(form.options().denominatorIndex(category), chosen);
      ++changes;
    }
    QComboBox& rates = openCombo(grid, row, 2, "cbxKtavRates");
    if (rates.count() > 1) {
      const int chosen = other(rates);
      pickItem(rates, chosen);
      EXPECT_EQ(form.options().rateIndex(category), chosen);
      ++changes;
    }
    // The category cell takes no editor: the editors close there.
    clickIndex(grid, grid.model()->index(row, 0));
    settle();
    if (changes == 0) {
      // A category of one unit and no rate offers no other choice.
      fixedRows.push_back(row);
      EXPECT_FALSE(okOffered());
      click(*form.cancelButton());
      continue;
    }
    // After the editors close, the cells must show the options' formatted texts.
    EXPECT_NE(form.options().unitDefaults(category), before);
    EXPECT_EQ(grid.model()->index(row, 1).data().toString().toStdString(), form.options().unitsText(category));
    EXPECT_EQ(grid.model()->index(row, 2).data().toString().toStdString(), form.options().rateText(category));
    EXPECT_TRUE(okOffered());
    // Cancel leaves the file untouched, so every row starts from the same defaults.
    click(*form.cancelButton());
  }
  // Real Date, Real Time, Factor, Relative Density: one unit, no rate.
  EXPECT_EQ(fixedRows, (std::vector<int>{19, 20, 33, 38}));

  for (int row = 0; row < static_cast<int>(kInputCount); ++row) {
    SCOPED_TRACE("inputs row " + std::to_string(row));
    // Inputs count from 1 and grid rows from 0.
    const int input = row + 1;
    TdlgOptionsForm& form = showDialog();
    QTableView& grid = inputsGrid(form);

    tolvane::testing::openCellEditor(grid, grid.model()->index(row, 1));
    QLineEdit* name = grid.findChild<QLineEdit*>();
    ASSERT_NE(name, nullptr);
    // End moves the cursor past the current name, so " new" is added to it and does not replace
    // any selected text.
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClicks(name, " new");
    QTest::keyClick(name, Qt::Key_Return);
    settle();  // the cell takes the text on the next turn of the event loop
    // No settings were written in this test, so the name started as the built-in default.
    EXPECT_EQ(form.options().inputName(input), GeneralOptions().inputName(input) + " new");

    QComboBox& categories = openCombo(grid, row, 2, "cbxCategories");
    // GeneralOptions fixes, input by input, whether each combo is enabled. Only enabled combos are
    // changed and checked.
    EXPECT_EQ(categories.isEnabled(), GeneralOptions::categoryEditable(input));
    if (categories.isEnabled()) {
      ASSERT_GT(categories.count(), 1);
      const int chosen = other(categories);
      const QString text = categories.itemText(chosen);
      pickItem(categories, chosen);
      clickIndex(grid, grid.model()->index(row, 0));
      settle();
      EXPECT_EQ(grid.model()->index(row, 2).data().toString(), text);
    }
    QComboBox& calibration = openCombo(grid, row, 3, "cbxCalibrationType");
    EXPECT_EQ(calibration.isEnabled(), GeneralOptions::calibrationEditable(input));
    if (calibration.isEnabled()) {
      const int chosen = other(calibration);
      const QString text = calibration.itemText(chosen);
      pickItem(calibration, chosen);
      clickIndex(grid, grid.model()->index(row, 0));
      settle();
      EXPECT_EQ(grid.model()->index(row, 3).data().toString(), text);
      EXPECT_EQ(form.options().calibrationIndex(input), chosen);
    }
    // The name edit alone is enough to offer OK on every input row.
    EXPECT_TRUE(okOffered());
    click(*form.cancelButton());
  }
}

// The pointer works as it did: one click on a cell opens its chooser at
// once, and a choice in the chooser's list is stored at once, offering OK,
// which writes it.
TEST_F(OptionsFormTest, OneClickOpensACellsChooserAndItsChoiceIsStored) {
  TdlgOptionsForm& form = showDialog();
  QTableView& grid = unitsGrid(form);
  // A single click opens the cell's editor, so openCombo then finds the numerator combo already
  // showing.
  tolvane::testing::clickIndex(grid, grid.model()->index(22, 1));
  QComboBox* numerator = tolvane::testing::openCombo(grid, QStringLiteral("cbxKtavCatNum"));
  ASSERT_NE(numerator, nullptr);
  UnitDefaultsRow expected = form.options().unitDefaults(22);
  // For example, with index 0 of 4 current, the test picks 1.
  expected.numerator = (numerator->currentIndex() + 1) % numerator->count();
  pickItem(*numerator, expected.numerator);
  EXPECT_TRUE(okOffered());
  click(*form.okButton());
  // OK writes, under key 22 as a decimal string, the unit config computed from the edited row.
  EXPECT_EQ(SettingsFile(settingsFile()).readString("TavroK UNITS", "22", ""),
            std::to_string(unitConfigFromDefaults(expected)));
}

TEST_F(OptionsFormTest, CancelLeavesTheSettingsFileByteIdentical) {
  // A comment line, CRLF line ends and a spaced hex-style value: a rewrite would very likely
  // change some byte, so equal bytes show the file was left alone.
  const std::string bytes = "; kept\r\n[TavroK UNITS]\r\n1 = $5C00\r\n[Common]\r\nMapsDirectory=/maps\r\n";
  writeBytes(settingsFile(), bytes);
  // Both ways out, the Cancel button and Escape, must leave the file as it was.
  for (const bool byEscape : {false, true}) {
    TdlgOptionsForm& form = showDialog();
    // Changes to the units, a folder and a flag, so something is pending in several parts of the
    // dialog.
    click(child<QPushButton>(form, "btnKtavDefaultImperial"));
    clickFolderButton(form, "bedtDataDirButton");
    click(child<QCheckBox>(form, "ckbxSaveManual"));
    ASSERT_TRUE(okOffered());
    if (byEscape) {
      QTest::keyClick(&form, Qt::Key_Escape);
    } else {
      click(*form.cancelButton());
    }
    EXPECT_EQ(form.result(), TDlgEditorBaseForm::Cancel);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(readBytes(settingsFile()), bytes);
  }
}

TEST_F(OptionsFormTest, OkWritesEveryOptionOnceAndCloses) {
  TdlgOptionsForm& form = showDialog();
  // The chooser opens on the folder now shown in its edit.
  clickFolderButton(form, "bedtMapDirButton");
  // The chooser opened on the folder shown, and its folder is stored with
  // its trailing separator, as the defaults are.
  EXPECT_EQ(chooserStarts, QStringList{QString::fromStdString(defaultMapsFolder())});
  EXPECT_EQ(child<QLineEdit>(form, "bedtMapDir").text(), "/srv/tolvane/maps/");
  click(*form.okButton());
  EXPECT_EQ(form.result(), TDlgEditorBaseForm::Ok);
  EXPECT_FALSE(form.isVisible());

  const SettingsFile written(settingsFile());
  EXPECT_EQ(written.readString("Common", "MapsDirectory", ""), "/srv/tolvane/maps/");
  // Every category and every input is written, changed or not: 39 unit keys and 14 keys in each
  // input section.
  EXPECT_EQ(written.keys("TavroK UNITS").size(), 39u);
  for (const char* section : {"TavroA INPUT NAME", "TavroA INPUT CATEGORY", "TavroA INPUT CAL_TYPE"}) {
    EXPECT_EQ(written.keys(section).size(), 14u) << section;
  }
  // Values the user never touched are written too.
  EXPECT_EQ(written.readString("TavroK UNITS", "1", ""), "19456");
  EXPECT_EQ(written.readString("Generate", "IncludeCustomNames", ""), "0");
  EXPECT_EQ(written.readString("Generate", "IncludeManual", ""), "1");
  EXPECT_EQ(written.readString("Common", "ConfigurationsDirectory", ""), defaultConfigurationsFolder());
}

TEST_F(OptionsFormTest, EveryShowingReadsTheFileAfresh) {
  TdlgOptionsForm& form = showDialog();
  click(child<QPushButton>(form, "btnKtavDefaultImperial"));
  QTest::keyClicks(&child<QLineEdit>(form, "bedtMapDir"), "elsewhere");
  // Cancel discards the Imperial defaults and the typed folder text.
  click(*form.cancelButton());
  // Another writer changed the file meanwhile.
  SessionTestAccess::settings(*session).writeString("Common", "MapsDirectory", "/other/");

  // The same dialog shown again rereads the file. The folder comes from the other writer, unit 22
  // holds its built-in default again, nothing counts as changed, and the unit-changes choice is
  // back to new registers only.
  form.show();
  settle();
  EXPECT_FALSE(okOffered());
  EXPECT_EQ(child<QLineEdit>(form, "bedtMapDir").text(), "/other/");
  EXPECT_EQ(form.options().unitDefaults(22), unitDefaultsFromConfig(22, DefaultUnitConfig[22]));
  EXPECT_EQ(form.unitChanges(), UnitChanges::NewRegistersOnly);
}

TEST_F(OptionsFormTest, UnitChangesShowOnlyWithADesignAndApplyToEveryGroupOnOk) {
  TdlgOptionsForm& form = showDialog();
  // Hidden, so that runGeneralOptions can show it itself.
  form.hide();
  // Without a design: no choice, and Cancel.
  QTimer::singleShot(0, &form, [&] {
    EXPECT_TRUE(child<QGroupBox>(form, "rgrpbxApplyToAll").isHidden());
    click(*form.cancelButton());
  });
  EXPECT_EQ(runGeneralOptions(form, *session), TDlgEditorBaseForm::Cancel);

  openExample();
  // Stored defaults that no register of the design has yet.
  for (std::size_t category = 0; category < kUnitCategoryCount; ++category) {
    // Flipping one bit makes each stored value differ from its category's built-in default, which
    // the example's registers are expected to carry.
    SessionTestAccess::settings(*session).writeInteger("TavroK UNITS", std::to_string(category), DefaultUnitConfig[category] ^ 0x1000);
  }
  // Counts registers whose unitConfig differs from the stored value for their category, taken from
  // the low six bits of attributes. Categories outside the table are skipped.
  const auto unitsMatchSettings = [this] {
    const SettingsFile& settings = session->settings();
    std::size_t mismatches = 0;
    for (const GroupRow& group : session->groups()) {
      for (const RegisterRow& row : session->registers(group.blockId)) {
        const std::uint32_t category = row.attributes & 0x3Fu;
        if (category >= kUnitCategoryCount) continue;
        const auto expected = static_cast<std::uint16_t>(
            settings.readInteger("TavroK UNITS", std::to_string(category), DefaultUnitConfig[category]));
        if (row.unitConfig != expected) ++mismatches;
      }
    }
    return mismatches;
  };

  // New registers only: the design keeps its units.
  QTimer::singleShot(0, &form, [&] {
    EXPECT_FALSE(child<QGroupBox>(form, "rgrpbxApplyToAll").isHidden());
    EXPECT_TRUE(child<QRadioButton>(form, "rbtnApplyToNew").isChecked());
    // Ticking the manual box is a change, so OK is offered and the stored unit defaults are
    // written.
    click(child<QCheckBox>(form, "ckbxSaveManual"));
    click(*form.okButton());
  });
  EXPECT_EQ(runGeneralOptions(form, *session), TDlgEditorBaseForm::Ok);
  const std::size_t before = unitsMatchSettings();
  // With new registers only chosen, registers already in the design keep units that differ from
  // the stored values.
  EXPECT_GT(before, 0u);

  // All registers: every group takes the defaults just stored.
  QTimer::singleShot(0, &form, [&] {
    // The choice returns to new registers on each showing, so all registers must be picked again.
    EXPECT_TRUE(child<QRadioButton>(form, "rbtnApplyToNew").isChecked());
    click(child<QRadioButton>(form, "rbtnApplyToAll"));
    click(*form.okButton());
  });
  EXPECT_EQ(runGeneralOptions(form, *session), TDlgEditorBaseForm::Ok);
  EXPECT_EQ(unitsMatchSettings(), 0u);
}

TEST_F(OptionsFormTest, TheMainWindowsCommandShowsTheDialog) {
  window->show();
  QString shown;
  // Arms a handler for the next modal dialog over the window. It records the dialog's object name
  // and cancels it, so the command's blocking call returns.
  tolvane::testing::whenModalShows(window.get(), [&](QWidget& modal) {
    shown = modal.objectName();
    auto* options = qobject_cast<TdlgOptionsForm*>(&modal);
    ASSERT_NE(options, nullptr);
    click(*options->cancelButton());
  });
  choose(&child<QAction>(*window, "actGeneralOptions"));
  EXPECT_EQ(shown, "dlgOptionsForm");
  // The command showed the dialog without raising any error prompt.
  EXPECT_TRUE(prompts.errors.empty());
}

// Pictures of the skinned windows at the density the run was started with
// (the 120 dpi runs set QT_FONT_DPI).
TEST_F(OptionsFormTest, Screenshots) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Physical dots per inch, for example 96 logical at a device ratio of 1.25 gives 120.
  const int dpi = qRound(screen->logicalDotsPerInch() * screen->devicePixelRatio());
  QString suffix = QStringLiteral("-%1dpi").arg(dpi);
  if (qEnvironmentVariable("QT_ENABLE_HIGHDPI_SCALING") == "0") suffix += QStringLiteral("-unscaled");

  openExample();
  // The window size is given at 96 dpi and scaled to the run's density.
  window->resize(ScaleForDpi(1100), ScaleForDpi(760));
  EXPECT_FALSE(saveScreenshot(*window, "skinned-main-window" + suffix).isEmpty());

  TdlgOptionsForm& form = showDialog();
  form.setUnitChangesVisible(true);
  // Picks a new numerator on row 22, so the first picture shows an edited cell with OK offered.
  pickItem(openCombo(child<QTableView>(form, "grdKtavCategories"), 22, 1, "cbxKtavCatNum"), 1);
  EXPECT_FALSE(saveScreenshot(form, "options-dialog" + suffix).isEmpty());
  QTableView& inputs = child<QTableView>(form, "grdInputCategories");
  // Leaves row 8's calibration combo open, so the second picture shows a cell editor in the inputs
  // grid.
  openCombo(inputs, 8, 3, "cbxCalibrationType");
  EXPECT_FALSE(saveScreenshot(form, "options-dialog-inputs" + suffix).isEmpty());
}

}  // namespace
}  // namespace tolvane::ui
