#include "app/ui/options_form.h"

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
#include <gtest/gtest.h>

#include "app/model/settings/general_options.h"
#include "app/model/settings/paths.h"
#include "app/ui/appearance/screen_density.h"
#include "examples/example_design.h"
#include "tests/app/ui/qstring_printer.h"
#include "tests/app/ui/screenshots.h"
#include "tests/app/ui/window_fixture.h"
#include "tests/support/temp_folder.h"

namespace tolvane::ui {
namespace {

using tolvane::testing::readBytes;
using tolvane::testing::saveScreenshot;
using tolvane::testing::settle;
using tolvane::testing::writeBytes;

template <typename T>
T& child(QWidget& parent, const char* name) {
  T* found = parent.findChild<T*>(QString::fromLatin1(name));
  if (found == nullptr) throw std::runtime_error(std::string("no widget ") + name);
  return *found;
}

// Opens the cell's editor and returns its combo of that name.
QComboBox& openCombo(QTableView& grid, int row, int column, const char* name) {
  grid.setCurrentIndex(grid.model()->index(row, column));
  settle();
  // The editor of the cell before goes only when deferred deletes run.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return child<QComboBox>(grid, name);
}

QTableView& unitsGrid(QWidget& form) { return child<QTableView>(form, "grdKtavCategories"); }
QTableView& inputsGrid(QWidget& form) { return child<QTableView>(form, "grdInputCategories"); }

void choose(QComboBox& combo, int item) {
  combo.setCurrentIndex(item);
  emit combo.activated(item);
}

// The dialog over the window's session, shown modelessly so that a test
// can work it as a user would; exec() is left to the command's tests.
class OptionsFormTest : public tolvane::testing::WindowTest {
 protected:
  // The dialog goes before the window it belongs to.
  void TearDown() override {
    dialog.reset();
    WindowTest::TearDown();
  }

  std::filesystem::path settingsFile() const { return folder / "Tolvane.INI"; }

