/*
 * Checks how CatalogueTable turns the lists of a FakeCatalogueLibrary into register rows and
 * generated group rows for the 3.538 TavroCG2 target. Each test fills the fake's lists or
 * overrides before loading, then inspects rows found by tag or register id. The tests cover
 * parents, flags and labels, the group hierarchy of manager, class, instance and category, the
 * records each access level admits, and how recIds run. The last suite checks which library keys
 * fetchCatalogueLists asks for, while groupsOf and hasGroup flatten group rows into comparable id,
 * parent and label triples.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/model/catalogue/catalogue_table.h"
#include "app/model/catalogue/register_classes.h"
#include "app/model/catalogue/static_registers.h"
#include "fake_catalogue.h"

namespace tolvane {
namespace {

using testing::FakeCatalogueLibrary;
using testing::makeList;
using testing::makeOverrides;
using testing::RecordSpec;

// The defaulted == lets std::find match a whole group row at once.
struct GroupRowText {
  std::uint32_t id;
  std::uint32_t parent;
  std::string label;
  friend bool operator==(const GroupRowText&, const GroupRowText&) = default;
};

// Returns the group rows in the order the table keeps them, with their labels copied into strings.
std::vector<GroupRowText> groupsOf(const CatalogueTable& table) {
  std::vector<GroupRowText> rows;
  for (const CatalogueRow& row : table.groupRows()) {
    rows.push_back({row.registerId, row.parentId, std::string(row.groupName)});
  }
  return rows;
}

bool hasGroup(const CatalogueTable& table, const GroupRowText& wanted) {
  const auto rows = groupsOf(table);
  return std::find(rows.begin(), rows.end(), wanted) != rows.end();
}

class CatalogueTableTest : public ::testing::Test {
 protected:
  // Every test loads the same target; access defaults to 0, the level that admits the fewest
  // records in AdmissionTest.
  CatalogueTable loadTarget(int access = 0) { return CatalogueTable::load(library, "3.538", "TavroCG2", access); }

  // Left untouched, the fake yields a table of the static registers alone (see
  // StaticTablesAreInEveryCatalogue); tests fill its lists or overrides before calling loadTarget.
  FakeCatalogueLibrary library;
};

TEST_F(CatalogueTableTest, CommandRegisterHangsBelowManagerClassAndCategory) {
  const CatalogueTable table = loadTarget();
  const CatalogueRow* row = table.findByTagId("PMIh_CommandRegister");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->registerId, 0xE0101000u);
  // The chain runs from the register to category 0xE0161100, class 0xE0161000, manager 0xE0000000
  // and the root. The group rows checked below are those three links.
  EXPECT_EQ(row->parentId, 0xE0161100u);
  EXPECT_EQ(row->modbusFlags, 0x200002u);
  EXPECT_EQ(row->groupName, "Command Register");
  EXPECT_EQ(row->registerName, "Command Register");
  EXPECT_EQ(row->manager, "Command Manager");
  EXPECT_EQ(row->className, "Commands");
  EXPECT_EQ(row->map, "Command Register");
  EXPECT_TRUE(hasGroup(table, {0xE0000000u, kCatalogueRootId, "Command Manager"}));
  EXPECT_TRUE(hasGroup(table, {0xE0161000u, 0xE0000000u, "Commands"}));
  EXPECT_TRUE(hasGroup(table, {0xE0161100u, 0xE0161000u, "Command Register"}));
}

TEST_F(CatalogueTableTest, SlaveArchiveRequestCarriesItsGroupIdInTheFlags) {
  const CatalogueTable table = loadTarget();
  const CatalogueRow* row = table.findByTagId("PMIh_SA20_Pointers");
  ASSERT_NE(row, nullptr);
  // The parent is the access group, which sits below instance group 20, which in turn sits below
  // the Slave Archive class group.
  EXPECT_EQ(row->registerId, 0xF0314000u);
  EXPECT_EQ(row->parentId, 0xF0374100u);
  EXPECT_EQ(row->modbusFlags, 0x9F100002u);
  EXPECT_TRUE(hasGroup(table, {0xF0300000u, 0xF0000000u, "Slave Archive"}));
  EXPECT_TRUE(hasGroup(table, {0xF0374000u, 0xF0300000u, "20"}));
  EXPECT_TRUE(hasGroup(table, {0xF0374100u, 0xF0374000u, "Access (16-bit Map Only)"}));
}

TEST_F(CatalogueTableTest, StaticTablesAreInEveryCatalogue) {
  const CatalogueTable table = loadTarget();
  // With no list filled, the register rows are exactly the command registers followed by the Enron
  // archive registers. The command rows point at the static records themselves, which is why they
  // are compared by address.
  ASSERT_EQ(table.registerRows().size(), kCommandRegisterCount + kEnronArchiveRegisterCount);
  for (std::size_t i = 0; i < kCommandRegisterCount; ++i) {
    EXPECT_EQ(table.registerRows()[i].record, &commandRegisters()[i]);
  }
  EXPECT_EQ(table.registerRows().back().tagId, "m32_AM_SlaveArchive_20_Status_RecordIndex_Interval_EnronCounter");
}

TEST_F(CatalogueTableTest, RegisterRowsComeFirstThenGroupRowsByAscendingId) {
  // The records are given in descending id order, so the sorting of the group rows is really
  // exercised.
  library.lists[CatalogueListKind::Config] = makeList({
      {.registerId = 0x30101001, .tag = "c1", .manager = "Zeta", .className = "K", .instance = 1},
      {.registerId = 0x10101001, .tag = "c2", .manager = "Alpha", .className = "K", .instance = 0},
  });
  const CatalogueTable table = loadTarget();
  const auto rows = table.rows();
  const auto firstGroup = std::find_if(rows.begin(), rows.end(), [](const CatalogueRow& r) { return r.isGroup(); });
  EXPECT_TRUE(std::all_of(firstGroup, rows.end(), [](const CatalogueRow& r) { return r.isGroup(); }));
  const auto groups = groupsOf(table);
  EXPECT_TRUE(std::is_sorted(groups.begin(), groups.end(),
                             [](const GroupRowText& a, const GroupRowText& b) { return a.id < b.id; }));
  // Group rows continue the running number after the last register record.
  EXPECT_EQ(table.groupRows().front().recId, table.registerRecIdEnd());
  // Together with the first group recId equalling registerRecIdEnd, this makes the group recIds
  // one unbroken run.
  EXPECT_EQ(table.groupRows().back().recId,
            table.registerRecIdEnd() + static_cast<std::int32_t>(table.groupRows().size()) - 1);
}

// what names the case and record describes the single probe record. access is the level passed to
// load, and admitted is the expected outcome.
struct AdmissionCase {
  const char* what;
  RecordSpec record;
  int access;
  bool admitted;
};

class AdmissionTest : public CatalogueTableTest, public ::testing::WithParamInterface<AdmissionCase> {};

TEST_P(AdmissionTest, DecidesWhetherARecordIsOffered) {
  RecordSpec spec = GetParam().record;
  // The tag is overwritten so that each case is looked up by the same name.
  spec.tag = "probe";
  library.lists[CatalogueListKind::Ref] = makeList({spec});
  const CatalogueTable table = loadTarget(GetParam().access);
  EXPECT_EQ(table.findByTagId("probe") != nullptr, GetParam().admitted) << GetParam().what;
}

// At level 0, flags 0 and 1 are dropped and anything above 1 is kept, even bit 31 alone. The name
// Index is dropped even with blanks around it, but not when a number follows, and kinds 0x200 and
// 0x300 are dropped while 0x400 is kept. Level 1 also admits Conversion Manager records whatever
// their flags. Level 2 admits everything except the Index name and the 0x200 kind.
INSTANTIATE_TEST_SUITE_P(
    Records, AdmissionTest,
    ::testing::Values(
        AdmissionCase{"flags 0", {.registerId = 0x10101001, .modbusFlags = 0}, 0, false},
        AdmissionCase{"flags 1", {.registerId = 0x10101001, .modbusFlags = 1}, 0, false},
        AdmissionCase{"flags 2", {.registerId = 0x10101001, .modbusFlags = 2}, 0, true},
        AdmissionCase{"read-only flags", {.registerId = 0x10101001, .modbusFlags = 0x80000002u}, 0, true},
        AdmissionCase{"bit 31 alone", {.registerId = 0x10101001, .modbusFlags = 0x80000000u}, 0, true},
        AdmissionCase{"Index with blanks", {.registerId = 0x10101001, .name = " Index "}, 0, false},
        AdmissionCase{"Index and a number", {.registerId = 0x10101001, .name = "Index 2"}, 0, true},
        AdmissionCase{"register tag kind", {.registerId = 0x10101001, .attributes = 0x200}, 0, false},
        AdmissionCase{"units kind", {.registerId = 0x10101001, .attributes = 0x305}, 0, false},
        AdmissionCase{"text kind", {.registerId = 0x10101001, .attributes = 0x410}, 0, true},
        AdmissionCase{"conversion manager, level 1",
                      {.registerId = 0x10101001, .manager = "Conversion Manager", .modbusFlags = 0}, 1, true},
        AdmissionCase{"other manager, level 1", {.registerId = 0x10101001, .modbusFlags = 0}, 1, false},
        AdmissionCase{"conversion manager, level 0",
                      {.registerId = 0x10101001, .manager = "Conversion Manager", .modbusFlags = 0}, 0, false},
        AdmissionCase{"anything, level 2", {.registerId = 0x10101001, .modbusFlags = 0}, 2, true},
        AdmissionCase{"level 2 still drops Index", {.registerId = 0x10101001, .name = "Index"}, 2, false},
        AdmissionCase{"level 2 still drops register tags",
                      {.registerId = 0x10101001, .attributes = 0x200, .modbusFlags = 0}, 2, false}),
    [](const auto& info) {
      std::string name = info.param.what;
      // Spaces, commas and any other non-alphanumeric characters become underscores, since gtest
      // names allow no others, so "flags 0" runs as flags_0.
      std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
      return name;
    });

TEST_F(CatalogueTableTest, DroppedRecordsLeaveGapsInTheRunningNumber) {
  library.lists[CatalogueListKind::Config] = makeList({
      {.registerId = 0x10101001, .tag = "a"},
      {.registerId = 0x10101002, .tag = "dropped", .modbusFlags = 0},
      {.registerId = 0x10101003, .tag = "c"},
  });
  library.lists[CatalogueListKind::Collection] = makeList({{.registerId = 0x20100000, .tag = "d"}});
  const CatalogueTable table = loadTarget();
  // recIds follow list order and count every record read. The dropped record still uses 1, d in
  // the Collection list follows with 3, and the static rows begin at 4.
  EXPECT_EQ(table.findByTagId("a")->recId, 0);
  EXPECT_EQ(table.findByTagId("c")->recId, 2);
  EXPECT_EQ(table.findByTagId("d")->recId, 3);  // the Collection list continues after all three
  EXPECT_EQ(table.findByTagId("PMIh_CommandRegister")->recId, 4);
  EXPECT_EQ(table.registerRecIdEnd(), 4 + 6 + 70);
}

TEST_F(CatalogueTableTest, FlagsByListKind) {
  library.lists[CatalogueListKind::Config] = makeList({{.registerId = 0x10101001, .tag = "config", .modbusFlags = 0x40000002u}});
  // Ref records keep their flags as given, unlike the Config record above.
  library.lists[CatalogueListKind::Ref] = makeList({{.registerId = 0x10101002, .tag = "ref", .modbusFlags = 0x80000002u}});
  const CatalogueTable table = loadTarget();
  EXPECT_EQ(table.findByTagId("config")->modbusFlags, 0x80000002u);  // an addition: bit 30 carries into bit 31
  EXPECT_EQ(table.findByTagId("ref")->modbusFlags, 0x80000002u);
}

TEST_F(CatalogueTableTest, CollectionRecordsAreNamedAfterTheirCategory) {
  // The groupIds of these four records choose the name. The first three take fixed category names,
  // as the expectations below show, and the last, with an unknown groupId, keeps its map text.
  library.lists[CatalogueListKind::Collection] = makeList({
      {.registerId = 0x50500100, .groupId = 0x60600001, .tag = "named", .manager = "Archive Manager",
       .className = "History", .instance = 3, .map = "Meter"},
      {.registerId = 0x50500200, .groupId = 0x60A00100, .tag = "site", .manager = "Archive Manager",
       .className = "History", .map = "Site"},
      {.registerId = 0x50500300, .groupId = 0x60A00200, .tag = "field", .manager = "Archive Manager",
       .className = "History", .map = "Field"},
      {.registerId = 0x50500400, .groupId = 0x12345678, .tag = "plain", .manager = "Archive Manager",
       .className = "History", .map = "Volume"},
  });
  const CatalogueTable table = loadTarget();
  EXPECT_EQ(table.findByTagId("named")->groupName, "Meter Name");
  EXPECT_EQ(table.findByTagId("site")->groupName, "Site/Well Name");
  EXPECT_EQ(table.findByTagId("field")->groupName, "Field/Lease Name");
  EXPECT_EQ(table.findByTagId("plain")->groupName, "Volume");
  // Collections hang below manager and class only.
  EXPECT_EQ(table.findByTagId("plain")->parentId, 0x50560000u);
  EXPECT_TRUE(hasGroup(table, {0x50000000u, kCatalogueRootId, "Archive Manager"}));
  EXPECT_TRUE(hasGroup(table, {0x50560000u, 0x50000000u, "History"}));
  // An empty fake gives the baseline group count, so the four records add exactly two group rows,
  // their manager and their class, and no category or instance groups.
  FakeCatalogueLibrary empty;
  EXPECT_EQ(groupsOf(table).size(), 2u + groupsOf(CatalogueTable::load(empty, "3.538", "TavroCG2")).size());
}

TEST_F(CatalogueTableTest, OverridesAndFixedNames) {
  library.lists[CatalogueListKind::Ref] = makeList({
      {.registerId = 0x10101001, .groupId = 0x50101101, .tag = "ip", .name = "Address"},
      {.registerId = 0x10101002, .groupId = 0x50101101, .tag = "ip2", .name = "Address"},
      {.registerId = 0x10101003, .groupId = 0x777, .tag = "over", .name = "Own"},
      {.registerId = 0x10101004, .groupId = 0x888, .tag = "own", .name = "Own"},
  });
  // There are two overrides for the same id: the first one wins, yet overrideListSize counts both.
  library.overrides = makeOverrides({{0x777, "First"}, {0x777, "Second"}});
  {
    const CatalogueTable table = loadTarget();
    EXPECT_EQ(table.findByTagId("ip")->groupName, "IP Address");
    EXPECT_EQ(table.findByTagId("over")->groupName, "First");
    EXPECT_EQ(table.findByTagId("own")->groupName, "Own");
    EXPECT_EQ(table.overrideListSize(), 2u);
  }
  // An override for 0x50101101 takes precedence over the fixed IP Address name.
  library.overrides = makeOverrides({{0x50101101, "Network Address"}});
  EXPECT_EQ(loadTarget().findByTagId("ip2")->groupName, "Network Address");
}

TEST_F(CatalogueTableTest, SecondHmiFieldInstanceTakesLoopRegisterNames) {
  // The blanks around the first class name still match lm Hmi Fields. Instance 2 rows take fixed
  // names by the low byte of the id: 0x01 gives Reserved and 0x16 (22) gives AC1 - Constraint Kd.
  // The 0x00 row keeps its own name, and so does the instance 1 row.
  library.lists[CatalogueListKind::Ref] = makeList({
      {.registerId = 0x10102101, .tag = "r1", .className = " lm Hmi Fields ", .instance = 2, .name = "R 1"},
      {.registerId = 0x10102100, .tag = "r0", .className = "lm Hmi Fields", .instance = 2, .name = "R 0"},
      {.registerId = 0x10102116, .tag = "r22", .className = "lm Hmi Fields", .instance = 2, .name = "R 22"},
      {.registerId = 0x10101101, .tag = "first", .className = "lm Hmi Fields", .instance = 1, .name = "R 1"},
  });
  const CatalogueTable table = loadTarget();
  EXPECT_EQ(table.findByTagId("r1")->groupName, "Reserved");
  EXPECT_EQ(table.findByTagId("r0")->groupName, "R 0");
  EXPECT_EQ(table.findByTagId("r22")->groupName, "AC1 - Constraint Kd");
  EXPECT_EQ(table.findByTagId("first")->groupName, "R 1");
  EXPECT_TRUE(hasGroup(table, {0x10162000u, 0x10100000u, "2 (PID Fields)"}));
}

TEST_F(CatalogueTableTest, InstanceLabels) {
  // Input Block instances 1 and 14 and Control Block instance 2 get a label in parentheses.
  // Instances 15 and 7 have no label and show the number alone.
  library.lists[CatalogueListKind::Ref] = makeList({
      {.registerId = 0x10201000, .tag = "in1", .className = "Input Block", .instance = 1},
      {.registerId = 0x1020E000, .tag = "in14", .className = "Input Block", .instance = 14},
      {.registerId = 0x1020F000, .tag = "in15", .className = "Input Block", .instance = 15},
      {.registerId = 0x10302000, .tag = "ctl2", .className = "Control Block", .instance = 2},
      {.registerId = 0x10307000, .tag = "ctl7", .className = "Control Block", .instance = 7},
  });
  const CatalogueTable table = loadTarget();
  EXPECT_TRUE(hasGroup(table, {0x10261000u, 0x10200000u, "1 (DP)"}));
  EXPECT_TRUE(hasGroup(table, {0x1026E000u, 0x10200000u, "14 (AI #7)"}));
  EXPECT_TRUE(hasGroup(table, {0x1026F000u, 0x10200000u, "15"}));  // past the input table: the number alone
  EXPECT_TRUE(hasGroup(table, {0x10362000u, 0x10300000u, "2 (AO1 PID)"}));
  EXPECT_TRUE(hasGroup(table, {0x10367000u, 0x10300000u, "7"}));
}

TEST_F(CatalogueTableTest, GroupRowsDifferingInCaseAreOneRowAndLabelsEndAtAComma) {
  // a and b differ only in the case of the manager's name and share one manager row under the
  // spelling seen first. The manager name Pumps, Valves yields the label Pumps.
  library.lists[CatalogueListKind::Ref] = makeList({
      {.registerId = 0x10101001, .tag = "a", .manager = "Net Manager", .className = "Wi Fi", .map = "Config"},
      {.registerId = 0x10101002, .tag = "b", .manager = "NET MANAGER", .className = "Wi Fi", .map = "Config"},
      {.registerId = 0x20101001, .tag = "c", .manager = "Pumps, Valves", .className = "X", .map = "Config"},
  });
  const CatalogueTable table = loadTarget();
  EXPECT_TRUE(hasGroup(table, {0x10000000u, kCatalogueRootId, "Net Manager"}));
  EXPECT_FALSE(hasGroup(table, {0x10000000u, kCatalogueRootId, "NET MANAGER"}));
  EXPECT_TRUE(hasGroup(table, {0x20000000u, kCatalogueRootId, "Pumps"}));
}

TEST_F(CatalogueTableTest, AdditionListNumbersClassesAndManagers) {
  // Manager A, met first, gets base 0xD0000000, and B gets 0xC0000000. Classes X and Y are counted
  // 1 and 2 across managers, so y2, of class Y under B, gets 0xC2083500. All three share the low
  // part 0x083500 because their ids differ only in the last byte.
  library.lists[CatalogueListKind::Addition] = makeList({
      {.registerId = 0x10123401, .tag = "x", .manager = "A", .className = "X"},
      {.registerId = 0x10123402, .tag = "y1", .manager = "A", .className = "Y"},
      {.registerId = 0x10123403, .tag = "y2", .manager = "B", .className = "Y"},
  });
  const CatalogueTable table = loadTarget();
  // key = class counter * 0x1000000 + manager base + (id + 0x60100) & 0xFFFFF
  EXPECT_EQ(table.findByTagId("x")->parentId, 0xD1083500u);
  EXPECT_EQ(table.findByTagId("y1")->parentId, 0xD2083500u);
  EXPECT_EQ(table.findByTagId("y2")->parentId, 0xC2083500u);
  EXPECT_EQ(table.findByTagId("x")->registerId, 0x10123401u);  // the row keeps the record's id
  EXPECT_TRUE(hasGroup(table, {0xD0000000u, kCatalogueRootId, "A"}));
  EXPECT_TRUE(hasGroup(table, {0xC0000000u, kCatalogueRootId, "B"}));
}

TEST_F(CatalogueTableTest, LookupsSkipGroupRowsAndEmptyTags) {
  // Two records share a tag and an id. Lookups by tag and by id both return the first, while
  // findAllByRegisterId returns both. An empty tag is never found, and a manager group's id finds
  // nothing.
  library.lists[CatalogueListKind::Ref] = makeList({
      {.registerId = 0x10101001, .tag = "twin", .name = "first"},
      {.registerId = 0x10101001, .tag = "twin", .name = "second"},
      {.registerId = 0x10101002, .tag = "", .name = "untagged"},
  });
  const CatalogueTable table = loadTarget();
  EXPECT_EQ(table.findByTagId("twin")->groupName, "first");
  EXPECT_EQ(table.findByRegisterId(0x10101001u)->groupName, "first");
  EXPECT_EQ(table.findAllByRegisterId(0x10101001u).size(), 2u);
  EXPECT_EQ(table.findByTagId(""), nullptr);
  EXPECT_EQ(table.findByRegisterId(0x10000000u), nullptr);  // a manager row's id
}

TEST_F(CatalogueTableTest, RegisterClassesTakeTheLastRowOfAnId) {
  // Two rows share an id, and the later row's class wins. Class names are not trimmed, and the
  // static command registers are included.
  library.lists[CatalogueListKind::Ref] = makeList({
      {.registerId = 0x10101001, .tag = "a", .className = "First"},
      {.registerId = 0x10101001, .tag = "b", .className = "Second"},
      {.registerId = 0x10101002, .tag = "c", .className = " Input Block "},
  });
  const RegisterClasses classes = buildRegisterClasses(loadTarget());
  EXPECT_EQ(classes.at(0x10101001u), "Second");
  EXPECT_EQ(classes.at(0x10101002u), " Input Block ");  // kept as the catalogue has it
  EXPECT_EQ(classes.at(0xE0101000u), "Commands");
}

// firmwareFamily says whether keys are made from the firmware alone. additionFetched says whether
// the Addition list is asked for and returned.
struct FetchCase {
  const char* firmware;
  const char* model;
  bool firmwareFamily;
  bool additionFetched;
};

class FetchTest : public CatalogueTableTest, public ::testing::WithParamInterface<FetchCase> {};

TEST_P(FetchTest, PicksTheListFamilyAndTheAdditionList) {
  const FetchCase& c = GetParam();
  const CatalogueLists lists = fetchCatalogueLists(library, c.firmware, c.model);
  const std::string family = c.firmwareFamily ? "F:" : "T:";
  // Keys take the form F:<list>:<firmware> for the firmware family and T:<list>:<firmware>:<model>
  // otherwise.
  const std::string tail = c.firmwareFamily ? std::string(":") + c.firmware
                                            : std::string(":") + c.firmware + ":" + c.model;
  EXPECT_TRUE(library.asked(family + "Config" + tail));
  EXPECT_TRUE(library.asked(family + "Override" + tail));
  EXPECT_EQ(library.asked(family + "Addition" + tail), c.additionFetched);
  EXPECT_EQ(lists.addition != nullptr, c.additionFetched);
}

// TavroAG1 at 3.004 and 3.005 uses firmware keys, with the Addition list only from 3.005. TavroCG2
// at 3.004 uses target keys and gets the Addition list. A lowercase tavroag1 at 3.041 is asked for
// by target keys.
INSTANTIATE_TEST_SUITE_P(Targets, FetchTest,
                         ::testing::Values(FetchCase{"3.004", "TavroAG1", true, false},
                                           FetchCase{"3.005", "TavroAG1", true, true},
                                           FetchCase{"3.004", "TavroCG2", false, true},
                                           FetchCase{"3.041", "tavroag1", false, true}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace
}  // namespace tolvane
