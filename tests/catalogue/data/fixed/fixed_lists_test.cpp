// Command, SlaveStructure, Override and NotLegalRelevantCollection lists of
// the built-in sets, read through the exported getters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/catalog_record.h"
#include "common/catalogue_entries.h"
#include "tests/catalogue/data/fixed/builtin_family.h"

namespace tavrox::testing {
namespace {

// Holds the list pointer and the count from the same family together, so that every search reads
// only the counted entries.
struct CommandList {
  const CommandEntry* first;
  std::uint32_t count;

  // First-match search bounded by the count, as the message decoder searches.
  std::optional<std::string> nameOf(std::uint16_t code) const {
    // The scan is bounded by count and never looks for an end entry. With duplicate codes, the
    // lowest index wins.
    for (std::uint32_t i = 0; i < count; ++i)
      if (first[i].code() == code) return std::string(first[i].name());
    // No match gives nullopt. This includes a count of 0, where first is never read.
    return std::nullopt;
  }
};

// The Command list getters and the Command size getters are passed to the same Family, so the
// pointer and the count come from one set.
CommandList commands(const Family& f) {
  return {f.list<CommandEntry>(GetFirmwareCommandList, GetTargetCommandList),
          f.size(GetFirmwareCommandListSize, GetTargetCommandListSize)};
}

// Every text field ends at its first NUL and is NUL to its end.
bool nulFilled(const char* field, std::size_t width) {
  // memchr looks for a NUL only within width bytes, and a field with none fails. For example, with
  // width 8, "NOP" followed by five NULs passes, but "NOP", NUL, "X" and three NULs fails because
  // a byte after the first NUL is not zero.
  const char* nul = static_cast<const char*>(std::memchr(field, 0, width));
  return nul != nullptr && std::all_of(nul, field + width, [](char c) { return c == 0; });
}

// Each TEST_P below runs once for every Family in kFamilies.
class SmallLists : public ::testing::TestWithParam<Family> {};

TEST_P(SmallLists, CommandListRunsFromAllCommandsToDummy) {
  const Family& f = GetParam();
  const CommandList list = commands(f);
  ASSERT_NE(list.first, nullptr);
  // The count is asserted first, so that the later read at count - 1 stays inside the list. The
  // target set has 276 entries and the firmware set has 259.
  ASSERT_EQ(list.count, f.isTargetSet() ? 276u : 259u);
  EXPECT_EQ(list.first[0].code(), 0);
  EXPECT_EQ(list.first[0].name(), "All Commands");
  EXPECT_EQ(list.first[1].code(), 0);
  EXPECT_EQ(list.first[1].name(), "NOP");
  EXPECT_EQ(list.first[list.count - 1].code(), 0xFFFF);
  EXPECT_EQ(list.first[list.count - 1].name(), "Dummy");
  // The loop starts at 2 because entries 0 and 1 both carry code 0. From entry 1 onward, codes
  // must rise strictly.
  for (std::uint32_t i = 2; i < list.count; ++i)
    EXPECT_GT(list.first[i].code(), list.first[i - 1].code()) << "entry " << i;
  // A search for code 0 stops at the first entry, never at "NOP".
  EXPECT_EQ(list.nameOf(0x0000), "All Commands");
  EXPECT_EQ(list.nameOf(0xFFFF), "Dummy");
}

TEST_P(SmallLists, CommandNamesKeepTheFirmwareSpelling) {
  const CommandList list = commands(GetParam());
  // The names are compared letter for letter as the set stores them.
  EXPECT_EQ(list.nameOf(0x0770), "Acknowedge Manager Alarms");
  EXPECT_EQ(list.nameOf(0x052A), "Archive Data Range Querry");
  EXPECT_EQ(list.nameOf(0x0534), "Manager Text Change Report Complete");
  for (std::uint32_t i = 0; i < list.count; ++i)
    EXPECT_TRUE(nulFilled(list.first[i].Name, sizeof list.first[i].Name)) << "entry " << i;
}

// This list is not sorted by code, so its order is checked by position.
TEST_P(SmallLists, SlaveStructureListKeepsItsOwnOrder) {
  const Family& f = GetParam();
  const auto* list = f.list<SlaveStructureEntry>(GetFirmwareSlaveStructureList, GetTargetSlaveStructureList);
  const std::uint32_t count = f.size(GetFirmwareSlaveStructureListSize, GetTargetSlaveStructureListSize);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(count, 29u);
  EXPECT_EQ(list[0].code(), 0xAE00);
  EXPECT_EQ(list[0].name(), "Data Request");
  // At entries 19, 20 and 21 the codes run 0xAF22, 0xAD22, 0xAF24, which breaks any ascending
  // order.
  EXPECT_EQ(list[19].code(), 0xAF22);
  EXPECT_EQ(list[20].code(), 0xAD22);
  EXPECT_EQ(list[20].name(), "A1 Config With PID");
  EXPECT_EQ(list[21].code(), 0xAF24);
  // The archive and real-time structures come after 0xAF28; 0xAB04 is found last.
  const auto found = std::find_if(list, list + count, [](const SlaveStructureEntry& e) { return e.code() == 0xAB04; });
  // find_if returns list + count when the code is absent, so this check fails whether 0xAB04 is
  // missing or simply not last.
  EXPECT_EQ(found, list + count - 1);
  EXPECT_EQ(found->name(), "Incremental Accumulation");
  EXPECT_EQ(found->structureClass(), "Slave_RTdata");
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::string_view cls = list[i].structureClass();
    // The checks are prefix checks, so a class text such as "Slave_RTdata" passes through
    // "Slave_RT".
    EXPECT_TRUE(cls.starts_with("Slave_MAINT") || cls.starts_with("Slave_RT") || cls.starts_with("Slave_CONFIG") ||
                cls.starts_with("Slave_ARCH"))
        << cls;
  }
}

TEST_P(SmallLists, OverrideListStandsInGroupIdOrder) {
  const Family& f = GetParam();
  const auto* list = f.list<OverrideEntry>(GetFirmwareOverrideList, GetTargetOverrideList);
  const std::uint32_t count = f.size(GetFirmwareOverrideListSize, GetTargetOverrideListSize);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(count, f.isTargetSet() ? 70u : 57u);
  // Strictly rising GroupIDs also rule out any GroupID appearing twice.
  for (std::uint32_t i = 1; i < count; ++i) EXPECT_LT(list[i - 1].groupId(), list[i].groupId()) << "entry " << i;
  // This is a linear first-match search by GroupID. Different ids may carry the same name, as
  // 0x2040910A and 0x2040B10A do.
  const auto nameOf = [&](std::uint32_t id) -> std::optional<std::string> {
    for (std::uint32_t i = 0; i < count; ++i)
      if (list[i].groupId() == id) return std::string(list[i].name());
    return std::nullopt;
  };
  EXPECT_EQ(nameOf(0x2040910A), "Grand Total");
  EXPECT_EQ(nameOf(0x2040B10A), "Grand Total");
  EXPECT_EQ(nameOf(0x2040910E), "Interval Total");
  EXPECT_EQ(nameOf(0x2079F103), "Interval Total");
  EXPECT_EQ(nameOf(0x20A01204), "Device Alarms High Or Low");
  EXPECT_EQ(nameOf(0x20A01209), "Device Alarms High Or Low");
  EXPECT_EQ(nameOf(0x20101306), "Previous Interval Digital Inputs");
  // The target set has 13 entries more than the firmware set, and the ids checked here exist only
  // in the target set.
  if (f.isTargetSet()) {
    EXPECT_EQ(nameOf(0x2080260A), "Linear Meter Factor Out Fact 1");
    EXPECT_EQ(nameOf(0x40D05815), "TCP 2 Data Stale 97 128");
    // Ordered by GroupID, the three-instance names interleave with the Linear Meter Factor ids.
    EXPECT_EQ(list[15].groupId(), 0x2040920Au);
    EXPECT_EQ(list[16].groupId(), 0x2040A10Au);
  } else {
    // In the firmware set the lookup finds nothing, so nameOf returns nullopt.
    EXPECT_EQ(nameOf(0x2040920A), std::nullopt);
    EXPECT_EQ(nameOf(0x40D04812), std::nullopt);
  }
}

// The catalogue loader renames a register by the first Override entry with
// its GroupID; every entry renames exactly one reference register and no
// configuration register, matched on GroupID rather than RegisterID.
TEST_P(SmallLists, OverrideEntriesRenameExactlyOneReferenceRegister) {
  const Family& f = GetParam();
  const auto* overrides = f.list<OverrideEntry>(GetFirmwareOverrideList, GetTargetOverrideList);
  const std::uint32_t overrideCount = f.size(GetFirmwareOverrideListSize, GetTargetOverrideListSize);
  const auto* refs = f.list<CatalogRecord>(GetFirmwareRefList, GetTargetRefList);
  const std::uint32_t refCount = f.size(GetFirmwareRefListSize, GetTargetRefListSize);
  const auto* configs = f.list<CatalogRecord>(GetFirmwareConfigList, GetTargetConfigList);
  const std::uint32_t configCount = f.size(GetFirmwareConfigListSize, GetTargetConfigListSize);
  ASSERT_NE(overrides, nullptr);
  ASSERT_NE(refs, nullptr);
  ASSERT_NE(configs, nullptr);
  // The vector collects the RegisterID of every record whose GroupID matches. Its size therefore
  // counts duplicate records, and an empty vector means no record matched.
  const auto matching = [](const CatalogRecord* list, std::uint32_t count, std::uint32_t groupId) {
    std::vector<std::uint32_t> registerIds;
    for (std::uint32_t i = 0; i < count; ++i)
      if (list[i].groupId() == groupId) registerIds.push_back(list[i].registerId());
    return registerIds;
  };
  for (std::uint32_t i = 0; i < overrideCount; ++i) {
    const std::uint32_t groupId = overrides[i].groupId();
    // Each override must match exactly one reference record and no configuration record.
    EXPECT_EQ(matching(refs, refCount, groupId).size(), 1u) << std::hex << groupId;
    EXPECT_TRUE(matching(configs, configCount, groupId).empty()) << std::hex << groupId;
  }
  // Worked example: group 0x2040910A resolves to the record with RegisterID 0x2040910B, so a
  // lookup by RegisterID would miss it.
  EXPECT_EQ(matching(refs, refCount, 0x2040910A), std::vector<std::uint32_t>{0x2040910B});
  EXPECT_EQ(matching(refs, refCount, 0x20A01209), std::vector<std::uint32_t>{0x20C0120B});
}

TEST_P(SmallLists, NotLegalRelevantCollectionNamesClassesAndCategories) {
  const Family& f = GetParam();
  // These getters are called directly with the version and target. A null target selects the
  // firmware getter, and the untyped list is read through notLegalRelevantIdAt.
  const void* first = f.target == nullptr ? GetFirmwareNotLegalRelevantCollection(f.version)
                                          : GetTargetNotLegalRelevantCollection(f.version, f.target);
  const std::uint32_t count = f.target == nullptr ? GetFirmwareNotLegalRelevantCollectionSize(f.version)
                                                  : GetTargetNotLegalRelevantCollectionSize(f.version, f.target);
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(count, 27u);
  std::set<std::uint32_t> ids;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t id = notLegalRelevantIdAt(first, i);
    // instanceOf and registerOf must both give 0 for every id in this list.
    EXPECT_EQ(instanceOf(id), 0) << std::hex << id;
    EXPECT_EQ(registerOf(id), 0) << std::hex << id;
    if (i > 0) {
      // Because the ids rise strictly, they are all distinct, and the set ends up holding all 27
      // of them.
      EXPECT_LT(notLegalRelevantIdAt(first, i - 1), id);
    }
    ids.insert(id);
  }
  EXPECT_EQ(notLegalRelevantIdAt(first, 0), 0x10100100u);
  EXPECT_EQ(notLegalRelevantIdAt(first, count - 1), 0x80100200u);
  // A whole class and categories of the same class stand side by side.
  for (std::uint32_t id : {0x20400000u, 0x20400200u, 0x20500000u, 0x20500100u, 0x20800000u, 0x20800100u,
                           0x20800200u, 0x20800600u})
    EXPECT_EQ(ids.count(id), 1u) << std::hex << id;
}