  TdlgOptionsForm& showDialog() {
    dialog = std::make_unique<TdlgOptionsForm>(session->settings(), window.get());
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

  bool okOffered() const {
    return dialog->okAction()->isEnabled() && dialog->okButton()->isEnabled() && dialog->okButton()->isDefault() &&
           !dialog->cancelButton()->isDefault();
  }

  std::unique_ptr<TdlgOptionsForm> dialog;
  QString chosenFolder = QStringLiteral("/srv/tolvane/maps");
  QStringList chooserStarts;
};

TEST_F(OptionsFormTest, TheDialogShowsItsPartsAndTheOptionsRead) {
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
  EXPECT_TRUE(child<QCheckBox>(form, "ckbxUseSystemNames").isHidden());
  EXPECT_FALSE(child<QCheckBox>(form, "ckbxSaveManual").isChecked());
  EXPECT_EQ(child<QLineEdit>(form, "bedtMapDir").text(), "/maps/");
  EXPECT_EQ(child<QLineEdit>(form, "bedtDataDir").text(), QString::fromStdString(defaultConfigurationsFolder()));

  QTableView& units = child<QTableView>(form, "grdKtavCategories");
  QTableView& inputs = child<QTableView>(form, "grdInputCategories");
  ASSERT_EQ(units.model()->rowCount(), 39);
  ASSERT_EQ(inputs.model()->rowCount(), 14);
  EXPECT_EQ(units.model()->index(22, 0).data().toString(), "Density (Absolute)");
  EXPECT_EQ(units.model()->index(22, 1).data().toString().toStdString(), form.options().unitsText(22));
  EXPECT_EQ(units.model()->index(22, 2).data().toString(), "n/a");
  EXPECT_EQ(inputs.model()->index(4, 1).data().toString(), "Tank level");
  // Nothing read enabled OK.
  EXPECT_FALSE(form.okButton()->isEnabled());
  EXPECT_TRUE(form.cancelButton()->isDefault());
  EXPECT_FALSE(form.okButton()->isDefault());
}

TEST_F(OptionsFormTest, OkIsOfferedOnlyOnceTheUserChangesSomething) {
  struct Case {
    const char* change;
    std::function<void(TdlgOptionsForm&)> apply;
    bool offersOk;
  };
  const Case cases[] = {
      {"nothing", [](TdlgOptionsForm&) {}, false},
      {"the same rate again",
       [](TdlgOptionsForm& f) { choose(openCombo(unitsGrid(f), 1, 2, "cbxKtavRates"), 3); },
       false},
      {"a calibration type of an analog input",
       [](TdlgOptionsForm& f) {
         QComboBox& combo = openCombo(inputsGrid(f), 4, 3, "cbxCalibrationType");
         EXPECT_FALSE(combo.isEnabled());
       },
       false},
      {"typing a folder",
       [](TdlgOptionsForm& f) { QTest::keyClicks(&child<QLineEdit>(f, "bedtDataDir"), "x"); }, true},
      {"choosing a folder",
       [](TdlgOptionsForm& f) { child<QAction>(f, "bedtMapDirButton").trigger(); }, true},
      {"the manual box", [](TdlgOptionsForm& f) { child<QCheckBox>(f, "ckbxSaveManual").click(); }, true},
      {"SI units", [](TdlgOptionsForm& f) { child<QPushButton>(f, "btnKtavDefaultMetric").click(); }, true},
      {"US customary", [](TdlgOptionsForm& f) { child<QPushButton>(f, "btnKtavDefaultImperial").click(); }, true},
      {"another rate",
       [](TdlgOptionsForm& f) { choose(openCombo(unitsGrid(f), 1, 2, "cbxKtavRates"), 0); },
       true},
      {"other units",
       [](TdlgOptionsForm& f) { choose(openCombo(unitsGrid(f), 22, 1, "cbxKtavCatDen"), 5); },
       true},
      {"an input category",
       [](TdlgOptionsForm& f) { choose(openCombo(inputsGrid(f), 4, 2, "cbxCategories"), 3); },
       true},
      {"a calibration type",
       [](TdlgOptionsForm& f) {
         choose(openCombo(inputsGrid(f), 8, 3, "cbxCalibrationType"), 1);
       },
       true},
      {"an input name",
       [](TdlgOptionsForm& f) {
         QTableView& grid = inputsGrid(f);
         grid.setCurrentIndex(grid.model()->index(2, 1));
         settle();
         QLineEdit* editor = grid.findChild<QLineEdit*>();
         ASSERT_NE(editor, nullptr);
         QTest::keyClicks(editor, " meter run");
         QTest::keyClick(editor, Qt::Key_Return);
       },
       true},
      {"the unit changes", [](TdlgOptionsForm& f) { child<QRadioButton>(f, "rbtnApplyToAll").click(); }, true},
  };
  for (const auto& c : cases) {
    TdlgOptionsForm& form = showDialog();
    form.setUnitChangesVisible(true);
    ASSERT_FALSE(okOffered()) << c.change;
    c.apply(form);
    settle();
    EXPECT_EQ(okOffered(), c.offersOk) << c.change;
    EXPECT_EQ(form.cancelButton()->isDefault(), !c.offersOk) << c.change;
  }
}

TEST_F(OptionsFormTest, CancelLeavesTheSettingsFileByteIdentical) {
  const std::string bytes = "; kept\r\n[TavroK UNITS]\r\n1 = $5C00\r\n[Common]\r\nMapsDirectory=/maps\r\n";
  writeBytes(settingsFile(), bytes);
  for (const bool byEscape : {false, true}) {
    TdlgOptionsForm& form = showDialog();
    child<QPushButton>(form, "btnKtavDefaultImperial").click();
    child<QAction>(form, "bedtDataDirButton").trigger();
    child<QCheckBox>(form, "ckbxSaveManual").click();
    ASSERT_TRUE(okOffered());
    if (byEscape) {
      QTest::keyClick(&form, Qt::Key_Escape);
    } else {
      form.cancelButton()->click();
    }
    EXPECT_EQ(form.result(), TDlgEditorBaseForm::Cancel);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(readBytes(settingsFile()), bytes);
  }
}

TEST_F(OptionsFormTest, OkWritesEveryOptionOnceAndCloses) {
  TdlgOptionsForm& form = showDialog();
  child<QAction>(form, "bedtMapDirButton").trigger();
  // The chooser opened on the folder shown, and its folder is stored with
  // its trailing separator, as the defaults are.
  EXPECT_EQ(chooserStarts, QStringList{QString::fromStdString(defaultMapsFolder())});
  EXPECT_EQ(child<QLineEdit>(form, "bedtMapDir").text(), "/srv/tolvane/maps/");
  form.okButton()->click();
  EXPECT_EQ(form.result(), TDlgEditorBaseForm::Ok);
  EXPECT_FALSE(form.isVisible());

  const SettingsFile written(settingsFile());
  EXPECT_EQ(written.readString("Common", "MapsDirectory", ""), "/srv/tolvane/maps/");
  EXPECT_EQ(written.keys("TavroK UNITS").size(), 39u);
  for (const char* section : {"TavroA INPUT NAME", "TavroA INPUT CATEGORY", "TavroA INPUT CAL_TYPE"}) {
    EXPECT_EQ(written.keys(section).size(), 14u) << section;
  }
  EXPECT_EQ(written.readString("TavroK UNITS", "1", ""), "19456");
  EXPECT_EQ(written.readString("Generate", "IncludeCustomNames", ""), "0");
  EXPECT_EQ(written.readString("Generate", "IncludeManual", ""), "1");
  EXPECT_EQ(written.readString("Common", "ConfigurationsDirectory", ""), defaultConfigurationsFolder());
}

TEST_F(OptionsFormTest, EveryShowingReadsTheFileAfresh) {
  TdlgOptionsForm& form = showDialog();
  child<QPushButton>(form, "btnKtavDefaultImperial").click();
  QTest::keyClicks(&child<QLineEdit>(form, "bedtMapDir"), "elsewhere");
  form.cancelButton()->click();
  // Another writer changed the file meanwhile.
  session->settings().writeString("Common", "MapsDirectory", "/other/");

  form.show();
  settle();
  EXPECT_FALSE(okOffered());
  EXPECT_EQ(child<QLineEdit>(form, "bedtMapDir").text(), "/other/");
  EXPECT_EQ(form.options().unitDefaults(22), unitDefaultsFromConfig(22, DefaultUnitConfig[22]));
  EXPECT_EQ(form.unitChanges(), UnitChanges::NewRegistersOnly);
}

TEST_F(OptionsFormTest, UnitChangesShowOnlyWithADesignAndApplyToEveryGroupOnOk) {
  TdlgOptionsForm& form = showDialog();
  form.hide();
  // Without a design: no choice, and Cancel.
  QTimer::singleShot(0, &form, [&] {
    EXPECT_TRUE(child<QGroupBox>(form, "rgrpbxApplyToAll").isHidden());
    form.cancelButton()->click();
  });
  EXPECT_EQ(runGeneralOptions(form, *session), TDlgEditorBaseForm::Cancel);

  openExample();
  // Stored defaults that no register of the design has yet.
  for (std::size_t category = 0; category < kUnitCategoryCount; ++category) {
    session->settings().writeInteger("TavroK UNITS", std::to_string(category), DefaultUnitConfig[category] ^ 0x1000);
  }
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
    child<QCheckBox>(form, "ckbxSaveManual").click();
    form.okButton()->click();
  });
  EXPECT_EQ(runGeneralOptions(form, *session), TDlgEditorBaseForm::Ok);
  const std::size_t before = unitsMatchSettings();
  EXPECT_GT(before, 0u);

