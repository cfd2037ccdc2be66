/*
 * Checks the free functions of the design model: model and firmware texts, the input category read
 * from a settings file, unit and rate texts, archive tag detection, group overlap flags, register
 * renumbering and default units. Parameterised suites hold one case per row and name each case by
 * its index. Database tests run on DesignFixture: they build groups and registers with addGroup
 * and addRegister, sometimes change rows by raw SQL through connectionOf, then call one service
 * and read the rows back. Each overlap test calls updateOverlapFlags before reading the flags,
 * which are read back from the group rows.
 */
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "app/model/catalogue/catalogue_table.h"
#include "app/model/design/group_layout.h"
#include "app/model/design/register_fields.h"
#include "app/model/design/register_units.h"
#include "app/model/registers/firmware_version.h"
#include "app/model/registers/units.h"
#include "app/model/settings/settings_file.h"
#include "tests/app/model/catalogue/design_fixture.h"
#include "tests/support/comma_locale.h"

namespace tolvane {
namespace {

// Whether any group of the design holds an archive pseudo register.
bool hasHistoryRegisters(DesignDatabase& database) {
  // Walks every group and every register in it, returning on the first archive pseudo register; an
  // empty group yields no rows, so the search goes on to the groups after it.
  for (const GroupRow& group : database.groups()) {
    for (const RegisterRow& row : database.registers(group.blockId)) {
      if (isArchivePseudoRegister(row.registerId, row.tagIdStr)) return true;
    }
  }
  return false;
}

// The eight-character and four-character codes get a hyphen before their last two characters (ABCD
// gives AB-CD), while the three-character AB1 and the empty code stay as they are; going back
// removes every hyphen, wherever it stands.
TEST(TargetTexts, DisplayNameRoundTrip) {
  EXPECT_EQ(modelDisplayName("TavroAG1"), "TavroA-G1");
  EXPECT_EQ(modelDisplayName("TavroCG2"), "TavroC-G2");
  EXPECT_EQ(modelDisplayName("ABCD"), "AB-CD");
  EXPECT_EQ(modelDisplayName("AB1"), "AB1");
  EXPECT_EQ(modelDisplayName(""), "");
  EXPECT_EQ(modelCodeFromDisplayName("TavroA-G1"), "TavroAG1");
  EXPECT_EQ(modelCodeFromDisplayName("-Tav-roC-G2-"), "TavroCG2");
}

// One row of the firmware table: the version text and the number expected from it.
struct NumberCase {
  const char* text;
  std::int32_t number;
};

class FirmwareNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(FirmwareNumberTest, DotsRemovedThenLeadingNumber) {
  EXPECT_EQ(firmwareNumber(GetParam().text), GetParam().number);
}

// Dots are dropped before the leading number is read, so 3.5.38 reads as 3538; leading blanks and
// a minus sign are taken, trailing letters end the number, and a text without leading digits gives
// 0. The last case becomes 4294967297 once its dot is gone and expects 1, which is that value
// modulo 2^32.
INSTANTIATE_TEST_SUITE_P(Texts, FirmwareNumberTest,
                         ::testing::Values(NumberCase{"3.538", 3538}, NumberCase{"3.041", 3041},
                                           NumberCase{"3.5.38", 3538}, NumberCase{"GenerateFile", 0},
                                           NumberCase{"", 0}, NumberCase{"  3.000", 3000},
                                           NumberCase{"-1.2", -12}, NumberCase{"3.538beta", 3538},
                                           NumberCase{"4294967.297", 1}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// CommaLocale switches to a locale whose decimal point is a comma while the object lives; when no
// such locale is installed the test is skipped.
TEST(FirmwareToFloat, ReadsADotAsDecimalPointWhateverTheLocale) {
  const testing::CommaLocale german;
  if (!testing::CommaLocale::active()) GTEST_SKIP() << "no locale with a decimal comma available";
  ASSERT_EQ(std::strtod("3.538", nullptr), 3.0);  // the C library now stops at the "."
  // firmwareToFloat does not follow the locale: it reads the dot as a decimal point, allows blanks
  // on both sides, and refuses the comma form that the active locale would accept.
  EXPECT_DOUBLE_EQ(firmwareToFloat("3.538"), 3.538);
  EXPECT_DOUBLE_EQ(firmwareToFloat(" 3.041 "), 3.041);
  EXPECT_THROW((void)firmwareToFloat("3,538"), std::invalid_argument);
  EXPECT_EQ(firmwareNumber("3.538"), 3538);
}

// Anything but one plain decimal number is refused with invalid_argument: empty text, a second
// dot, a comma, trailing letters, and the nan and inf words that strtod would otherwise take.
TEST(FirmwareToFloat, RejectsWhatIsNotANumber) {
  for (const char* text : {"abc", "", "3.5.38", "3,538", "3.538x", "GenerateFile", "nan", "inf"}) {
    EXPECT_THROW((void)firmwareToFloat(text), std::invalid_argument) << text;
  }
}

struct OlderCase {
  const char* model;
  std::int32_t number;
  bool older;
};

class IsOlderFirmwareTest : public ::testing::TestWithParam<OlderCase> {};

TEST_P(IsOlderFirmwareTest, ThresholdByTarget) {
  EXPECT_EQ(isOlderFirmware(GetParam().model, GetParam().number), GetParam().older);
}

// Each named target has its own threshold: TavroAG1 is older at 3013 and not at 3014, TavroCG2
// older at 3527 and not at 3528. The lowercase code matches neither and counts as older at 3014
// but not at 3528.
INSTANTIATE_TEST_SUITE_P(Targets, IsOlderFirmwareTest,
                         ::testing::Values(OlderCase{"TavroAG1", 3013, true}, OlderCase{"TavroAG1", 3014, false},
                                           OlderCase{"TavroCG2", 3527, true}, OlderCase{"TavroCG2", 3528, false},
                                           OlderCase{"tavroag1", 3014, true},  // another target
                                           OlderCase{"tavroag1", 3528, false}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Fixture for tests that need a SettingsFile read from given text; each test gets its own
// temporary folder.
class SettingsTest : public ::testing::Test {
 protected:
  SettingsFile settingsWith(const std::string& text) {
    // The ofstream is a temporary, so it is flushed and closed at the end of this statement,
    // before SettingsFile opens the same file on the next line.
    std::ofstream(file_) << text;
    return SettingsFile(file_);
  }

 private:
  // Declared before file_, so it is built first; file_ is computed from it in its initialiser.
  const testing::TempFolder folder_;
  const std::filesystem::path file_ = folder_ / "Tolvane.INI";
};

// One row of the input category table: a label printed on failure, the register's tag and class,
// the input number, the attributes going in, the settings text, whether the firmware is older, and
// the attributes expected back.
struct InputCategoryCase {
  const char* what;
  const char* tag;
  const char* className;
  std::int32_t input;
  std::uint32_t attributes;
  const char* settings;
  bool olderFirmware;
  std::uint32_t expected;
};

class ApplyInputCategoryTest : public SettingsTest, public ::testing::WithParamInterface<InputCategoryCase> {};

TEST_P(ApplyInputCategoryTest, CategoryOfTheConfiguredInput) {
  const InputCategoryCase& c = GetParam();
  const SettingsFile settings = settingsWith(c.settings);
  EXPECT_EQ(applyInputCategory(c.tag, c.className, c.input, c.attributes, settings, c.olderFirmware), c.expected)
      << c.what;
}

// Input 10 has the same CATEGORY in both texts and only CAL_TYPE differs, 1 here and 2 below; with
// CAL_TYPE 2 the cases expect the category bits cleared to plain 0x0180.
constexpr const char* kPulseInputGasVolume =
    "[TavroA INPUT CATEGORY]\n10=1\n[TavroA INPUT CAL_TYPE]\n10=1\n";
constexpr const char* kPulseInputPolynomial =
    "[TavroA INPUT CATEGORY]\n10=1\n[TavroA INPUT CAL_TYPE]\n10=2\n";

// Where a category applies, the low bits of 0x0185 are replaced while 0x0180 stays. The tag suffix
// picks the result: NominalFactor depends on older or newer firmware, OutputFactor gives no
// category, and a plain tag takes the configured one. Blanks around the class name are ignored,
// and input 1 gets a category with no settings at all. Attributes without 0x0080, another class,
// and inputs 0, 15 and 255 come back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyInputCategoryTest,
    ::testing::Values(
        InputCategoryCase{"nominal K-factor, older", "m32_X_NominalFactor", "Input Block", 10, 0x0185,
                          kPulseInputGasVolume, true, 0x0180 | 29},
        InputCategoryCase{"nominal K-factor, newer", "m32_X_NominalFactor", "Input Block", 10, 0x0185,
                          kPulseInputGasVolume, false, 0x0180 | 37},
        InputCategoryCase{"nominal K-factor, polynomial", "m32_X_NominalFactor", "Input Block", 10, 0x0185,
                          kPulseInputPolynomial, false, 0x0180},
        InputCategoryCase{"K-factor with meter factor", "m32_X_OutputFactor", "Input Block", 10, 0x0185,
                          kPulseInputGasVolume, false, 0x0180},
        InputCategoryCase{"unitless input", "m32_X_UnitlessInput", "Input Block", 10, 0x0185,
                          kPulseInputGasVolume, false, 0x0180 | 12},
        InputCategoryCase{"input factor, polynomial", "m32_X_InputFactor", "Input Block", 10, 0x0185,
                          kPulseInputPolynomial, false, 0x0180},
        InputCategoryCase{"plain pulse register", "m32_X_Value", "Input Block", 10, 0x0185, kPulseInputGasVolume,
                          false, 0x0180 | 1},
        InputCategoryCase{"default category of input 1", "m32_X", " Input Block ", 1, 0x0180, "", false,
                          0x0180 | 7},
        InputCategoryCase{"no input flag", "m32_X_NominalFactor", "Input Block", 10, 0x0105, kPulseInputGasVolume,
                          false, 0x0105},
        InputCategoryCase{"other class", "m32_X", "Flow Run Block", 1, 0x0185, "", false, 0x0185},
        InputCategoryCase{"input 0", "m32_X", "Input Block", 0, 0x0185, "", false, 0x0185},
        InputCategoryCase{"input 15", "m32_X", "Input Block", 15, 0x0185, "", false, 0x0185},
        InputCategoryCase{"input 255", "m32_X", "Input Block", 255, 0x0185, "", false, 0x0185}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Rate and units texts for a category number and a unit configuration: 8, 39 and 63 have no rate,
// 39 and 0 have no units text, and category 1 with 0x0C00 reads per day.
TEST(CategoryTexts, RateAndUnits) {
  EXPECT_EQ(categoryRateText(8, 0), "n/a");
  EXPECT_EQ(categoryRateText(1, 0x0C00), "per day");
  EXPECT_EQ(categoryRateText(39, 0x0C00), "n/a");
  EXPECT_EQ(categoryRateText(63, 0), "n/a");
  EXPECT_EQ(categoryUnitsText(39, 0), "");
  EXPECT_EQ(categoryUnitsText(0, 0), "");
  EXPECT_EQ(categoryUnitsText(22, 0x00A1), "lbm/ft\xC2\xB3");
  EXPECT_EQ(categoryUnitsText(22, 0x4CA1), "lbm/ft\xC2\xB3");  // no rate suffix
}

// The flags are only ever set: a later unrelated tag leaves both true, so they can collect over
// many tags. A TR pointer tag sets both flags, an SA one only the archive flag.
TEST(CheckHistoryTag, SetsButNeverClears) {
  bool archive = false;
  bool tr = false;
  checkHistoryTag("PMIh_TR01_Pointers", archive, tr);
  EXPECT_TRUE(archive);
  EXPECT_TRUE(tr);
  checkHistoryTag("m32_other", archive, tr);
  EXPECT_TRUE(archive);
  EXPECT_TRUE(tr);
  bool archive2 = false;
  bool tr2 = false;
  checkHistoryTag("PMIh_SA03_Pointers", archive2, tr2);
  EXPECT_TRUE(archive2);
  EXPECT_FALSE(tr2);
}

using DesignServicesTest = testing::DesignFixture;

// Keyed by starting address, so each test gives its groups distinct addresses; the optional keeps
// an unset flag apart from false.
std::map<std::int64_t, std::optional<bool>> overlapFlags(DesignDatabase& database) {
  std::map<std::int64_t, std::optional<bool>> flags;
  for (const GroupRow& g : database.groups()) flags[g.startingAddress] = g.isOverlapping;
  return flags;
}

// A group overlaps when its start is at or below the last address of the group before it. Six
// registers at 7000 take twelve addresses, 7000 to 7011, so 7010 overlaps; with five left they end
// at 7009 and 7010 no longer does.
TEST_F(DesignServicesTest, GroupsOverlapWhenTheyStartAtOrBelowTheEndBefore) {
  const auto first = addGroup(7000);
  addGroup(7010);
  for (int i = 0; i < 6; ++i) addRegister(first, i, 0x10101001u + i, "0x10101001", "t");  // ends at 7011
  updateOverlapFlags(database);
  EXPECT_EQ(overlapFlags(database), (std::map<std::int64_t, std::optional<bool>>{{7000, false}, {7010, true}}));

  // The flag does not stick: updateOverlapFlags clears it again once the registers that caused it
  // are gone.
  database.deleteRegister(database.registers(first).back().rowId);  // ends at 7009
  updateOverlapFlags(database);
  EXPECT_EQ(overlapFlags(database), (std::map<std::int64_t, std::optional<bool>>{{7000, false}, {7010, false}}));
}

// The largest end seen so far counts, not only the previous group's: 160 lies past the end 151 of
// the group at 150 but inside 100 to 199, so it overlaps too.
TEST_F(DesignServicesTest, OverlapLooksAtTheHighestEndOfAllEarlierGroups) {
  const auto wide = addGroup(100);
  for (int i = 0; i < 50; ++i) addRegister(wide, i, 1, "0x00000001", "t");  // 100..199
  const auto small = addGroup(150);
  addRegister(small, 0, 1, "0x00000001", "t");  // 150..151
  const auto inner = addGroup(160);
  addRegister(inner, 0, 1, "0x00000001", "t");
  updateOverlapFlags(database);
  EXPECT_EQ(overlapFlags(database),
            (std::map<std::int64_t, std::optional<bool>>{{100, false}, {150, true}, {160, true}}));
}

// Groups without registers cover no addresses, so those at 0, 10 and 21 are not flagged. The group
// at 20, given second argument 1, holds one register, and 21 stays unflagged, so that register
// ends at 20.
TEST_F(DesignServicesTest, EmptyGroupsAndAddressZeroFlagNothing) {
  addGroup(0);
  addGroup(10);
  const auto third = addGroup(20, 1);
  addRegister(third, 0, 1, "0x00000001", "t");
  addGroup(21);
  updateOverlapFlags(database);
  EXPECT_EQ(overlapFlags(database),
            (std::map<std::int64_t, std::optional<bool>>{{0, false}, {10, false}, {20, false}, {21, false}}));
}

// 4294967290 plus ten registers of two addresses each ends at 4294967309, past 2^32; the group at
// 4294967300 lies inside, so the ends must be kept in 64 bits.
TEST_F(DesignServicesTest, OverlapIsComputedBeyondThirtyTwoBits) {
  const auto high = addGroup(4294967290LL);
  for (int i = 0; i < 10; ++i) addRegister(high, i, 1, "0x00000001", "t");  // ends at 4294967309
  addGroup(4294967300LL);
  updateOverlapFlags(database);
  EXPECT_EQ(overlapFlags(database),
            (std::map<std::int64_t, std::optional<bool>>{{4294967290LL, false}, {4294967300LL, true}}));
}

TEST_F(DesignServicesTest, AddressesAtTheEndsOf64BitsStayThereInsteadOfWrappingRound) {
  // These sums clamp at INT64_MAX and INT64_MIN instead of wrapping: INT64_MAX - 1 plus four
  // addresses stays at INT64_MAX, and INT64_MIN with three addresses ends at INT64_MIN + 2.
  EXPECT_EQ(groupEndAddress(INT64_MAX, 1, 1), INT64_MAX);
  EXPECT_EQ(groupEndAddress(INT64_MAX - 1, 0, 2), INT64_MAX);  // four addresses from there
  EXPECT_EQ(groupEndAddress(INT64_MIN, 1, 3), INT64_MIN + 2);
  EXPECT_EQ(trueModbusAddress(1, 1, INT64_MAX), INT64_MAX);
  EXPECT_EQ(trueModbusAddress(INT32_MAX, 0, INT64_MAX - 5), INT64_MAX);
  EXPECT_EQ(trueModbusAddress(-1, 0, INT64_MIN + 1), INT64_MIN);

  // Ten 16-bit registers from three below the top reach past it: the group
  // at the top lies inside them.
  const auto high = addGroup(INT64_MAX - 3);
  // Twenty addresses from INT64_MAX - 3 would pass the top; the end clamps to INT64_MAX, which is
  // still at the next group's start, so that group overlaps.
  for (int i = 0; i < 10; ++i) addRegister(high, i, 1, "0x00000001", "t");
  addGroup(INT64_MAX);
  updateOverlapFlags(database);
  EXPECT_EQ(overlapFlags(database),
            (std::map<std::int64_t, std::optional<bool>>{{INT64_MAX - 3, false}, {INT64_MAX, true}}));
}

// A group whose address is no number sorts first (NULL) or last (text): it
// is passed over, neither overlapping the groups that have addresses nor
// overlapped by them.
TEST_F(DesignServicesTest, GroupsWithoutANumberForAnAddressTakeNoPartInTheOverlap) {
  const auto none = addGroup(0);
  const auto text = addGroup(0);
  const auto plain = addGroup(7000);
  // All three groups hold registers, so only their addresses can keep them out of the overlap.
  for (const auto group : {none, text, plain}) {
    for (int i = 0; i < 3; ++i) addRegister(group, i, 1, "0x00000001", "t");
  }
  connectionOf(database).exec("UPDATE Blocks SET StartingAddress = NULL WHERE BlockID = " + std::to_string(none));
  connectionOf(database).exec("UPDATE Blocks SET StartingAddress = 'abc' WHERE BlockID = " + std::to_string(text));
  updateOverlapFlags(database);
  for (const GroupRow& group : database.groups()) {
    EXPECT_EQ(group.isOverlapping, std::optional<bool>(false)) << group.blockId;
  }
}

// Renumbering gives ids 0, 1 and 2 in the order of the current modbus ids (2, 4, 9), not in the
// order of insertion, and leaves the register names alone.
TEST_F(DesignServicesTest, RenumberingFollowsTheCurrentOrder) {
  const auto group = addGroup(7000);
  const auto a = addRegister(group, 4, 1, "0x00000001", "a");
  const auto b = addRegister(group, 9, 1, "0x00000001", "b");
  const auto c = addRegister(group, 2, 1, "0x00000001", "c");
  renumberRegisters(database, group);
  EXPECT_EQ(registerRow(c).modbusId, 0);
  EXPECT_EQ(registerRow(a).modbusId, 1);
  EXPECT_EQ(registerRow(b).modbusId, 2);
  EXPECT_EQ(registerRow(a).registerName, "Name of a");
}

// The first register has a pointer tag but not the pseudo register id, and the group at 200 is
// empty; only the register with id 0xFFFFFFFF in the third group makes the search succeed, so the
// loop has to get past the empty group.
TEST_F(DesignServicesTest, HistoryRegistersAreFoundPastAnEmptyGroup) {
  const auto first = addGroup(100);
  addRegister(first, 0, 0xF0401000u, "0xF0401000", "PMIh_TR01_Pointers");  // not a pseudo register
  addGroup(200);
  const auto third = addGroup(300);
  EXPECT_FALSE(hasHistoryRegisters(database));
  addRegister(third, 0, 0xFFFFFFFFu, "0xFFFFFFFF", "PMIh_SA02_Pointers");
  EXPECT_TRUE(hasHistoryRegisters(database));
}

// Keeps its settings file in the fixture folder and deletes it before the base teardown runs.
class DefaultUnitsTest : public testing::DesignFixture {
 protected:
  void TearDown() override {
    std::filesystem::remove(iniFile());
    DesignFixture::TearDown();
  }
  std::filesystem::path iniFile() const { return folder() / "settings.ini"; }
};

// Units come from the [TavroK UNITS] entry keyed by category, here 3=2, and otherwise from
// DefaultUnitConfig at the category. The 39-character text register keeps its unit fields and
// attributes. The input register first gets its category through its class, 0x0180 becoming
// 0x0187, then takes the default units of category 7.
TEST_F(DefaultUnitsTest, UnitsFromSettingsOrDefaultsAndTextsLeftAlone) {
  std::ofstream(iniFile()) << "[TavroK UNITS]\n3=2\n";
  const SettingsFile settings(iniFile());
  const auto group = addGroup(7000);
  const auto volume = addRegister(group, 0, 0x10101001u, "0x10101001", "vol", 0x0003);
  const auto temperature = addRegister(group, 1, 0x10101002u, "0x10101002", "temp", 0x0008);
  const auto text = addRegister(group, 2, 0x10101003u, "0x10101003", "text", 0x0427);  // 39 characters
  const auto input = addRegister(group, 3, 0x10201004u, "0x10201004", "input", 0x0180);
  // Unit fields set beforehand on the text register show that applyDefaultUnits leaves it
  // untouched rather than overwriting it.
  connectionOf(database).exec("UPDATE Modbus SET UnitConfig = 5, UnitStr = 'kept' WHERE rowid = " +
                              std::to_string(text));

  // Maps register id to class name; only the input register is listed, with the class that gets an
  // input category.
  RegisterClasses classes{{0x10201004u, "Input Block"}};
  applyDefaultUnits(database, group, classes, settings, false);

  EXPECT_EQ(registerRow(volume).unitConfig, 2);
  EXPECT_EQ(registerRow(volume).unitStr, GetUnitsText(0x0003, 2));
  EXPECT_EQ(registerRow(temperature).unitConfig, DefaultUnitConfig[8]);
  EXPECT_EQ(registerRow(temperature).unitStr, GetUnitsText(0x0008, static_cast<std::uint16_t>(DefaultUnitConfig[8])));
  EXPECT_EQ(registerRow(text).unitConfig, 5);
  EXPECT_EQ(registerRow(text).unitStr, "kept");
  EXPECT_EQ(registerRow(text).attributes, 0x0427u);
  // Input 1 is the differential pressure input.
  EXPECT_EQ(registerRow(input).attributes, 0x0187u);
  EXPECT_EQ(registerRow(input).unitConfig, DefaultUnitConfig[7]);
}

}  // namespace
}  // namespace tolvane