// The test instances are named through familyName.
INSTANTIATE_TEST_SUITE_P(BuiltinSets, SmallLists, ::testing::ValuesIn(kFamilies), familyName);

// One code, two names: the sets differ in exactly these commands.
struct CommandDifference {
  std::uint16_t code;
  // Each entry pairs one command code with its name in the target set and its name in the firmware
  // set.
  const char* targetName;    // null: no such code in the target set
  const char* firmwareName;  // null: no such code in the firmware set
};

class CommandSetDifferences : public ::testing::TestWithParam<CommandDifference> {};

TEST_P(CommandSetDifferences, EachSetCarriesItsOwnName) {
  const CommandDifference& d = GetParam();
  // A null name becomes nullopt, so the check expects nameOf to find no entry for that code in
  // that set.
  const auto expected = [](const char* name) { return name ? std::optional<std::string>(name) : std::nullopt; };
  // Index 2 is checked against targetName and index 0 against firmwareName, so these cases depend
  // on kFamilies keeping the two sets at those positions.
  EXPECT_EQ(commands(kFamilies[2]).nameOf(d.code), expected(d.targetName));
  EXPECT_EQ(commands(kFamilies[0]).nameOf(d.code), expected(d.firmwareName));
}

// The cases cover a code present in both sets with different names (0x0704), codes present only in
// the target set (0x0706, 0x0768), a code present only in the firmware set (0x0118), and a code
// with the same name in both sets (0x0120).
INSTANTIATE_TEST_SUITE_P(BuiltinSets, CommandSetDifferences,
                         ::testing::Values(CommandDifference{0x0704, "Set Pulse Input Level", "Leuart Error Report"},
                                           CommandDifference{0x0706, "Leuart Error Report", nullptr},
                                           CommandDifference{0x0282, "ADC 1 Results", "PADC Service Calibration"},
                                           CommandDifference{0x0118, nullptr, "Update Global Security"},
                                           CommandDifference{0x0768, "Disable Kiosk WDT", nullptr},
                                           CommandDifference{0x0120, "Gen Web User Codes", "Gen Web User Codes"}));

}  // namespace
}  // namespace tavrox::testing
