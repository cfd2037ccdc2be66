/*
 * Tests retargetDesign, which moves a design to another firmware and model pair. The fixture seeds
 * a fake catalogue library with a Config list and a Ref list, sets the design state to
 * "3.538"/"TavroCG2" and loads the matching CatalogueTable. Each test adds groups and register
 * rows to the fixture database, then runs the retarget through a RetargetContext that bundles the
 * state, database, catalogue, library and progress sink. It then checks the rewritten rows, the
 * settings, the state, the catalogue and the progress calls. The last test covers parsing and
 * formatting of register strings.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include "app/model/catalogue/catalogue_table.h"
#include "app/model/catalogue/retarget.h"
#include "app/model/design/design_state.h"
#include "design_fixture.h"
#include "fake_catalogue.h"

namespace tolvane {
namespace {

using testing::FakeCatalogueLibrary;
using testing::makeList;

// Register id the tests expect on rows whose tag the target catalogue does not resolve. Such a row
// keeps its flags and access, and a later retarget can resolve it again.
constexpr std::uint32_t kInvalid = 0xEEEEEEEEu;
constexpr std::uint32_t kTextArray3 = 0x040C;  // a 12-character text: three 32-bit elements

// Records every begin total and counts steps and ends, so tests can check that each begin is
// matched by an end and how many rows were stepped.
class CountingProgress final : public ProgressSink {
 public:
  void begin(std::size_t total) override { totals.push_back(total); }
  void step() override { ++steps; }
  void end() override { ++ends; }
  std::vector<std::size_t> totals;
  std::size_t steps = 0;
  std::size_t ends = 0;
};

class RetargetTest : public testing::DesignFixture {
 protected:
  void SetUp() override {
    DesignFixture::SetUp();
    // Config holds one tag. Ref holds the cases under test: an array tag, a tag listed twice, and
    // a tag whose first row has id 0.
    library.lists[CatalogueListKind::Config] = makeList({{.registerId = 0x10101001, .tag = "m32_A"}});
    library.lists[CatalogueListKind::Ref] = makeList({
        {.registerId = 0x20202000, .tag = "m32_Text", .attributes = kTextArray3, .modbusFlags = 0x80000002u},
        {.registerId = 0x20202100, .tag = "m32_Twin", .modbusFlags = 0x2},
        {.registerId = 0x20202200, .tag = "m32_Twin", .modbusFlags = 0x3},
        {.registerId = 0, .tag = "m32_Late", .modbusFlags = 0x4},  // an id of 0 resolves nothing
        {.registerId = 0x20202300, .tag = "m32_Late", .modbusFlags = 0x5},
    });
    // The state and the loaded catalogue name the same pair, so an unforced retarget to
    // "3.538"/"TavroCG2" finds nothing to change.
    state.firmwareVersion = "3.538";
    state.deviceModelName = "TavroCG2";
    state.deviceModelId = 0x33000002u;
    catalogue = CatalogueTable::load(library, "3.538", "TavroCG2");
  }

  // A fresh context is built on each call. With force set, the retarget runs even when the pair is
  // unchanged.
  RetargetOutcome retarget(const std::string& firmware, const std::string& model, bool force) {
    RetargetContext context{state, database, catalogue, library, progress};
    return retargetDesign(context, firmware, model, force);
  }

  FakeCatalogueLibrary library;
  DesignState state;
  CatalogueTable catalogue;
  CountingProgress progress;
};

// The PMIh tags are absent from both library lists, yet they resolve to the ids of the built-in
// command and Enron tables, such as 0xE0101000 and 0xF0314000.
TEST_F(RetargetTest, ResolvesOrdinaryRegistersByTag) {
  const auto group = addGroup(7000);
  const auto command = addRegister(group, 0, 0x11111111u, "0x11111111", "PMIh_CommandRegister", 0, 0x5, 0);
  const auto slave = addRegister(group, 1, 0x22222222u, "0x22222222", "PMIh_SA20_Pointers", 0, 0x5, 1);
  const auto config = addRegister(group, 2, 0x33333333u, "0x33333333", "m32_A");
  const auto twin = addRegister(group, 3, 0, "0x00000000", "m32_Twin");
  const auto late = addRegister(group, 4, 0, "0x00000000", "m32_Late");

  // Force is needed because the pair does not change. All five rows get a new id, so rowsWritten
  // is 5.
  const RetargetOutcome outcome = retarget("3.538", "TavroCG2", true);
  EXPECT_TRUE(outcome.ran);
  EXPECT_EQ(outcome.rowsWritten, 5u);

  const RegisterRow c = registerRow(command);
  EXPECT_EQ(c.registerId, 0xE0101000u);
  EXPECT_EQ(c.registerStr, "0xE0101000");
  EXPECT_EQ(c.modbusFlags, 0x00200002u);
  // Access is rewritten along with the id: the command row was added with rw 0 and comes back as
  // 1, while the slave row goes from 1 to 0.
  EXPECT_EQ(c.rw, 1);
  const RegisterRow s = registerRow(slave);
  EXPECT_EQ(s.registerId, 0xF0314000u);
  EXPECT_EQ(s.registerStr, "0xF0314000");
  EXPECT_EQ(s.modbusFlags, 0x9F100002u);
  EXPECT_EQ(s.rw, 0);
  EXPECT_EQ(registerRow(config).registerId, 0x10101001u);
  // A Config-list row comes back with 0x40000002 even though its catalogue row sets no flags,
  // whereas Ref rows keep their own flags, as the 0x5 below shows.
  EXPECT_EQ(registerRow(config).modbusFlags, 0x40000002u);
  EXPECT_EQ(registerRow(twin).registerId, 0x20202100u);  // the first catalogue row of a tag decides
  EXPECT_EQ(registerRow(twin).registerName, "Name of m32_Twin");
  EXPECT_EQ(registerRow(late).registerId, 0x20202300u);  // the first row with a non-zero id decides
  EXPECT_EQ(registerRow(late).modbusFlags, 0x5u);
}

// rowsInvalid counts only the two rows that turn invalid. The PMIh_FA01_Pointers row is left
// wholly as it was, even with its unparsable register string.
TEST_F(RetargetTest, UnknownAndUntaggedRowsBecomeInvalidPseudoRowsStay) {
  const auto group = addGroup(7000);
  const auto unknown = addRegister(group, 0, 0x12345678u, "0x12345678", "m32_Gone", 0x0003, 0x80000002u, 0);
  const auto untagged = addRegister(group, 1, 0x12345679u, "0x12345679", "", 0, 0x2, 1);
  const auto pseudo = addRegister(group, 2, 0xFFFFFFFFu, "garbage", "PMIh_FA01_Pointers", 0x0103, 0x7, 1);
  // Snapshot taken before the run, so that every field of the pseudo row can be compared
  // afterwards.
  const RegisterRow pseudoBefore = registerRow(pseudo);

  const RetargetOutcome outcome = retarget("3.538", "TavroCG2", true);
  EXPECT_EQ(outcome.rowsInvalid, 2u);

  const RegisterRow u = registerRow(unknown);
  EXPECT_EQ(u.registerId, kInvalid);
  EXPECT_EQ(u.registerStr, "0xEEEEEEEE");
  EXPECT_EQ(u.modbusFlags, 0x80000002u);  // flags and access stay
  EXPECT_EQ(u.rw, 0);
  EXPECT_EQ(registerRow(untagged).registerId, kInvalid);  // catalogue group rows resolve nothing
  const RegisterRow p = registerRow(pseudo);
  EXPECT_EQ(p.registerId, pseudoBefore.registerId);
  EXPECT_EQ(p.registerStr, pseudoBefore.registerStr);
  EXPECT_EQ(p.modbusFlags, pseudoBefore.modbusFlags);
  EXPECT_EQ(p.attributes, pseudoBefore.attributes);
}

// A row already holding kInvalid is resolved like any other: its id, string and access all come
// from the catalogue.
TEST_F(RetargetTest, InvalidRowComesBackWithTheNewId) {
  const auto group = addGroup(7000);
  const auto row = addRegister(group, 0, kInvalid, "0xEEEEEEEE", "m32_A", 0, 0x5, 0);
  retarget("3.538", "TavroCG2", true);
  EXPECT_EQ(registerRow(row).registerId, 0x10101001u);
  EXPECT_EQ(registerRow(row).registerStr, "0x10101001");
  EXPECT_EQ(registerRow(row).rw, 1);
}

// For each requested row id, in the order given, scans every register row and collects the id, and
// the register string when asked. The result therefore follows the order of the rows argument, not
// the order in the database.
std::vector<std::uint32_t> idsOf(testing::DesignFixture& fixture, const std::vector<std::int64_t>& rows,
                                 std::vector<std::string>* registerStrs = nullptr) {
  std::vector<std::uint32_t> ids;
  for (const auto rowId : rows) {
    for (const RegisterRow& r : fixture.database.allRegisters()) {
      if (r.rowId != rowId) continue;
      ids.push_back(r.registerId);
      if (registerStrs != nullptr) registerStrs->push_back(r.registerStr);
    }
  }
  return ids;
}

// Three rows share the array tag m32_Text. Element i gets the base id plus i, for example
// 0x20202000 + 2 = 0x20202002, while each element's register string keeps the base 0x20202000.
TEST_F(RetargetTest, ArrayElementsKeepTheirIndexes) {
  const auto group = addGroup(7000);
  std::vector<std::int64_t> elements;
  for (int i = 0; i < 3; ++i) {
    elements.push_back(addRegister(group, i, 0x30000000u + i, "0x30000000", "m32_Text", kTextArray3, 0x2, 1));
  }
  retarget("3.538", "TavroCG2", true);
  std::vector<std::string> strs;
  EXPECT_EQ(idsOf(*this, elements, &strs), (std::vector<std::uint32_t>{0x20202000u, 0x20202001u, 0x20202002u}));
  EXPECT_EQ(strs, (std::vector<std::string>(3, "0x20202000")));
  for (const auto rowId : elements) {
    EXPECT_EQ(registerRow(rowId).modbusFlags, 0x80100002u);
    EXPECT_EQ(registerRow(rowId).rw, 0);
  }
}

// An empty Ref list turns all elements invalid. A later catalogue with the new base 0x20505000
// still numbers them 0, 1 and 2.
TEST_F(RetargetTest, ArrayElementsSurviveAnInvalidSpell) {
  const auto group = addGroup(7000);
  std::vector<std::int64_t> elements;
  for (int i = 0; i < 3; ++i) {
    elements.push_back(addRegister(group, i, 0x20202000u + i, "0x20202000", "m32_Text", kTextArray3, 0x2, 1));
  }
  addRegister(group, 3, 0x20202000u, "0x20202000", "m32_Text", kTextArray3, 0x2, 1);  // a second array

  library.lists[CatalogueListKind::Ref] = makeList({});
  // Force is off, yet the retarget runs because "3.100"/"TavroBG2" differs from the current pair.
  retarget("3.100", "TavroBG2", false);
  EXPECT_EQ(idsOf(*this, elements), (std::vector<std::uint32_t>(3, kInvalid)));

  library.lists[CatalogueListKind::Ref] =
      makeList({{.registerId = 0x20505000, .tag = "m32_Text", .attributes = kTextArray3, .modbusFlags = 0x2}});
  // Going back to "3.538"/"TavroCG2" runs without force, because the previous call moved the
  // design to the other pair.
  retarget("3.538", "TavroCG2", false);
  EXPECT_EQ(idsOf(*this, elements), (std::vector<std::uint32_t>{0x20505000u, 0x20505001u, 0x20505002u}));
}

// The elements' register strings are empty, non-hex or hold a bad digit. The walk must neither
// throw nor stop, so the array ids and the row after it still resolve.
TEST_F(RetargetTest, DamagedRegisterStrDoesNotStopTheWalk) {
  const auto group = addGroup(7000);
  std::vector<std::int64_t> elements{
      addRegister(group, 0, 0x20202000u, "", "m32_Text", kTextArray3),
      addRegister(group, 1, 0x20202001u, "nonsense", "m32_Text", kTextArray3),
      addRegister(group, 2, 0x20202002u, "0x2020200G", "m32_Text", kTextArray3),
  };
  const auto after = addRegister(group, 3, 0, "", "m32_A");
  EXPECT_NO_THROW(retarget("3.538", "TavroCG2", true));
  EXPECT_EQ(idsOf(*this, elements), (std::vector<std::uint32_t>{0x20202000u, 0x20202001u, 0x20202002u}));
  EXPECT_EQ(registerRow(after).registerId, 0x10101001u);
}

// Unforced and with the same pair, the retarget reports that it did not run, never calls begin on
// the progress sink and leaves the file byte-for-byte unchanged.
TEST_F(RetargetTest, NothingDifferentAndNotForcedDoesNothing) {
  const auto group = addGroup(7000);
  addRegister(group, 0, 0x11111111u, "0x11111111", "m32_A");
  const std::string before = fileBytes();
  const RetargetOutcome outcome = retarget("3.538", "TavroCG2", false);
  EXPECT_FALSE(outcome.ran);
  EXPECT_TRUE(progress.totals.empty());
  EXPECT_EQ(fileBytes(), before);
}

// Every row is already resolved, invalid or a pseudo row, and the pair is the same. A forced run
// under query_only must therefore succeed with zero rows written, which shows that it attempts no
// write at all.
TEST_F(RetargetTest, ADesignThatNeedsNoChangeIsNotWritten) {
  const auto group = addGroup(7000);
  addRegister(group, 0, 0x10101001u, "0x10101001", "m32_A", 0, 0x40000002u, 1);
  addRegister(group, 1, kInvalid, "0xEEEEEEEE", "m32_Gone", 0, 0x2, 1);
  addRegister(group, 2, 0xFFFFFFFFu, "0xFFFFFFFF", "PMIh_SA01_Pointers");
  // Closing and reopening makes the byte snapshot below cover the rows added above.
  database.close();
  database.open(path());
  const std::string before = fileBytes();
  // As a write-protected file would: any write fails.
  connectionOf(database).exec("PRAGMA query_only = ON");

  RetargetOutcome outcome;
  ASSERT_NO_THROW(outcome = retarget("3.538", "TavroCG2", true));
  EXPECT_TRUE(outcome.ran);
  EXPECT_EQ(outcome.rowsWritten, 0u);
  database.close();
  EXPECT_EQ(fileBytes(), before);
}

// The Model setting is deleted first, so the retarget has to create it rather than update it. The
// model id 0x31000001 comes from the fake library for "TavroAG1".
TEST_F(RetargetTest, MovesSettingsStateAndCatalogueToTheNewPair) {
  connectionOf(database).exec("DELETE FROM Settings WHERE Field = 'Model'");
  const auto group = addGroup(7000);
  addRegister(group, 0, 0, "", "m32_A");

  retarget("3.041", "TavroAG1", false);
  EXPECT_EQ(database.setting("Firmware"), "3.041");
  EXPECT_EQ(database.setting("Model"), "TavroAG1");  // the missing row is created
  EXPECT_EQ(state.firmwareVersion, "3.041");
  EXPECT_EQ(state.deviceModelName, "TavroAG1");
  EXPECT_EQ(state.deviceModelId, 0x31000001u);
  EXPECT_EQ(catalogue.firmwareVersion(), "3.041");
  EXPECT_TRUE(library.asked("F:Config:3.041"));
}

// With no groups there are no rows to rewrite, but the settings and the catalogue still move to
// the new pair.
TEST_F(RetargetTest, DesignWithoutGroupsStillMoves) {
  retarget("3.041", "TavroAG1", false);
  EXPECT_EQ(database.setting("Firmware"), "3.041");
  EXPECT_EQ(catalogue.deviceModelName(), "TavroAG1");
}

// With writes refused, the retarget throws SQLite::Exception. The settings, the row, the state and
// the catalogue keep their old values, and the same catalogue row pointer shows that the table was
// not reloaded.
TEST_F(RetargetTest, AFailureLeavesDesignStateAndCatalogueAsTheyWere) {
  const auto group = addGroup(7000);
  const auto row = addRegister(group, 0, 0x11111111u, "0x11111111", "m32_A");
  // Every write fails from here on.
  connectionOf(database).exec("PRAGMA query_only = 1");
  const CatalogueRow* catalogueRowBefore = catalogue.findByTagId("m32_A");

  EXPECT_THROW(retarget("3.041", "TavroAG1", false), SQLite::Exception);

  EXPECT_EQ(database.setting("Firmware"), "3.538");
  EXPECT_EQ(database.setting("Model"), "TavroCG2");
  EXPECT_EQ(registerRow(row).registerId, 0x11111111u);
  EXPECT_EQ(state.firmwareVersion, "3.538");
  EXPECT_EQ(state.deviceModelName, "TavroCG2");
  EXPECT_EQ(state.deviceModelId, 0x33000002u);
  EXPECT_EQ(catalogue.firmwareVersion(), "3.538");
  EXPECT_EQ(catalogue.findByTagId("m32_A"), catalogueRowBefore);
  // Each begin is still closed by an end when the run throws.
  EXPECT_EQ(progress.ends, progress.totals.size());
}

// The total counts all 4 rows, including the row of group 999. Steps cover only rows in groups: 2
// in the first and 1 in the second, giving 3.
TEST_F(RetargetTest, ProgressCountsAllRowsAndStepsThroughGroupedOnes) {
  const auto first = addGroup(7000);
  addRegister(first, 0, 0, "", "m32_A");
  addRegister(first, 1, 0xFFFFFFFFu, "", "PMIh_FA01_Pointers");
  const auto second = addGroup(8000);
  addRegister(second, 0, 0, "", "m32_A");
  addRegister(999, 0, 0, "", "m32_A");  // a row of no group
  retarget("3.538", "TavroCG2", true);
  EXPECT_EQ(progress.totals, (std::vector<std::size_t>{4}));
  EXPECT_EQ(progress.steps, 3u);
  EXPECT_EQ(progress.ends, 1u);
}

// Accepted forms are "0x" or "$" followed by 1 to 8 hex digits in either case. Empty input, a bare
// prefix, 9 digits, no prefix or a sign give nullopt. Formatting always writes "0x" and 8
// uppercase digits.
TEST(RegisterStr, ParseAndFormat) {
  EXPECT_EQ(parseRegisterStr("0x20202000"), 0x20202000u);
  EXPECT_EQ(parseRegisterStr("0xeeeeeeee"), 0xEEEEEEEEu);
  EXPECT_EQ(parseRegisterStr("$FF"), 0xFFu);
  EXPECT_EQ(parseRegisterStr(""), std::nullopt);
  EXPECT_EQ(parseRegisterStr("0x"), std::nullopt);
  EXPECT_EQ(parseRegisterStr("0x123456789"), std::nullopt);
  EXPECT_EQ(parseRegisterStr("20202000"), std::nullopt);
  EXPECT_EQ(parseRegisterStr("0x-1"), std::nullopt);
  EXPECT_EQ(formatRegisterStr(0xE0101000u), "0xE0101000");
  EXPECT_EQ(formatRegisterStr(0x1u), "0x00000001");
}

}  // namespace
}  // namespace tolvane
