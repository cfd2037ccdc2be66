/*
 * Checks the texts shown for a register: its data type and unit category taken from the attribute
 * word, its address, access and name fields, and the composed register name with its
 * sixty-character cut. Each table row gives attributes or name parts and the text expected from
 * them. Only the last test reads a settings file; the others pass no settings.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "app/model/design/register_fields.h"
#include "app/model/settings/settings_file.h"
#include "tests/support/temp_folder.h"

namespace tolvane {
namespace {

struct TextCase {
  std::uint32_t attributes;
  const char* text;
};

class DataTypeTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(DataTypeTextTest, ByKindAndCategory) { EXPECT_EQ(dataTypeText(GetParam().attributes), GetParam().text); }

// The high byte picks the kind: 0x01 gives Float, 0x02 and 0x03 fixed texts, 0x04 a string whose
// length is the low byte (0x10 gives 16), and 0x05 and 0x07 fall back to INT32. Low values 0x13
// and 0x14 read as Float even without 0x0100 and with 0x8000 set, but not inside a string.
INSTANTIATE_TEST_SUITE_P(Attributes, DataTypeTextTest,
                         ::testing::Values(TextCase{0x0003, "INT32"}, TextCase{0x0103, "Float"},
                                           TextCase{0x0200, "Register Tag"}, TextCase{0x0300, "Units"},
                                           TextCase{0x0400, "String[4]"}, TextCase{0x0410, "String[16]"},
                                           TextCase{0x0500, "INT32"}, TextCase{0x0700, "INT32"},
                                           // date and time values are floating point
                                           TextCase{0x0013, "Float"}, TextCase{0x0014, "Float"},
                                           TextCase{0x8013, "Float"},
                                           // ... but a text of 19 or 20 characters stays a text
                                           TextCase{0x0413, "String[19]"}, TextCase{0x0414, "String[20]"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

class CategoryTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(CategoryTextTest, CodeOfTheUnitCategory) { EXPECT_EQ(categoryText(GetParam().attributes), GetParam().text); }

// Known categories are named, 0x0126 as DENSR despite its 0x0100 bit; 0x27 and 0x3F have no name,
// and string attributes give NONE whatever their low byte.
INSTANTIATE_TEST_SUITE_P(Attributes, CategoryTextTest,
                         ::testing::Values(TextCase{0x0000, "NONE"}, TextCase{0x0001, "UGVOL"},
                                           TextCase{0x0126, "DENSR"}, TextCase{0x0027, "- UNKNOWN -"},
                                           TextCase{0x003F, "- UNKNOWN -"}, TextCase{0x0401, "NONE"},
                                           TextCase{0x0410, "NONE"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Only the pair of id 0xFFFFFFFF and a pointer tag reads as INT16; either half alone leaves the
// Float of attributes 0x0103.
TEST(RegisterDisplayFields, ArchivePseudoRegistersReadAsInt16) {
  GroupRow group;
  group.startingAddress = 7000;
  group.dataType = 0;
  RegisterRow row;
  row.attributes = 0x0103;
  row.tagIdStr = "PMIh_TR01_Pointers";
  row.registerId = 0xFFFFFFFFu;
  EXPECT_EQ(registerDisplayFields(row, group).dataTypeStr, "INT16");
  row.registerId = 0xF0401000u;
  EXPECT_EQ(registerDisplayFields(row, group).dataTypeStr, "Float");
  row.registerId = 0xFFFFFFFFu;
  row.tagIdStr = "PMIh_CommandRegister";
  EXPECT_EQ(registerDisplayFields(row, group).dataTypeStr, "Float");
}

// With data type 0 each register takes two addresses, so id 3 at 7000 is 7006, while data type 1
// gives 7003. An rw of 0 reads RO and 1 reads R/W, and a non-empty interface name replaces the
// manual name.
TEST(RegisterDisplayFields, AddressAccessAndName) {
  GroupRow group;
  group.startingAddress = 7000;
  RegisterRow row;
  row.modbusId = 3;
  row.rw = 0;
  row.registerName = "Manual name";
  row.fwRegisterName = "";
  group.dataType = 0;
  auto fields = registerDisplayFields(row, group);
  EXPECT_EQ(fields.trueModbusId, 7006);
  EXPECT_EQ(fields.rwStr, "RO");
  EXPECT_EQ(fields.realRegisterName, "Manual name");  // an empty interface name is no name
  group.dataType = 1;
  row.rw = 1;
  row.fwRegisterName = "IFACE";
  fields = registerDisplayFields(row, group);
  EXPECT_EQ(fields.trueModbusId, 7003);
  EXPECT_EQ(fields.rwStr, "R/W");
  EXPECT_EQ(fields.realRegisterName, "IFACE");
}

struct NameCase {
  std::uint32_t attributes;
  const char* className;
  const char* map;
  std::int32_t instance;
  const char* registerText;
  const char* expected;
};

class ComposeRegisterNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ComposeRegisterNameTest, WithoutInputNameSettings) {
  const NameCase& c = GetParam();
  EXPECT_EQ(composeRegisterName(c.attributes, c.className, c.map, c.instance, c.registerText, nullptr), c.expected);
}

// Prefixes come from class and instance: Flow Run gives FR with a shortened map word, Input Block
// the name from its input table, Control Block 2 gives AO1 PID and 7 gives C7, and Manager Class
// at instance 0 gives System alone with no map word.
INSTANTIATE_TEST_SUITE_P(
    Examples, ComposeRegisterNameTest,
    ::testing::Values(
        NameCase{0, "Flow Run Block", "Config Fluid Info", 1, "Base Temperature", "FR1: CFluid: Base Temperature"},
        NameCase{0, "Flow Run Block", "Holding Accum", 2, "Flow Direction", "FR2: HAccum: Flow Direction"},
        NameCase{0, "Gas Stream Block", "Config Mixture", 1, "Methane", "GS1: Config Mixture: Methane"},
        NameCase{0, "Input Block", "Config", 1, "Mode", "Diff Press: Config: Mode"},
        NameCase{0, "Control Block", "Config", 2, "Mode", "AO1 PID: Config: Mode"},
        NameCase{0, "Control Block", "Config", 7, "Mode", "C7: Config: Mode"},
        NameCase{0, "Calculator Block", "Config", 3, "User Units", "Calculator 3: Config: User Units"},
        NameCase{0, "lm Hmi Fields", "Holding", 1, "R 1", "Logic HMI User Fields: Holding: R 1"},
        NameCase{0, "Manager Class", "System Info", 0, "Firmware Version", "System: Firmware Version"},
        // a Flow Run category that is just "Config" keeps its word
        NameCase{0, "Flow Run Block", "Config", 1, "Mode", "FR1: Config: Mode"},
        NameCase{0, "Gas Stream Block", "Information", 0, "X", "rmation: X"},
        // texts show the class instead of the category
        NameCase{0x0410, "Flow Run Block", "Config Fluid", 1, "Name", "FR1: Flow Run: Name"},
        // inputs past the input table are named by number
        NameCase{0, "Input Block", "Config", 15, "Mode", "Input 15: Config: Mode"},
        NameCase{0, "lm Hmi Fields", "Holding", 3, "R 1", "lHF3: Holding: R 1"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// The 51 letters after System: make 59 characters and the first é makes 60, so the second é is
// dropped whole. cutToCodePoints counts characters, not bytes, so a cut to 1 keeps one whole
// three-byte character.
TEST(ComposeRegisterName, CutsAtSixtyCharactersNeverInsideACharacter) {
  // 59 ASCII characters of prefix, then multibyte characters.
  const std::string registerText = std::string(51, 'a') + "\xC3\xA9\xC3\xA9";  // "System: " is 8 characters
  const std::string name = composeRegisterName(0, "X", "System", 0, registerText, nullptr);
  EXPECT_EQ(name, "System: " + std::string(51, 'a') + "\xC3\xA9");
  EXPECT_EQ(cutToCodePoints("\xE2\x82\xAC\xE2\x82\xAC", 1), "\xE2\x82\xAC");
  EXPECT_EQ(cutToCodePoints("ab", 60), "ab");
}

// Input 2 takes its name from [TavroA INPUT NAME]; input 3 is missing there and keeps its table
// name RTD1.
TEST(ComposeRegisterName, InputNameComesFromTheSettings) {
  const testing::TempFolder folder;
  const auto file = folder / "Tolvane.INI";
  {
    std::ofstream out(file);
    out << "[TavroA INPUT NAME]\n2=Line Pressure\n";
  }
  const SettingsFile settings(file);
  EXPECT_EQ(composeRegisterName(0, "Input Block", "Config", 2, "Mode", &settings), "Line Pressure: Config: Mode");
  EXPECT_EQ(composeRegisterName(0, "Input Block", "Config", 3, "Mode", &settings), "RTD1: Config: Mode");
}

}  // namespace
}  // namespace tolvane