  // All registers: every group takes the defaults just stored.
  QTimer::singleShot(0, &form, [&] {
    EXPECT_TRUE(child<QRadioButton>(form, "rbtnApplyToNew").isChecked());
    child<QRadioButton>(form, "rbtnApplyToAll").click();
    form.okButton()->click();
  });
  EXPECT_EQ(runGeneralOptions(form, *session), TDlgEditorBaseForm::Ok);
  EXPECT_EQ(unitsMatchSettings(), 0u);
}

TEST_F(OptionsFormTest, TheMainWindowsCommandShowsTheDialog) {
  window->show();
  QString shown;
  QTimer::singleShot(0, window.get(), [&] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    shown = modal->objectName();
    qobject_cast<TdlgOptionsForm*>(modal)->cancelButton()->click();
  });
  child<QAction>(*window, "actGeneralOptions").trigger();
  EXPECT_EQ(shown, "dlgOptionsForm");
  EXPECT_TRUE(prompts.errors.empty());
}

// Pictures of the skinned windows at the density the run was started with
// (the 120 dpi runs set QT_FONT_DPI).
TEST_F(OptionsFormTest, Screenshots) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int dpi = qRound(screen->logicalDotsPerInch() * screen->devicePixelRatio());
  QString suffix = QStringLiteral("-%1dpi").arg(dpi);
  if (qEnvironmentVariable("QT_ENABLE_HIGHDPI_SCALING") == "0") suffix += QStringLiteral("-unscaled");

  openExample();
  window->resize(ScaleForDpi(1100), ScaleForDpi(760));
  EXPECT_FALSE(saveScreenshot(*window, "skinned-main-window" + suffix).isEmpty());

  TdlgOptionsForm& form = showDialog();
  form.setUnitChangesVisible(true);
  choose(openCombo(child<QTableView>(form, "grdKtavCategories"), 22, 1, "cbxKtavCatNum"), 1);
  EXPECT_FALSE(saveScreenshot(form, "options-dialog" + suffix).isEmpty());
  QTableView& inputs = child<QTableView>(form, "grdInputCategories");
  openCombo(inputs, 8, 3, "cbxCalibrationType");
  EXPECT_FALSE(saveScreenshot(form, "options-dialog-inputs" + suffix).isEmpty());
}

}  // namespace
}  // namespace tolvane::ui
