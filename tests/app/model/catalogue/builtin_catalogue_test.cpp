// The catalogue of each target as the catalogue library answers it. Only
// what holds for any content of the library's tables is checked here.
#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include <gtest/gtest.h>

#include "app/model/catalogue/catalogue_library.h"
#include "app/model/catalogue/catalogue_table.h"
#include "app/model/catalogue/static_registers.h"

namespace tolvane {
namespace {

// One target: a firmware version text and a model name, passed as they are to
// CatalogueTable::load.
struct TargetCase {
  const char* firmware;
  const char* model;
};

class BuiltinCatalogueTest : public ::testing::TestWithParam<TargetCase> {
 protected:
  CatalogueTable load() const {
    return CatalogueTable::load(tavroxRegistersLibrary(), GetParam().firmware, GetParam().model);
  }
};

TEST_P(BuiltinCatalogueTest, EveryRowHangsBelowAGroupRow) {
  const CatalogueTable table = load();
  std::set<std::uint32_t> groupIds;
  // Every row not at the root must name a group row as its parent. Group rows must also be in
  // ascending id order, and the register rows must hold no group.
  for (const CatalogueRow& row : table.groupRows()) groupIds.insert(row.registerId);
  for (const CatalogueRow& row : table.rows()) {
    if (row.parentId == kCatalogueRootId) continue;
    EXPECT_TRUE(groupIds.contains(row.parentId)) << std::hex << row.registerId << " below " << row.parentId;
  }
  const auto groups = table.groupRows();
  EXPECT_TRUE(std::is_sorted(groups.begin(), groups.end(), [](const CatalogueRow& a, const CatalogueRow& b) {
    return a.registerId < b.registerId;
  }));
  EXPECT_TRUE(std::none_of(table.registerRows().begin(), table.registerRows().end(),
                           [](const CatalogueRow& r) { return r.isGroup(); }));
}

TEST_P(BuiltinCatalogueTest, AdmitsOnlyRegistersAMapCanHold) {
  const CatalogueTable table = load();
  for (const CatalogueRow& row : table.registerRows()) {
    // Bits 8-10 of the attributes give a record's kind. At the default access, kinds 0x200 and
    // 0x300 must not appear. The record's own flags, not the row's adjusted ones, must exceed 1.
    const std::uint32_t kind = row.attributes & 0x700u;
    EXPECT_NE(kind, 0x200u) << row.tagId;
    EXPECT_NE(kind, 0x300u) << row.tagId;
    EXPECT_GT(row.record->modbusFlags(), 1u) << row.tagId;
  }
}

TEST_P(BuiltinCatalogueTest, HoldsTheProgramsOwnTables) {
  const CatalogueTable table = load();
  // Each static command register must be present under its tag with the same register id.
  for (std::size_t i = 0; i < kCommandRegisterCount; ++i) {
    const auto& record = commandRegisters()[i];
    const CatalogueRow* row = table.findByTagId(record.tagId());
    ASSERT_NE(row, nullptr) << record.tagId();
    EXPECT_EQ(row->registerId, record.registerId());
  }
  const CatalogueRow* slave = table.findByTagId("PMIh_SA20_Pointers");
  ASSERT_NE(slave, nullptr);
  EXPECT_EQ(slave->modbusFlags, 0x9F100002u);
  EXPECT_EQ(table.firmwareVersion(), GetParam().firmware);
  EXPECT_EQ(table.deviceModelName(), GetParam().model);
}

// Looking tags up straight in the lists finds what the rows say: the first
// register row with the tag and a non-zero id, with its adjusted flags, for
// every admission the debug setting allows.
TEST_P(BuiltinCatalogueTest, TagsFoundInTheListsAreThoseOfTheRows) {
  // The check is repeated at each admission level, since the level changes which rows exist.
  for (const int access : {0, kAccessConversionManager, kAccessEverything}) {
    const CatalogueTable withRows =
        CatalogueTable::load(tavroxRegistersLibrary(), GetParam().firmware, GetParam().model, access);
    // Every tag of the catalogue, some twice, and one no row has.
    std::unordered_set<std::string_view> tags{"m32_No_Such_Register"};
    CatalogueTable::TagFacts expected;
    for (const CatalogueRow& row : withRows.registerRows()) {
      tags.insert(row.tagId);
      if (!row.tagId.empty() && row.registerId != 0) {
        // try_emplace keeps the first row with each tag, which is the one the lookup is expected
        // to return.
        expected.try_emplace(row.tagId, CatalogueRegisterFacts{row.tagId, row.registerId, row.modbusFlags});
      }
    }
    // This table is loaded apart from withRows, so its call to firstRegistersWithTags comes before
    // anything reads its rows.
    const CatalogueTable fromLists =
        CatalogueTable::load(tavroxRegistersLibrary(), GetParam().firmware, GetParam().model, access);
    const CatalogueTable::TagFacts found = fromLists.firstRegistersWithTags(tags);
    ASSERT_EQ(found.size(), expected.size()) << "access " << access;
    for (const auto& [tag, facts] : expected) {
      const auto it = found.find(tag);
      ASSERT_NE(it, found.end()) << tag;
      EXPECT_EQ(it->second.registerId, facts.registerId) << tag;
      EXPECT_EQ(it->second.modbusFlags, facts.modbusFlags) << tag;
    }
    EXPECT_EQ(withRows.firstRegistersWithTags(tags).size(), expected.size()) << "from the rows, once made";
  }
}

// The library carries the index of every list that tags are looked up in,
// and each one describes its list exactly.
TEST_P(BuiltinCatalogueTest, ListsComeWithTheirTagIndexes) {
  const CatalogueLists lists = fetchCatalogueLists(tavroxRegistersLibrary(), GetParam().firmware, GetParam().model);
  // Pairs each list with its optional tag index; a list that is null must have no index.
  const std::pair<const tavrox::CatalogRecord*, const std::optional<tavrox::TagIndex>*> indexed[] = {
      {lists.config, &lists.configTags},
      {lists.collection, &lists.collectionTags},
      {lists.ref, &lists.refTags},
      {lists.addition, &lists.additionTags}};
  for (const auto& [list, index] : indexed) {
    if (list == nullptr) {
      EXPECT_FALSE(*index);
      continue;
    }
    ASSERT_TRUE(*index);
    std::size_t count = 0;
    while (!list[count].isEndEntry()) ++count;
    EXPECT_FALSE((*index)->mismatch({list, count}));
  }
}

// Covers TavroAG1 at 3.004, which has no addition list (see below), and at 3.041, plus TavroCG2
// and TavroBG2 at 3.538.
INSTANTIATE_TEST_SUITE_P(Targets, BuiltinCatalogueTest,
                         ::testing::Values(TargetCase{"3.041", "TavroAG1"}, TargetCase{"3.004", "TavroAG1"},
                                           TargetCase{"3.538", "TavroCG2"}, TargetCase{"3.538", "TavroBG2"}),
                         [](const auto& info) {
                           // gtest names allow only letters, digits and underscores, so TavroAG1
                           // at 3.041 runs as TavroAG1_3_041.
                           std::string name = std::string(info.param.model) + "_" + info.param.firmware;
                           std::replace(name.begin(), name.end(), '.', '_');
                           return name;
                         });

// Of the three targets checked, only TavroAG1 at 3.004 lacks the addition list. Both 3.005 of the
// same model and TavroCG2 at the older 3.000 have one.
TEST(BuiltinCatalogue, OldGenerationOneFirmwareHasNoAdditionList) {
  const CatalogueLibrary& library = tavroxRegistersLibrary();
  EXPECT_EQ(fetchCatalogueLists(library, "3.004", "TavroAG1").addition, nullptr);
  EXPECT_NE(fetchCatalogueLists(library, "3.005", "TavroAG1").addition, nullptr);
  EXPECT_NE(fetchCatalogueLists(library, "3.000", "TavroCG2").addition, nullptr);
}

}  // namespace
}  // namespace tolvane
