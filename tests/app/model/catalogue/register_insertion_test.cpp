/*
 * Tests how picked catalogue rows become register rows of a design group. Plain registers take
 * names, flags, data type, read/write and units from the catalogue and settings, and arrays expand
 * into one row per element. Pseudo registers from the program's own tables are given a substitute
 * id, or are left out depending on the group's data type. The plan numbers rows in picking order.
 * InsertionTest loads a CatalogueTable from the fake library with one extra Ref register and pairs
 * it with a settings file in a temporary folder. rules() bundles block 7, the group data type,
 * both sources and the older-firmware flag.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/model/catalogue/catalogue_table.h"
#include "app/model/catalogue/register_insertion.h"
#include "app/model/catalogue/retarget.h"
#include "app/model/design/register_fields.h"
#include "app/model/settings/settings_file.h"
#include "tests/app/model/catalogue/fake_catalogue.h"
#include "tests/support/temp_folder.h"

namespace tolvane {
namespace {

using testing::FakeCatalogueLibrary;
using testing::makeList;
using testing::RecordSpec;

// Shared by the Ref register below and the archive counter that CounterFoundByTag resolves through
// it.
constexpr const char* kLinkedCounterTag = "m32_AM_FlowArchive_1_Status_RecordIndex_Daily_EnronCounter";

// A catalogue of the program's own command and archive tables, plus one
// Ref register that carries the tag of a flow archive counter.
class InsertionTest : public ::testing::Test {
 protected:
  InsertionTest() {
    library.lists[CatalogueListKind::Ref] =
        makeList({RecordSpec{.registerId = 0x30201105, .tag = kLinkedCounterTag, .manager = "Archive Manager",
                             .className = "Flow Archive", .instance = 1, .map = "Status", .name = "Daily Counter",
                             .attributes = 0x0000, .modbusFlags = 0x80000002}});
    // Must follow the list assignment above, since load reads the library's lists at this point.
    catalogue = CatalogueTable::load(library, "3.538", "TavroCG2");
  }

  InsertionRules rules(std::int32_t groupDataType = 0) const {
    return InsertionRules{7, groupDataType, catalogue, settings, catalogue.isOlderFirmware()};
  }
  // On a miss the failure message names the id in hex.
  const CatalogueRow& catalogueRow(std::uint32_t registerId) const {
    const CatalogueRow* row = catalogue.findByRegisterId(registerId);
    EXPECT_NE(row, nullptr) << std::hex << registerId;
    return *row;
  }

  FakeCatalogueLibrary library;
  CatalogueTable catalogue;
  testing::TempFolder folder;
  // Declared after folder, so the folder exists when the settings file is placed in it.
  SettingsFile settings{folder / "Tolvane.INI"};
};

// A catalogue register row made by hand: only the fields adding reads.
struct Picked {
  std::uint32_t registerId = 0x10101101;
  std::string tag = "m32_Tag";
  std::string className = "Flow Run Block";
  std::int32_t instance = 1;
  std::string map = "Config Fluid Info";
  std::string name = "Base Temperature";
  std::uint32_t attributes = 0x108;  // float, temperature
  std::uint32_t modbusFlags = 0x40000002;

  // groupName and registerName both take name; the expected names show the stored name is built,
  // not copied.
  CatalogueRow row() const {
    CatalogueRow r;
    r.registerId = registerId;
    r.tagId = tag;
    r.groupName = name;
    r.className = className;
    r.instance = instance;
    r.map = map;
    r.registerName = name;
    r.attributes = attributes;
    r.modbusFlags = modbusFlags;
    return r;
  }
};

struct Expected {
  std::uint32_t registerId;
  std::string registerStr;
  std::string registerName;
  std::uint32_t attributes;
  std::uint32_t modbusFlags;
  std::int32_t dataType;
  std::int32_t rw;
  std::int32_t unitConfig;
  std::string unitStr;
};

// Checks the fields every produced row shares: block 7 from rules(), size 1 and no firmware name.
void expectRow(const RegisterRow& row, const Expected& e) {
  EXPECT_EQ(row.blockId, 7);
  EXPECT_EQ(row.registerId, e.registerId);
  EXPECT_EQ(row.registerStr, e.registerStr);
  EXPECT_EQ(row.registerName, e.registerName);
  EXPECT_FALSE(row.fwRegisterName.has_value());
  EXPECT_EQ(row.attributes, e.attributes);
  EXPECT_EQ(row.modbusFlags, e.modbusFlags);
  EXPECT_EQ(row.dataType, e.dataType);
  EXPECT_EQ(row.rw, e.rw);
  EXPECT_EQ(row.size, 1);
  EXPECT_EQ(row.unitConfig, e.unitConfig);
  EXPECT_EQ(row.unitStr, e.unitStr);
}

struct PlainCase {
  const char* name;
  Picked picked;
  Expected expected;
};

class PlainRegisters : public InsertionTest, public ::testing::WithParamInterface<PlainCase> {};

// A single-row register always carries modbusId 0 here; numbering starts anew per call.
TEST_P(PlainRegisters, BecomeOneRowWithTheValuesOfTheCatalogue) {
  const std::vector<RegisterRow> rows = rowsForRegister(GetParam().picked.row(), rules());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].tagIdStr, GetParam().picked.tag);
  EXPECT_EQ(rows[0].modbusId, 0);
  expectRow(rows[0], GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlainRegisters,
    ::testing::Values(
        PlainCase{"FloatTemperature", Picked{},
                  {0x10101101, "0x10101101", "FR1: CFluid: Base Temperature", 0x108, 0x40000002, 1, 1, 0x2001, "°C"}},
        // Bit 31 of the flags: read only.
        PlainCase{"ReadOnly", Picked{.attributes = 0x001, .modbusFlags = 0x80000002},
                  {0x10101101, "0x10101101", "FR1: CFluid: Base Temperature", 0x001, 0x80000002, 0, 0, 0x4C00, "m³"}},
        // Date and time registers are presented as floating point.
        PlainCase{"RealDateIsFloat", Picked{.map = "Info", .name = "Date", .attributes = 0x013},
                  {0x10101101, "0x10101101", "FR1: Flow Run: Date", 0x013, 0x40000002, 1, 1, 0, "MMDDYY"}},
        PlainCase{"RealTimeIsFloat", Picked{.map = "Info", .name = "Time", .attributes = 0x014},
                  {0x10101101, "0x10101101", "FR1: Flow Run: Time", 0x014, 0x40000002, 1, 1, 0, "HHMMSS"}},
        // No default-units entry beyond category 38: no units at all.
        PlainCase{"CategoryBeyondTheTable", Picked{.attributes = 0x03F},
                  {0x10101101, "0x10101101", "FR1: CFluid: Base Temperature", 0x03F, 0x40000002, 0, 1, 0, ""}},
        // An input register takes its input's category ([TavroA INPUT
        // CATEGORY] 5 is not set: analog inputs have no units).
        PlainCase{"InputCategoryApplied",
                  Picked{.registerId = 0x20405101, .className = "Input Block", .instance = 5, .map = "Config",
                         .name = "Value", .attributes = 0x188},
                  {0x20405101, "0x20405101", "Analog 1: Config: Value", 0x180, 0x40000002, 1, 1, 0x4000, ""}},
        // A text of one word (bits 2-5 are 0) is one row, flags one up.
        PlainCase{"OneWordText", Picked{.map = "Config", .name = "Tag", .attributes = 0x400},
                  {0x10101101, "0x10101101", "FR1: Flow Run: Tag", 0x400, 0x40100002, 4, 1, 0x4000, ""}}),
    [](const auto& info) { return std::string(info.param.name); });

// Attributes 0x420 have 8 in bits 2-5 and yield eight rows. Element i gets id 0x10101140 + i and
// modbusId i, and all keep the base id as text: i = 0 is 0x10101140 "[1 of 8]", i = 7 is
// 0x10101147 "[8 of 8]". The stored attributes drop those bits, 0x420 becoming 0x400.
TEST_F(InsertionTest, AnArrayBecomesOneRowPerElement) {
  Picked text{.registerId = 0x10101140, .map = "Config", .name = "Meter Tag", .attributes = 0x420};
  const std::vector<RegisterRow> rows = rowsForRegister(text.row(), rules());
  ASSERT_EQ(rows.size(), 8u);
  for (std::uint32_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].modbusId, static_cast<std::int32_t>(i));
    expectRow(rows[i], {0x10101140 + i, "0x10101140", "FR1: Flow Run: Meter Tag [" + std::to_string(i + 1) + " of 8]",
                        0x400, 0x40100002, 4, 1, 0x4000, ""});
  }
}

// The index is zero-based: 2 shows as "3 of 8". The 60-character name plus the 11-character " [10
// of 12]" is cut to 49 x's so the whole stays at 60, which cutToCodePoints then leaves as it is.
// With degrees, 51 characters plus 9 of suffix fit exactly; a third ° makes 61, so that whole °
// goes.
TEST_F(InsertionTest, AnArrayNameKeepsItsSuffixWithinTheStoredLength) {
  EXPECT_EQ(arrayElementName("Short", 2, 8), "Short [3 of 8]");
  const std::string long60(60, 'x');
  const std::string name = arrayElementName(long60, 9, 12);
  EXPECT_EQ(name, std::string(60 - 11, 'x') + " [10 of 12]");
  EXPECT_EQ(cutToCodePoints(name, kRegisterNameMaxChars), name);
  // Characters are counted, not bytes, and never cut in two.
  const std::string degrees = std::string(49, 'x') + "°°";
  EXPECT_EQ(arrayElementName(degrees, 0, 2), degrees + " [1 of 2]");
  EXPECT_EQ(arrayElementName(degrees + "°", 0, 2), degrees + " [1 of 2]");
}

TEST_F(InsertionTest, UnitsComeFromTheSettingsOfTheCategory) {
  // 0x10002 keeps 2 in its low 16 bits, so unitConfig is 2.
  settings.writeInteger("TavroK UNITS", "8", 0x10002);  // only the low 16 bits count
  const std::vector<RegisterRow> rows = rowsForRegister(Picked{}.row(), rules());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].unitConfig, 2);
  EXPECT_EQ(rows[0].unitStr, "°F");
}

struct PseudoCase {
  const char* name;
  std::uint32_t catalogueId;  // a row of the program's own tables
  std::int32_t groupDataType;
  bool added;
  std::uint32_t storedId;
};

class PseudoRegisters : public InsertionTest, public ::testing::WithParamInterface<PseudoCase> {};

// When kept, the text id always follows the stored id, whatever the catalogue row's own id was.
TEST_P(PseudoRegisters, CarryNoIdOfTheirOwn) {
  const PseudoCase& c = GetParam();
  const std::vector<RegisterRow> rows = rowsForRegister(catalogueRow(c.catalogueId), rules(c.groupDataType));
  if (!c.added) {
    EXPECT_TRUE(rows.empty());
    return;
  }
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].registerId, c.storedId);
  EXPECT_EQ(rows[0].registerStr, formatRegisterStr(c.storedId));
}

// Group type 1 drops the event and slave requests but keeps the command and counters. Type 0 keeps
// the event request.
INSTANTIATE_TEST_SUITE_P(
    Cases, PseudoRegisters,
    ::testing::Values(
        PseudoCase{"CommandRegister", 0xE0101000, 1, true, 0xFFFFFFFF},
        PseudoCase{"EventRequestIn16Bit", 0xF0101000, 0, true, 0xFFFFFFFF},
        PseudoCase{"EventRequestLeftOutOf32Bit", 0xF0101000, 1, false, 0},
        PseudoCase{"SlaveRequestLeftOutOf32Bit", 0xF0314000, 1, false, 0},
        PseudoCase{"EventCounterIn32Bit", 0xF0101100, 1, true, 0xFFFFFFFF},
        PseudoCase{"EventCounterIn16Bit", 0xF0101100, 0, true, 0xFFFFFFFF},
        // A counter without a group field takes the id of the first row
        // with its tag: here a Ref register ahead of the archive table.
        PseudoCase{"CounterFoundByTag", 0xF0201100, 1, true, 0x30201105},
        // The same counter of the second flow archive has no other row.
        PseudoCase{"CounterFindsItself", 0xF0202100, 1, true, 0xF0202100}),
    [](const auto& info) { return std::string(info.param.name); });

// The tag lookup finds no row, not even this one, since the hand-made row is not in the catalogue.
TEST_F(InsertionTest, APseudoRegisterWhoseTagIsMissingGetsTheInvalidMark) {
  const Picked missing{.registerId = 0xF0201101, .tag = "m32_NoSuchCounter", .modbusFlags = 0x80000002};
  const std::vector<RegisterRow> rows = rowsForRegister(missing.row(), rules());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].registerId, 0xEEEEEEEEu);
  EXPECT_EQ(rows[0].registerStr, "0xEEEEEEEE");
}

// The two-word text splits into two elements and the request is dropped in a type 1 group.
// modbusId then runs 0, 1, 2 across the whole plan rather than restarting per register.
TEST_F(InsertionTest, ThePlanNumbersEveryRowInThePickingOrder) {
  const Picked plain{};
  const Picked twoWords{.registerId = 0x10101140, .map = "Config", .name = "Tag", .attributes = 0x408};
  const CatalogueRow temperature = plain.row();
  const CatalogueRow text = twoWords.row();
  const CatalogueRow& request = catalogueRow(0xF0101000);
  const std::vector<const CatalogueRow*> picked = {&text, &request, &temperature};
  const std::vector<RegisterRow> plan = insertionPlan(picked, rules(1));
  ASSERT_EQ(plan.size(), 3u);  // two elements, the request left out, one plain
  std::vector<std::string> names;
  for (std::size_t i = 0; i < plan.size(); ++i) {
    EXPECT_EQ(plan[i].modbusId, static_cast<std::int32_t>(i));
    names.push_back(plan[i].registerName);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"FR1: Flow Run: Tag [1 of 2]", "FR1: Flow Run: Tag [2 of 2]",
                                             "FR1: CFluid: Base Temperature"}));
}

}  // namespace
}  // namespace tolvane
