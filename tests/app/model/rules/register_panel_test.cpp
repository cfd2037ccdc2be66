/*
 * Tests the register panel rules: which input categories a register may take, whether the category
 * chooser shows and what it selects, which unit choosers show with which selection, and how a
 * chosen unit index is written back into the unit configuration word. inputRegister builds
 * register ids that vary only in manager, class and instance. The expected category lists are
 * spelled out once and shared between cases. The UnitEditors helpers build an expected editor
 * state in layers: they start from visible, enabled numerators and then add a denominator, fixed
 * choosers or a rate.
 */
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/model/rules/register_panel.h"
#include "common/register_id.h"

namespace tolvane {
namespace {

// Fixes the last two composeRegisterId arguments at 1 and 3, so cases differ only in the three
// numbers given.
constexpr std::uint32_t inputRegister(std::uint8_t manager, std::uint8_t classNumber, std::uint8_t instance) {
  return tavrox::composeRegisterId(manager, classNumber, instance, 1, 3);
}

// Order matters: the tests compare whole vectors and selection indices, so these lists hold
// categories in display order, not sorted.
const std::vector<std::int32_t> kAnalog = {0, 5, 6, 7, 8, 11, 14, 15, 21, 16, 34, 22};
// The older list repeats 29, so two entries share one name; category 30 sits at index 2 in both
// K-factor lists.
const std::vector<std::int32_t> kOlderKFactors = {29, 29, 30};
const std::vector<std::int32_t> kNewerKFactors = {37, 29, 30};
// Categories 0 through 38, 39 entries in all, expected wherever a register falls under no narrower
// list.
const std::vector<std::int32_t> kEveryCategory = [] {
  std::vector<std::int32_t> all;
  for (std::int32_t k = 0; k <= 38; ++k) all.push_back(k);
  return all;
}();

struct ChoicesCase {
  const char* name;
  std::uint32_t registerId;
  bool olderFirmware;
  std::vector<std::int32_t> categories;
};

class CategoryChoices : public ::testing::TestWithParam<ChoicesCase> {};

TEST_P(CategoryChoices, FollowTheInputTheRegisterBelongsTo) {
  EXPECT_EQ(inputCategoryChoices(GetParam().registerId, GetParam().olderFirmware), GetParam().categories);
}

// For manager 2, class 4: instances 1 and 4 give no choices, 5 and 8 give the analog list, 9 and
// 11 give a K-factor list picked by the firmware flag, and 12 gives the full list. Manager 4,
// class 15 also gets the analog list, while manager 3 with class 4, instance 5 gets everything.
INSTANTIATE_TEST_SUITE_P(
    Cases, CategoryChoices,
    ::testing::Values(ChoicesCase{"DifferentialPressureIsFixed", inputRegister(2, 4, 1), false, {}},
                      ChoicesCase{"SecondRtdIsFixed", inputRegister(2, 4, 4), true, {}},
                      ChoicesCase{"FirstAnalogInput", inputRegister(2, 4, 5), false, kAnalog},
                      ChoicesCase{"FourthAnalogInput", inputRegister(2, 4, 8), true, kAnalog},
                      ChoicesCase{"PulseInputOlderFirmware", inputRegister(2, 4, 9), true, kOlderKFactors},
                      ChoicesCase{"PulseInputNewerFirmware", inputRegister(2, 4, 11), false, kNewerKFactors},
                      ChoicesCase{"AnalogModule", inputRegister(4, 15, 2), false, kAnalog},
                      ChoicesCase{"LaterAnalogInput", inputRegister(2, 4, 12), false, kEveryCategory},
                      ChoicesCase{"AnyOtherRegister", inputRegister(3, 4, 5), false, kEveryCategory}),
    [](const auto& info) { return std::string(info.param.name); });

// The low six bits of the attributes give the category, and 0x80 is the input flag: 0x0108 lacks
// it and 0x0188 has it. For 0x0188 the category is 8, index 4 of kAnalog, hence selected 4. 0x0189
// gives category 9, which kAnalog lacks.
TEST(CategoryChooserTest, ShowsOnlyForInputRegistersWhoseCategoryMayChange) {
  // Without the input flag: no chooser, whatever the register.
  EXPECT_FALSE(categoryChooser(0x0108, inputRegister(2, 4, 5), false).visible);
  // A fixed input: none either.
  EXPECT_FALSE(categoryChooser(0x0188, inputRegister(2, 4, 2), false).visible);

  const CategoryChooser analog = categoryChooser(0x0188, inputRegister(2, 4, 6), false);
  EXPECT_TRUE(analog.visible);
  EXPECT_EQ(analog.categories, kAnalog);
  EXPECT_EQ(analog.names.front(), "No Units");
  EXPECT_EQ(analog.names.back(), "Density (Absolute)");
  EXPECT_EQ(analog.selected, 4);  // Temperature
  // A category the list lacks selects nothing.
  EXPECT_EQ(categoryChooser(0x0189, inputRegister(2, 4, 6), false).selected, -1);
}

// 0x009E carries the input flag and category 30, index 2 of the older list; 0x009D is category 29,
// which the newer list holds at index 1, after 37.
TEST(CategoryChooserTest, APulseInputListsItsKFactorCategoriesByFirmware) {
  const CategoryChooser older = categoryChooser(0x009E, inputRegister(2, 4, 10), true);  // category 30
  EXPECT_EQ(older.names, (std::vector<std::string>{"Pulses per Liquid Volume (Vol. K-factor)",
                                                   "Pulses per Liquid Volume (Vol. K-factor)",
                                                   "Pulses per Mass (Mass K-factor)"}));
  EXPECT_EQ(older.selected, 2);
  const CategoryChooser newer = categoryChooser(0x009D, inputRegister(2, 4, 10), false);  // category 29
  EXPECT_EQ(newer.names.front(), "Pulses per Gas Volume (Vol. K-factor)");
  EXPECT_EQ(newer.selected, 1);  // the first item of category 29
}

const std::vector<std::string> kTemperatures = {"K", "°C", "°F", "°R"};
const std::vector<std::string> kMasses = {"kg", "lbm", "g"};
const std::vector<std::string> kVolumes = {"m³", "E3m³", "E6m³", "MCF", "MMCF", "ft³",  "l",
                                           "igal", "gal", "bbl",  "SCF", "cm³",  "10m³", "100m³"};

struct EditorsCase {
  const char* name;
  std::uint16_t attributes;
  std::uint16_t unitConfig;
  UnitEditors expected;
};

class UnitEditorsTest : public ::testing::TestWithParam<EditorsCase> {};

TEST_P(UnitEditorsTest, OfferTheUnitsOfTheCategory) {
  const std::uint16_t a = GetParam().attributes;
  // The category passed is the low six bits of the attributes. The unit config holds the numerator
  // index in bits 0 to 4, the denominator in bits 5 to 9 and the rate in bits 10 and 11, as the
  // field-edit cases show.
  const UnitEditors got = unitEditors(a, a & 0x3Fu, GetParam().unitConfig);
  const UnitEditors& e = GetParam().expected;
  EXPECT_EQ(got.visible, e.visible);
  if (!e.visible) return;  // nothing else is decided
  EXPECT_EQ(got.choosersEnabled, e.choosersEnabled);
  EXPECT_EQ(got.numerators, e.numerators);
  EXPECT_EQ(got.numerator, e.numerator);
  EXPECT_EQ(got.denominatorVisible, e.denominatorVisible);
  EXPECT_EQ(got.denominators, e.denominators);
  EXPECT_EQ(got.denominator, e.denominator);
  EXPECT_EQ(got.rateVisible, e.rateVisible);
  EXPECT_EQ(got.rate, e.rate);
  EXPECT_EQ(got.rateLeft, e.rateLeft);
  EXPECT_EQ(got.includeRateVisible, e.includeRateVisible);
  EXPECT_EQ(got.includeRateEnabled, e.includeRateEnabled);
  EXPECT_EQ(got.includeRateChecked, e.includeRateChecked);
}

// Base expectation: editors visible and enabled with the given numerator list and selection; every
// other field keeps its UnitEditors default.
UnitEditors editors(std::vector<std::string> numerators, int numerator) {
  UnitEditors e;
  e.visible = true;
  e.choosersEnabled = true;
  e.numerators = std::move(numerators);
  e.numerator = numerator;
  return e;
}

// Showing a denominator also moves the rate's left edge to kRateLeftWithDenominator; an
// expectation built without this helper keeps the default position.
UnitEditors withDenominator(UnitEditors e, std::vector<std::string> denominators, int denominator) {
  e.denominatorVisible = true;
  e.denominators = std::move(denominators);
  e.denominator = denominator;
  e.rateLeft = kRateLeftWithDenominator;
  return e;
}

UnitEditors fixed(UnitEditors e) {
  e.choosersEnabled = false;
  return e;
}

// The box counts as checked only when it is enabled and the rate shows.
UnitEditors withRate(UnitEditors e, int rate, bool includeVisible = false, bool includeEnabled = false,
                     bool rateVisible = true) {
  e.rateVisible = rateVisible;
  e.rate = rate;
  e.includeRateVisible = includeVisible;
  e.includeRateEnabled = includeEnabled;
  e.includeRateChecked = includeEnabled && rateVisible;
  return e;
}

// Worked from the unit config: 0x00A1 gives numerator 1 and denominator 5, 0x0C03 gives numerator
// 3 and rate 3, and 0x0403 gives rate 1. InputWithRate and InputWithoutRate differ only in
// attribute bit 0x4000, which decides whether the rate shows and the box is checked. Bit 0x8000
// disables the choosers.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnitEditorsTest,
    ::testing::Values(
        EditorsCase{"NoUnits", 0x0100, 0x4000, UnitEditors{}},
        EditorsCase{"NoUnitsInputRegister", 0x4180, 0x4000, UnitEditors{}},
        EditorsCase{"Temperature", 0x0108, 0x2002, editors(kTemperatures, 2)},
        EditorsCase{"FixedUnits", 0x8108, 0x2002, fixed(editors(kTemperatures, 2))},
        // A unit index past the kind's units selects nothing.
        EditorsCase{"IndexPastTheUnits", 0x0108, 0x0009, editors(kTemperatures, -1)},
        EditorsCase{"DensityHasADenominator", 0x0116, 0x00A1,
                    withDenominator(editors(kMasses, 1), kVolumes, 5)},
        EditorsCase{"GasVolumeRate", 0x4003, 0x0C03, withRate(editors(kVolumes, 3), 3)},
        // An input register of a rate category: "Include Rate?" shows its bit.
        EditorsCase{"InputWithRate", 0x4083, 0x0403, withRate(editors(kVolumes, 3), 1, true, true)},
        EditorsCase{"InputWithoutRate", 0x0083, 0x0403, withRate(editors(kVolumes, 3), 1, true, true, false)},
        // A category without rate: the box is disabled, unchecked, the rate hidden.
        EditorsCase{"InputOfACategoryWithoutRate", 0x4088, 0x0C01,
                    withRate(editors(kTemperatures, 1), 3, true, false, false)}),
    [](const auto& info) { return std::string(info.param.name); });

// 0x0128 holds category 40, beyond the highest category in kEveryCategory; the editors still show,
// but with at most one numerator and no denominator.
TEST(UnitEditorsTest, ACategoryBeyondTheTableOffersNoUnits) {
  const UnitEditors got = unitEditors(0x0128, 40, 0);
  EXPECT_TRUE(got.visible);
  EXPECT_TRUE(got.numerators.size() <= 1u);
  EXPECT_FALSE(got.denominatorVisible);
}

struct FieldCase {
  const char* name;
  std::uint16_t unitConfig;
  UnitField field;
  int index;
  std::optional<std::uint16_t> result;
};

class UnitFieldEdit : public ::testing::TestWithParam<FieldCase> {};

TEST_P(UnitFieldEdit, ReplacesOnlyItsBits) {
  // An index of -1 means nothing chosen and yields nullopt; otherwise only the field's bits
  // change. 33 is binary 100001, and only its low five bits, value 1, land in the numerator field.
  EXPECT_EQ(withUnitField(GetParam().unitConfig, GetParam().field, GetParam().index), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnitFieldEdit,
    ::testing::Values(FieldCase{"Numerator", 0xFFFF, UnitField::Numerator, 2, 0xFFE2},
                      FieldCase{"Denominator", 0xFFFF, UnitField::Denominator, 5, 0xFCBF},
                      FieldCase{"Rate", 0xF3FF, UnitField::Rate, 3, 0xFFFF},
                      FieldCase{"RateFirst", 0xFFFF, UnitField::Rate, 0, 0xF3FF},
                      FieldCase{"NothingChosen", 0x1234, UnitField::Denominator, -1, std::nullopt},
                      // An index wider than the field keeps to the field.
                      FieldCase{"WiderThanTheField", 0x0000, UnitField::Numerator, 33, 0x0001}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvane
