/*
 * Tests GeneralOptions, which loads unit, input and folder settings from a SettingsFile, tracks
 * whether any edit changed them, and writes every key back on save. Each test writes the file's
 * bytes, loads, edits, saves through the fixture and reads the file again. Each unit category is
 * one 16-bit word. These cases show the numerator in bits 0–4, the denominator in bits 5–9, the
 * rate in bits 10–11, a flag in bit 12 and a high field in bits 13–15, and untouched fields are
 * kept across edits. The cases also cover the texts, item lists and indexes that table cells and
 * their editors show.
 */
#include "app/model/settings/general_options.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "app/model/settings/paths.h"
#include "tests/support/temp_folder.h"

namespace tolvane {
namespace {

using ::testing::ElementsAre;
using testing::TempFolder;

// Each test gets a fresh temporary folder, so the settings file is absent until loaded() or
// saveTo() writes it.
class GeneralOptionsTest : public ::testing::Test {
 protected:
  GeneralOptions loaded(std::string_view bytes) {
    testing::writeBytes(file, bytes);
    GeneralOptions options;
    options.load(SettingsFile(file));
    return options;
  }
  GeneralOptions loadedFromNothing() {
    GeneralOptions options;
    options.load(SettingsFile(file));
    return options;
  }
  // Every key=value line of the file, by "section/key".
  std::map<std::string, std::string> keysInFile() const {
    std::map<std::string, std::string> result;
    const SettingsFile settings(file);
    // Recent Files is left out of these sections, so counts of written keys cover only what
    // GeneralOptions writes; Recent Files is checked on its own.
    for (const char* section : {"TavroK UNITS", "TavroA INPUT NAME", "TavroA INPUT CATEGORY", "TavroA INPUT CAL_TYPE",
                                "Common", "Generate"}) {
      for (const auto& key : settings.keys(section)) {
        result[std::string(section) + "/" + key] = *settings.find(section, key);
      }
    }
    return result;
  }

  void saveTo(const GeneralOptions& options) {
    SettingsFile settings(file);
    options.save(settings);
  }

  TempFolder folder;
  std::filesystem::path file = folder / "Tolvane.INI";
};

// With no file, every value comes from the built-in tables, loading counts as no edit, and load
// does not create the file.
TEST_F(GeneralOptionsTest, AMissingFileGivesEveryDefaultAndNoChange) {
  const GeneralOptions options = loadedFromNothing();
  EXPECT_FALSE(options.changed());
  for (std::size_t category = 0; category < kUnitCategoryCount; ++category) {
    EXPECT_EQ(unitConfigFromDefaults(options.unitDefaults(category)), DefaultUnitConfig[category]) << category;
    EXPECT_EQ(options.unitDefaults(category).category, static_cast<std::int32_t>(category));
  }
  for (int input = 1; input <= 14; ++input) {
    const auto& type = InputTypes[static_cast<std::size_t>(input - 1)];
    EXPECT_EQ(options.inputName(input), type.LongName);
    EXPECT_EQ(options.inputCategory(input), type.DefaultCategory);
    EXPECT_EQ(options.inputCalibrationType(input), 0);
  }
  EXPECT_EQ(options.dataFolder(), defaultConfigurationsFolder());
  EXPECT_EQ(options.mapFolder(), defaultMapsFolder());
  EXPECT_TRUE(options.includeManual());
  EXPECT_FALSE(options.includeCustomNames());
  EXPECT_EQ(options.unitChanges(), UnitChanges::NewRegistersOnly);
  EXPECT_FALSE(std::filesystem::exists(file));
}

// unitDefaultsFromConfig(1, value) splits a word into a row for category 1, and
// unitConfigFromDefaults joins it again. The 0xFFFF row shows the fields' largest values 31, 31,
// 3, 7 and 1. Only the low 16 bits are read, so 0x10005 reads as 5 and -1 as 0xFFFF, and writing
// back gives the masked word.
TEST_F(GeneralOptionsTest, UnitValuesComeApartAndTogetherAgainWithTheirCarriedBits) {
  struct Case {
    std::int32_t value;
    UnitDefaultsRow row;
    std::int32_t writtenBack;
  };
  const Case cases[] = {
      {19456, {1, 0, 0, 3, 2, 0}, 19456},        // 0x4C00
      {0x5C00, {1, 0, 0, 3, 2, 1}, 0x5C00},      // the flag bit
      {0xFFFF, {1, 31, 31, 3, 7, 1}, 0xFFFF},    // every bit
      {0x10000 + 5, {1, 5, 0, 0, 0, 0}, 5},      // above 16 bits: only the word counts
      {-1, {1, 31, 31, 3, 7, 1}, 0xFFFF},
  };
  for (const auto& c : cases) {
    const UnitDefaultsRow row = unitDefaultsFromConfig(1, c.value);
    EXPECT_EQ(row, c.row) << c.value;
    EXPECT_EQ(unitConfigFromDefaults(row), c.writtenBack) << c.value;
  }
}

// Only save writes the file. The CRLF endings, the blanks around '=' and the comment line all
// survive edits that mark the options changed.
TEST_F(GeneralOptionsTest, LoadingAndEditingWithoutSavingLeavesTheFileByteIdentical) {
  const std::string bytes = "[TavroK UNITS]\r\n1 = 23552\r\n[Common]\r\nMapsDirectory=/maps\r\n; note\r\n";
  GeneralOptions options = loaded(bytes);
  options.fillDefaultUnits(UnitSystem::UsCustomary);
  options.setMapFolder("/elsewhere/");
  options.setInputName(5, "Tank level");
  EXPECT_TRUE(options.changed());
  EXPECT_EQ(testing::readBytes(file), bytes);
}

// One edit makes save write every key, not just the changed one. Each stored value goes out as it
// was read, even where the editors would not offer it.
TEST_F(GeneralOptionsTest, ChangingOnlyAFolderRewritesEveryKeyWithTheValuesRead) {
  // Values a user or an older version may have left: carried bits, an
  // unknown input category, a calibration type out of range, hexadecimal.
  GeneralOptions options = loaded(
      "[Recent Files]\nH0=/a.tvd\n"
      "[TavroK UNITS]\n1=23552\n5=$FFFF\n22=16545\n"
      "[TavroA INPUT CATEGORY]\n5=45\n6=3\n9=9\n"
      "[TavroA INPUT CAL_TYPE]\n9=2\n10=7\n"
      "[TavroA INPUT NAME]\n5=Tank level\n"
      "[Common]\nConfigurationsDirectory=/designs/\n"
      "[Generate]\nIncludeManual=0\nIncludeCustomNames=1\n");
  options.setMapFolder("/new maps/");
  ASSERT_TRUE(options.changed());
  saveTo(options);

  const auto written = keysInFile();
  // The count is 39 unit categories, three keys for each of the 14 inputs, and the four Common and
  // Generate keys: 85, the same count the fresh-file test checks.
  EXPECT_EQ(written.size(), kUnitCategoryCount + 3 * kInputCount + 4);
  std::map<std::string, std::string> expected;
  for (std::size_t category = 0; category < kUnitCategoryCount; ++category) {
    expected["TavroK UNITS/" + std::to_string(category)] = std::to_string(DefaultUnitConfig[category]);
  }
  for (std::size_t i = 0; i < kInputCount; ++i) {
    const std::string key = std::to_string(i + 1);
    expected["TavroA INPUT NAME/" + key] = std::string(InputTypes[i].LongName);
    expected["TavroA INPUT CATEGORY/" + key] = std::to_string(InputTypes[i].DefaultCategory);
    expected["TavroA INPUT CAL_TYPE/" + key] = "0";
  }
  expected["TavroK UNITS/1"] = "23552";
  // $FFFF is read as hexadecimal and written back in decimal.
  expected["TavroK UNITS/5"] = "65535";
  expected["TavroK UNITS/22"] = "16545";
  expected["TavroA INPUT CATEGORY/5"] = "45";
  expected["TavroA INPUT CATEGORY/6"] = "3";
  expected["TavroA INPUT CATEGORY/9"] = "9";
  expected["TavroA INPUT CAL_TYPE/9"] = "2";
  expected["TavroA INPUT CAL_TYPE/10"] = "7";
  expected["TavroA INPUT NAME/5"] = "Tank level";
  expected["Common/ConfigurationsDirectory"] = "/designs/";
  expected["Common/MapsDirectory"] = "/new maps/";
  expected["Generate/IncludeManual"] = "0";
  expected["Generate/IncludeCustomNames"] = "0";  // the hidden box is always cleared
  EXPECT_EQ(written, expected);
  // A section that GeneralOptions does not own survives its save.
  EXPECT_EQ(SettingsFile(file).readString("Recent Files", "H0", ""), "/a.tvd");
}

// settingsValues lists all 39 unit keys first, then category, name and calibration type for each
// input. So input 1's three keys sit at 39 to 41 and input 14's end at 80, followed by the four
// folder and generate keys. The saved file keeps this order, with no blanks around '='.
TEST_F(GeneralOptionsTest, KeysAreWrittenInTheirOrderOnAFreshFile) {
  GeneralOptions options = loadedFromNothing();
  const auto values = options.settingsValues();
  ASSERT_EQ(values.size(), 85u);
  EXPECT_EQ(values[0].section, "TavroK UNITS");
  EXPECT_EQ(values[38].key, "38");
  // Per input: category, name, calibration type.
  EXPECT_EQ(values[39].section, "TavroA INPUT CATEGORY");
  EXPECT_EQ(values[40].section, "TavroA INPUT NAME");
  EXPECT_EQ(values[41].section, "TavroA INPUT CAL_TYPE");
  EXPECT_EQ(values[41].key, "1");
  EXPECT_EQ(values[80].key, "14");
  EXPECT_EQ(values[81].key, "MapsDirectory");
  EXPECT_EQ(values[82].key, "ConfigurationsDirectory");
  EXPECT_EQ(values[83].key, "IncludeCustomNames");
  EXPECT_EQ(values[84].key, "IncludeManual");
  saveTo(options);
  const std::string bytes = testing::readBytes(file);
  // The defaults for categories 0 and 1 are 0x4000 and 0x4C00.
  EXPECT_THAT(bytes, ::testing::StartsWith("[TavroK UNITS]\n0=16384\n1=19456\n"));
  EXPECT_THAT(bytes, ::testing::EndsWith("[Generate]\nIncludeCustomNames=0\nIncludeManual=1\n"));
}

// Each case starts from $FFFF in every tested key, so a matching written value shows that
// fillDefaultUnits replaced every field, the flag and high field included. For US category 22,
// 16545 is 0x4000 + 1 + 5 × 32: numerator 1 and denominator 5 over the SI default's high field.
TEST_F(GeneralOptionsTest, DefaultUnitSystemsFillEveryCategory) {
  struct Case {
    UnitSystem system;
    std::size_t category;
    std::int32_t written;
  };
  const Case cases[] = {
      {UnitSystem::Si, 1, 19456},               // 0x4C00
      {UnitSystem::Si, 22, 0x4000},
      {UnitSystem::UsCustomary, 22, 16545},     // numerator 1, denominator 5
      {UnitSystem::UsCustomary, 1, 0x4C00 + 5},  // ft³, per day kept
      {UnitSystem::UsCustomary, 29, 0x6000 + 8 * 32},
      {UnitSystem::UsCustomary, 0, 0x4000},
  };
  for (const auto& c : cases) {
    // Stored values that differ everywhere, so that every field is replaced.
    GeneralOptions options = loaded("[TavroK UNITS]\n1=$FFFF\n22=$FFFF\n29=$FFFF\n0=$FFFF\n");
    options.fillDefaultUnits(c.system);
    EXPECT_TRUE(options.changed());
    saveTo(options);
    EXPECT_EQ(SettingsFile(file).readInteger("TavroK UNITS", std::to_string(c.category), -1), c.written)
        << static_cast<int>(c.system) << " " << c.category;
  }
}

// Under US customary only the numerator and denominator change: each comes from usNumeratorIndex
// or usDenominatorIndex of the category. The rate, flag and high field stay those of
// DefaultUnitConfig.
TEST_F(GeneralOptionsTest, UsCustomaryKeepsRateFlagAndHighFieldOfTheSiDefaults) {
  GeneralOptions options = loadedFromNothing();
  options.fillDefaultUnits(UnitSystem::UsCustomary);
  for (std::size_t category = 0; category < kUnitCategoryCount; ++category) {
    const UnitDefaultsRow si = unitDefaultsFromConfig(static_cast<std::int32_t>(category), DefaultUnitConfig[category]);
    const UnitDefaultsRow& us = options.unitDefaults(category);
    EXPECT_EQ(us.rate, si.rate) << category;
    EXPECT_EQ(us.flag, si.flag) << category;
    EXPECT_EQ(us.highField, si.highField) << category;
    EXPECT_EQ(us.numerator, static_cast<std::int32_t>(usNumeratorIndex(UnitCategoryInfo[category])));
    EXPECT_EQ(us.denominator, static_cast<std::int32_t>(usDenominatorIndex(UnitCategoryInfo[category])));
  }
}

// A category with no numerator kind shows empty text. Otherwise the text is the selected numerator
// item, followed by '/' and the denominator item when the category has a denominator kind. For
// category 22 loaded as 16545 that is index 1 over index 5, the low bytes of the two GetUnitName
// codes.
TEST_F(GeneralOptionsTest, UnitRowsShowTheirUnitsAndOfferTheirKinds) {
  GeneralOptions options = loaded("[TavroK UNITS]\n22=16545\n");
  for (std::size_t category = 0; category < kUnitCategoryCount; ++category) {
    const auto numerators = GeneralOptions::numeratorItems(category);
    const auto denominators = GeneralOptions::denominatorItems(category);
    const bool hasUnits = numeratorKind(UnitCategoryInfo[category]) != 0;
    EXPECT_EQ(denominators.empty(), denominatorKind(UnitCategoryInfo[category]) == 0) << category;
    if (!hasUnits) {
      EXPECT_EQ(options.unitsText(category), "") << category;
      continue;
    }
    // The cell reads as the editors' selected items.
    ASSERT_GE(options.numeratorIndex(category), 0) << category;
    std::string text = numerators[static_cast<std::size_t>(options.numeratorIndex(category))];
    if (!denominators.empty()) {
      ASSERT_GE(options.denominatorIndex(category), 0) << category;
      text += "/" + denominators[static_cast<std::size_t>(options.denominatorIndex(category))];
    }
    EXPECT_EQ(options.unitsText(category), text) << category;
  }
  EXPECT_EQ(GeneralOptions::categoryName(22), "Density (Absolute)");
  EXPECT_EQ(options.unitsText(22), GetUnitName(6 << 8 | 1) + "/" + GetUnitName(1 << 8 | 5));
}

TEST_F(GeneralOptionsTest, RatesShowTheirPhraseOrNotApplicable) {
  // $4400 gives category 1 rate bits 1, shown as 'per minute', and category 9 keeps its default
  // rate 3. $2C01 puts rate bits 3 in category 5, which has no rate, so it shows n/a with index 0.
  GeneralOptions options = loaded("[TavroK UNITS]\n1=$4400\n5=$2C01\n");
  struct Case {
    std::size_t category;
    const char* text;
    std::vector<std::string> items;
    int index;
  };
  const std::vector<std::string> phrases = {"per second", "per minute", "per hour", "per day"};
  const Case cases[] = {
      {1, "per minute", phrases, 1},
      {9, "per day", phrases, 3},
      {5, "n/a", {"n/a"}, 0},  // stored rate bits of a category without rate are not shown
      {22, "n/a", {"n/a"}, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(options.rateText(c.category), c.text) << c.category;
    EXPECT_EQ(GeneralOptions::rateItems(c.category), c.items) << c.category;
    EXPECT_EQ(options.rateIndex(c.category), c.index) << c.category;
  }
}

// Each case starts from defaults with no file. A setter that stores the same value, or a value the
// cell cannot take, leaves changed() false. Category 1 defaults to rate 3, so setRate(1, 3) is no
// change, and 4 is past the four rates. Reloading clears changed(), and it also sets unitChanges
// back to NewRegistersOnly even after setUnitChanges.
TEST_F(GeneralOptionsTest, OnlyRealEditsMarkTheOptionsChanged) {
  struct Case {
    const char* edit;
    std::function<void(GeneralOptions&)> apply;
    bool changes;
  };
  const Case cases[] = {
      {"same rate", [](GeneralOptions& o) { o.setRate(1, 3); }, false},
      {"rate of a category without rate", [](GeneralOptions& o) { o.setRate(5, 2); }, false},
      {"rate out of range", [](GeneralOptions& o) { o.setRate(1, 4); }, false},
      {"category of a fixed input", [](GeneralOptions& o) { o.setCategoryIndex(1, 0); }, false},
      {"calibration of an analog input", [](GeneralOptions& o) { o.setCalibrationIndex(5, 1); }, false},
      {"other rate", [](GeneralOptions& o) { o.setRate(1, 2); }, true},
      {"units", [](GeneralOptions& o) { o.setUnits(22, 1, 5); }, true},
      {"SI units", [](GeneralOptions& o) { o.fillDefaultUnits(UnitSystem::Si); }, true},
      {"US units", [](GeneralOptions& o) { o.fillDefaultUnits(UnitSystem::UsCustomary); }, true},
      {"input name", [](GeneralOptions& o) { o.setInputName(3, "Meter run"); }, true},
      {"input category", [](GeneralOptions& o) { o.setCategoryIndex(5, 3); }, true},
      {"calibration type", [](GeneralOptions& o) { o.setCalibrationIndex(9, 1); }, true},
      {"data folder", [](GeneralOptions& o) { o.setDataFolder("/d/"); }, true},
      {"map folder", [](GeneralOptions& o) { o.setMapFolder("/m/"); }, true},
      {"manual", [](GeneralOptions& o) { o.setIncludeManual(false); }, true},
      {"custom names", [](GeneralOptions& o) { o.setIncludeCustomNames(true); }, true},
      {"unit changes", [](GeneralOptions& o) { o.setUnitChanges(UnitChanges::AllRegisters); }, true},
  };
  for (const auto& c : cases) {
    GeneralOptions options = loadedFromNothing();
    c.apply(options);
    EXPECT_EQ(options.changed(), c.changes) << c.edit;
    options.load(SettingsFile(file));
    EXPECT_FALSE(options.changed()) << c.edit << ": a new showing starts unchanged";
    EXPECT_EQ(options.unitChanges(), UnitChanges::NewRegistersOnly) << c.edit;
  }
}

// Inputs 1 to 4 are fixed and offer only their own category. The others offer the analog or the
// pulse list, and the index is the stored category's place in that list, or -1 if it is absent.
// Stored 22 sits at analog index 11 and 9 at pulse index 2, so list positions are not the stored
// numbers. Stored 3 still shows its name, while 45 and -2 show '- UNKNOWN -'.
TEST_F(GeneralOptionsTest, InputCategoryCellsAndTheirChoices) {
  const GeneralOptions options = loaded("[TavroA INPUT CATEGORY]\n5=3\n6=45\n7=-2\n8=22\n9=9\n10=5\n");
  const std::vector<std::string> analog = {
      "No Units",       "Static Pressure (absolute)", "Static Pressure (gauge)", "Differential Pressure",
      "Temperature",    "Length",                     "Current",                 "Voltage",
      "Viscosity",      "Fraction",                   "Base Sediment and Water", "Density (Absolute)"};
  const std::vector<std::string> pulse = {"Uncorrected Gas Volume", "Uncorrected Liquid Volume", "Mass"};
  struct Case {
    int input;
    const char* text;
    bool editable;
    std::vector<std::string> items;
    int index;
  };
  const Case cases[] = {
      {1, "Differential Pressure", false, {"Differential Pressure"}, 0},
      {2, "Static Pressure (gauge)", false, {"Static Pressure (gauge)"}, 0},
      {3, "Temperature", false, {"Temperature"}, 0},
      {4, "Temperature", false, {"Temperature"}, 0},
      {5, "Gas Volume Rate", true, analog, -1},  // a rate category cannot be chosen again
      {6, "- UNKNOWN -", true, analog, -1},      // stored out of range
      {7, "- UNKNOWN -", true, analog, -1},
      {8, "Density (Absolute)", true, analog, 11},
      {9, "Mass", true, pulse, 2},               // pulse inputs show the plain name
      {10, "Static Pressure (absolute)", true, pulse, -1},
      {11, "Uncorrected Liquid Volume", true, pulse, 1},
      {12, "No Units", true, analog, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(options.inputCategoryText(c.input), c.text) << c.input;
    EXPECT_EQ(GeneralOptions::categoryEditable(c.input), c.editable) << c.input;
    EXPECT_EQ(options.categoryItems(c.input), c.items) << c.input;
    EXPECT_EQ(options.categoryIndex(c.input), c.index) << c.input;
  }
}

// setCategoryIndex stores the category found at that place in the input's own list: analog index
// 11 stores 22 and pulse index 2 stores 9. An index past the list, or on a fixed input, leaves the
// default in place: 2 for input 10 and 7 for input 1. An untouched out-of-range value is saved as
// stored.
TEST_F(GeneralOptionsTest, ChoosingACategoryTakesItFromTheInputsOwnList) {
  GeneralOptions options = loaded("[TavroA INPUT CATEGORY]\n6=45\n");
  options.setCategoryIndex(5, 11);  // analog: Density (Absolute)
  options.setCategoryIndex(9, 2);   // pulse: Mass
  options.setCategoryIndex(10, 3);  // past the pulse list: ignored
  options.setCategoryIndex(1, 5);   // fixed input: ignored
  saveTo(options);
  const SettingsFile settings(file);
  EXPECT_EQ(settings.readInteger("TavroA INPUT CATEGORY", "5", -1), 22);
  EXPECT_EQ(settings.readInteger("TavroA INPUT CATEGORY", "9", -1), 9);
  EXPECT_EQ(settings.readInteger("TavroA INPUT CATEGORY", "10", -1), 2);
  EXPECT_EQ(settings.readInteger("TavroA INPUT CATEGORY", "1", -1), 7);
  EXPECT_EQ(settings.readInteger("TavroA INPUT CATEGORY", "6", -1), 45);  // kept as stored
  EXPECT_EQ(options.inputCategoryText(5), "Density (Absolute)");
}

TEST_F(GeneralOptionsTest, CalibrationTypesOfPulseInputs) {
  // In these cases 2 gives Polynomial; 1, 3 and 1000 give Meter Factor; 0 and -1 give K-Factor.
  EXPECT_EQ(CalibrationTypeText(-1), "K-Factor");
  EXPECT_EQ(CalibrationTypeText(0), "K-Factor");
  EXPECT_EQ(CalibrationTypeText(1), "Meter Factor");
  EXPECT_EQ(CalibrationTypeText(2), "Polynomial");
  EXPECT_EQ(CalibrationTypeText(3), "Meter Factor");
  EXPECT_EQ(CalibrationTypeText(1000), "Meter Factor");

  // Only pulse inputs have a calibration text and the two-item list. A stored Polynomial is shown
  // but has no index, and a stored 7 reads and indexes as Meter Factor.
  GeneralOptions options = loaded("[TavroA INPUT CAL_TYPE]\n5=1\n9=2\n10=7\n11=1\n");
  struct Case {
    int input;
    const char* text;
    std::vector<std::string> items;
    int index;
  };
  const std::vector<std::string> pulse = {"K-Factor", "Meter Factor"};
  const Case cases[] = {
      {5, "", {}, -1},                  // not a pulse input
      {9, "Polynomial", pulse, -1},     // shown, never offered
      {10, "Meter Factor", pulse, 1},   // above 2
      {11, "Meter Factor", pulse, 1},
      {1, "", {}, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(options.inputCalibrationText(c.input), c.text) << c.input;
    EXPECT_EQ(GeneralOptions::calibrationItems(c.input), c.items) << c.input;
    EXPECT_EQ(options.calibrationIndex(c.input), c.index) << c.input;
  }
  // Choosing index 0 replaces Polynomial with K-Factor, type 0.
  options.setCalibrationIndex(9, 0);
  EXPECT_EQ(options.inputCalibrationType(9), 0);
  EXPECT_EQ(options.inputCalibrationText(9), "K-Factor");
}

// A separator is added only when it is missing, so the root stays '/' and an empty choice stays
// empty.
TEST_F(GeneralOptionsTest, FoldersFromTheChooserKeepTheirTrailingSeparator) {
  EXPECT_EQ(chosenFolderText("/home/ann/Maps"), "/home/ann/Maps/");
  EXPECT_EQ(chosenFolderText("/home/ann/Maps/"), "/home/ann/Maps/");
  EXPECT_EQ(chosenFolderText("/"), "/");
  EXPECT_EQ(chosenFolderText(""), "");
}

// Edits keep the bits they do not touch. For category 1 at $5C00, numerator 5 and rate 2 replacing
// 3, with the flag and high field kept, give 0x5800 + 5; the denominator 7 is dropped because this
// category has none. For category 22 at $E000, -1 leaves a part as it was, so the two calls set
// numerator 1 and denominator 5, giving 0xE000 + 1 + 5 × 32.
TEST_F(GeneralOptionsTest, EditedUnitsAndRatesAreWrittenWithTheirCarriedBits) {
  GeneralOptions options = loaded("[TavroK UNITS]\n1=$5C00\n22=$E000\n");
  options.setUnits(1, 5, 7);   // no denominator: the 7 is not taken
  options.setRate(1, 2);
  options.setUnits(22, 1, -1);  // denominator left as it was
  options.setUnits(22, -1, 5);
  saveTo(options);
  const SettingsFile settings(file);
  EXPECT_EQ(settings.readInteger("TavroK UNITS", "1", -1), 0x5800 + 5);
  EXPECT_EQ(settings.readInteger("TavroK UNITS", "22", -1), 0xE000 + 1 + 5 * 32);
}

}  // namespace
}  // namespace tolvane
