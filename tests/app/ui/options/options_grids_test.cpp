/*
 * Tests the options dialog's two grids over a default GeneralOptions: the units table model and
 * the inputs table model, each edited through ChoiceDelegate combos opened with the shared
 * user-input helpers. Both models wrap the same options object, so every edit a test makes lands
 * in `options` and can be read back there. The tests check headers and cell texts against the
 * GeneralOptions accessors, and which items each combo offers. They also check that a different
 * choice is stored at once, sets `changed()` and emits `edited` exactly once, while choosing the
 * current value does neither.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QSignalSpy>
#include <QTableView>

#include "app/model/settings/general_options.h"
#include "app/ui/choice_delegate.h"
#include "app/ui/models/choice_roles.h"
#include "app/ui/models/options_inputs_model.h"
#include "app/ui/models/options_units_model.h"
#include "tests/app/ui/qstring_printer.h"
#include "tests/app/ui/user_input.h"

namespace tolvane::ui {
namespace {

// The grids of the options dialog over options as a fresh settings file
// gives them, edited through their cell editors as the user would.
class OptionsGridsTest : public ::testing::Test {
 protected:
  // Each delegate is parented to its view, so the view deletes it. A units cell uses a numerator
  // and a denominator combo, while the other columns pass an empty second name and get a single
  // combo. The views are sized and shown so that editors have real geometry and `isVisible()` and
  // width checks mean something.
  void SetUp() override {
    unitsView.setModel(&units);
    unitsView.setItemDelegateForColumn(OptionsUnitsModel::UnitsColumn,
                                       new ChoiceDelegate("cbxKtavCatNum", "cbxKtavCatDen", &unitsView));
    unitsView.setItemDelegateForColumn(OptionsUnitsModel::RateColumn,
                                       new ChoiceDelegate("cbxKtavRates", "", &unitsView));
    inputsView.setModel(&inputs);
    inputsView.setItemDelegateForColumn(OptionsInputsModel::CategoryColumn,
                                        new ChoiceDelegate("cbxCategories", "", &inputsView));
    inputsView.setItemDelegateForColumn(OptionsInputsModel::CalibrationColumn,
                                        new ChoiceDelegate("cbxCalibrationType", "", &inputsView));
    unitsView.resize(500, 400);
    inputsView.resize(500, 400);
    unitsView.show();
    inputsView.show();
  }

  // Opens the cell's editor with the mouse (or F2) and returns its combo of that name.
  static QComboBox* openCombo(QTableView& view, int row, int column, const char* name) {
    // The cell editor is opened as a user would, then the combo is looked up by object name among
    // the view's children; a missing name gives nullptr, which each test asserts against.
    testing::openCellEditor(view, view.model()->index(row, column));
    return testing::openCombo(view, QString::fromLatin1(name));
  }
  static void choose(QComboBox& combo, int item) { testing::chooseItem(combo, item); }
  // Collects the item texts in their order, so a whole list can be compared with one expectation.
  static QStringList items(const QComboBox& combo) {
    QStringList list;
    for (int i = 0; i < combo.count(); ++i) list.push_back(combo.itemText(i));
    return list;
  }

  // `options` must be declared before `units` and `inputs`, because both models are built from it
  // in their member initialisers; members are constructed in declaration order.
  GeneralOptions options;
  OptionsUnitsModel units{options};
  OptionsInputsModel inputs{options};
  QTableView unitsView;
  QTableView inputsView;
};

// The counts are asserted first so the per-row loops below never index past the models.
TEST_F(OptionsGridsTest, GridsShowTheOptionsTexts) {
  ASSERT_EQ(units.rowCount(), 39);
  ASSERT_EQ(units.columnCount(), 3);
  ASSERT_EQ(inputs.rowCount(), 14);
  ASSERT_EQ(inputs.columnCount(), 4);
  const QStringList unitHeaders = {"Category", "Units", "Scalar for Rate"};
  const QStringList inputHeaders = {"Input", "Input Name", "Categories", "Calibration Type"};
  for (int c = 0; c < 3; ++c) EXPECT_EQ(units.headerData(c, Qt::Horizontal, Qt::DisplayRole), unitHeaders[c]);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(inputs.headerData(c, Qt::Horizontal, Qt::DisplayRole), inputHeaders[c]);

  for (int row = 0; row < 39; ++row) {
    const auto c = static_cast<std::size_t>(row);
    // The units grid's rows map one to one onto categories: row n shows category n's name, units
    // text and rate text.
    EXPECT_EQ(units.index(row, 0).data().toString().toStdString(), GeneralOptions::categoryName(c));
    EXPECT_EQ(units.index(row, 1).data().toString().toStdString(), options.unitsText(c));
    EXPECT_EQ(units.index(row, 2).data().toString().toStdString(), options.rateText(c));
    // The category name column is read-only; only the units and rate columns take edits.
    EXPECT_FALSE(units.flags(units.index(row, 0)) & Qt::ItemIsEditable);
  }
  for (int row = 0; row < 14; ++row) {
    // Inputs are numbered from 1, so grid row 0 shows input 1 and row 13 shows input 14.
    EXPECT_EQ(inputs.index(row, 0).data().toString().toStdString(), GeneralOptions::inputShortName(row + 1));
    EXPECT_EQ(inputs.index(row, 1).data().toString().toStdString(), options.inputName(row + 1));
    EXPECT_EQ(inputs.index(row, 2).data().toString().toStdString(), options.inputCategoryText(row + 1));
    EXPECT_EQ(inputs.index(row, 3).data().toString().toStdString(), options.inputCalibrationText(row + 1));
  }
}

// `edited` is spied on before any editor opens, so the count covers every store the combos make.
TEST_F(OptionsGridsTest, UnitCellsOfferTheirKindsAndStoreAChoiceAtOnce) {
  QSignalSpy edited(&units, &OptionsUnitsModel::edited);
  // Density: numerator and denominator side by side.
  QComboBox* numerator = openCombo(unitsView, 22, 1, "cbxKtavCatNum");
  ASSERT_NE(numerator, nullptr);
  QComboBox* denominator = unitsView.findChild<QComboBox*>("cbxKtavCatDen");
  ASSERT_NE(denominator, nullptr);
  EXPECT_TRUE(numerator->isVisible());
  EXPECT_TRUE(denominator->isVisible());
  // The item lists come from the same GeneralOptions functions the delegate fills from, for
  // category 22.
  EXPECT_EQ(items(*numerator), toQStringList(GeneralOptions::numeratorItems(22)));
  EXPECT_EQ(items(*denominator), toQStringList(GeneralOptions::denominatorItems(22)));
  // Each takes half of the cell.
  EXPECT_LE(numerator->width(), numerator->parentWidget()->width() / 2 + 1);
  // Only opening the editor must not count as a change.
  EXPECT_FALSE(options.changed());

  // A choice is stored without closing the editor: `changed()`, one `edited` signal, the
  // denominator index 5 and the refreshed cell text are all checked straight after.
  choose(*denominator, 5);
  EXPECT_TRUE(options.changed());
  EXPECT_EQ(edited.count(), 1);
  EXPECT_EQ(options.unitDefaults(22).denominator, 5);
  EXPECT_EQ(units.index(22, 1).data().toString().toStdString(), options.unitsText(22));

  // Static pressure: one combo across the cell.
  numerator = openCombo(unitsView, 5, 1, "cbxKtavCatNum");
  ASSERT_NE(numerator, nullptr);
  EXPECT_FALSE(unitsView.findChild<QComboBox*>("cbxKtavCatDen")->isVisible());
  EXPECT_EQ(numerator->width(), numerator->parentWidget()->width());
  EXPECT_GE(numerator->width(), unitsView.columnWidth(1) - 1);
}

TEST_F(OptionsGridsTest, RateCellsOfferPhrasesOrNotApplicable) {
  QSignalSpy edited(&units, &OptionsUnitsModel::edited);
  QComboBox* rates = openCombo(unitsView, 5, 2, "cbxKtavRates");
  ASSERT_NE(rates, nullptr);
  // A category with no rate offers only "n/a", and choosing it stores nothing.
  EXPECT_EQ(items(*rates), QStringList{"n/a"});
  choose(*rates, 0);
  EXPECT_FALSE(options.changed());

  rates = openCombo(unitsView, 1, 2, "cbxKtavRates");
  ASSERT_NE(rates, nullptr);
  EXPECT_EQ(items(*rates), (QStringList{"per second", "per minute", "per hour", "per day"}));
  // Row 1's default rate is item 3, "per day", so choosing 3 again must neither mark the options
  // changed nor emit `edited`; choosing 2 does both and the cell shows "per hour".
  EXPECT_EQ(rates->currentIndex(), 3);
  choose(*rates, 3);  // the same rate again
  EXPECT_FALSE(options.changed());
  EXPECT_EQ(edited.count(), 0);
  choose(*rates, 2);
  EXPECT_TRUE(options.changed());
  EXPECT_EQ(edited.count(), 1);
  EXPECT_EQ(units.index(1, 2).data().toString(), "per hour");
}

TEST_F(OptionsGridsTest, InputCellsOfferTheirOwnChoices) {
  struct Case {
    int row;
    int column;
    const char* combo;
    bool enabled;
    QStringList items;
  };
  // For each case: the row and column, the combo's name, whether it is enabled, and its exact
  // items. A fixed category shows its one value in a disabled combo. The case at row 4, column 3
  // has no calibration, so its combo is disabled and empty.
  const Case cases[] = {
      {0, 2, "cbxCategories", false, {"Differential Pressure"}},
      {3, 2, "cbxCategories", false, {"Temperature"}},
      {8, 2, "cbxCategories", true, {"Uncorrected Gas Volume", "Uncorrected Liquid Volume", "Mass"}},
      {8, 3, "cbxCalibrationType", true, {"K-Factor", "Meter Factor"}},
      {4, 3, "cbxCalibrationType", false, {}},
  };
  for (const auto& c : cases) {
    QComboBox* combo = openCombo(inputsView, c.row, c.column, c.combo);
    ASSERT_NE(combo, nullptr) << c.row;
    EXPECT_EQ(combo->isEnabled(), c.enabled) << c.row;
    EXPECT_EQ(items(*combo), c.items) << c.row;
  }
  // Row 4's category combo is enabled with 12 choices, and opening editors leaves the options
  // unchanged.
  EXPECT_EQ(openCombo(inputsView, 4, 2, "cbxCategories")->count(), 12);
  EXPECT_FALSE(options.changed());
}

TEST_F(OptionsGridsTest, InputEditsReachTheOptions) {
  QSignalSpy edited(&inputs, &OptionsInputsModel::edited);
  QComboBox* categories = openCombo(inputsView, 4, 2, "cbxCategories");
  ASSERT_NE(categories, nullptr);
  // Item 11 of input 5's list is category 22, shown as "Density (Absolute)": the combo's index is
  // turned into the category number before it is stored.
  choose(*categories, 11);
  EXPECT_EQ(options.inputCategory(5), 22);
  EXPECT_EQ(inputs.index(4, 2).data().toString(), "Density (Absolute)");

  QComboBox* calibration = openCombo(inputsView, 9, 3, "cbxCalibrationType");
  ASSERT_NE(calibration, nullptr);
  choose(*calibration, 1);
  EXPECT_EQ(options.inputCalibrationType(10), 1);

  // The same name again is no edit; another one is.
  EXPECT_TRUE(inputs.setData(inputs.index(2, 1), "RTD1", Qt::EditRole));
  EXPECT_EQ(edited.count(), 2);
  EXPECT_TRUE(inputs.setData(inputs.index(2, 1), "Meter run RTD", Qt::EditRole));
  EXPECT_EQ(edited.count(), 3);
  EXPECT_EQ(options.inputName(3), "Meter run RTD");
  // A fixed category takes nothing.
  EXPECT_FALSE(inputs.setData(inputs.index(0, 2), 3, Qt::EditRole));
  EXPECT_EQ(options.inputCategory(1), 7);
}

}  // namespace
}  // namespace tolvane::ui
