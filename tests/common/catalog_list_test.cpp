#include "common/catalog_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/catalog_lookups.h"

namespace tavrox {
namespace {

CatalogRecord makeRecord(std::uint32_t registerId, std::uint32_t groupId, std::string_view tag) {
  CatalogRecord r{};
  r.setRegisterId(registerId);
  r.setGroupId(groupId);
  r.setTagId(tag);
  return r;
}

CatalogRecord endEntry() {
  CatalogRecord r{};
  r.setRegisterId(kEndOfListId);
  return r;
}

// A small list shaped like the catalogue's: records, then the end entry.
// The fourth record deliberately repeats the second one's ids and tag.
class SmallList : public ::testing::Test {
 protected:
  std::vector<CatalogRecord> list{
      makeRecord(0x10101100u, 0x10101100u, "m32_MM_MC_CategoryConfig_UnitsSelection"),
      makeRecord(0x2040910Bu, 0x2040910Au, "m32_FC_IN_9_RTdata_InstReading"),
      makeRecord(0x20E01000u, 0x20901000u, "m32_FC_DV_1_Config_Index"),
      makeRecord(0x2040910Bu, 0x2040910Au, "m32_FC_IN_9_RTdata_InstReading"),
      makeRecord(0x20901000u, 0x20E01000u, "m32_FC_CC_1_Config_Index"),
      endEntry(),
  };
  std::span<const CatalogRecord> records = recordsUntilEnd(list.data());
};

TEST_F(SmallList, WalkStopsBeforeTheEndEntry) {
  EXPECT_EQ(records.size(), 5u);
  EXPECT_EQ(recordsUntilEnd(nullptr).size(), 0u);
  // A list that lost its end entry is walked no further than its known size.
  EXPECT_EQ(recordsUntilEnd(list.data(), 3).size(), 3u);
}

TEST_F(SmallList, FirstMatchWinsForEveryKey) {
  EXPECT_EQ(findByRegisterId(records, 0x2040910Bu), &list[1]);
  EXPECT_EQ(findByGroupId(records, 0x2040910Au), &list[1]);
  EXPECT_EQ(findByTagId(records, "m32_FC_IN_9_RTdata_InstReading"), &list[1]);
}

TEST_F(SmallList, RegisterIdAndGroupIdAreSeparateSpaces) {
  // 0x20E01000 is one record's RegisterID and another record's GroupID.
  EXPECT_EQ(findByRegisterId(records, 0x20E01000u), &list[2]);
  EXPECT_EQ(findByGroupId(records, 0x20E01000u), &list[4]);
  // An override keyed 0x2040910A names the register whose GroupID it is.
  EXPECT_EQ(findByRegisterId(records, 0x2040910Au), nullptr);
  EXPECT_EQ(findByGroupId(records, 0x2040910Au)->registerId(), 0x2040910Bu);
}

TEST_F(SmallList, MissesFindNothing) {
  EXPECT_EQ(findByRegisterId(records, 0x99999999u), nullptr);
  // The end entry is not a record of the list.
  EXPECT_EQ(findByRegisterId(records, kEndOfListId), nullptr);
  // Tags are exact keys: case, prefixes and extensions do not match.
  EXPECT_EQ(findByTagId(records, "m32_fc_in_9_rtdata_instreading"), nullptr);
  EXPECT_EQ(findByTagId(records, "m32_FC_IN_9_RTdata_Inst"), nullptr);
  EXPECT_EQ(findByTagId(records, "m32_FC_IN_9_RTdata_InstReadingX"), nullptr);
  EXPECT_EQ(findByTagId(records, ""), nullptr);
}

TEST(CrossBuild, SameRegisterIsFoundByGroupIdEvenWhenIdAndTagChange) {
  const CatalogRecord oldRecord = makeRecord(0x2090A105u, 0x20E0A105u, "m32_FC_CC_10_Config_OldName");
  const std::vector<CatalogRecord> newBuild{
      makeRecord(0x2090A105u, 0x2090A105u, "m32_FC_CC_10_Config_OldName"),  // same id and tag, other register
      makeRecord(0x2091A106u, 0x20E0A105u, "m32_FC_CC_10_Config_NewName"),
  };
  EXPECT_EQ(findByGroupId(newBuild, oldRecord.groupId()), &newBuild[1]);

  const CatalogRecord gone = makeRecord(0x20000001u, 0x20000001u, "m32_FC_X_Y_Z");
  EXPECT_EQ(findByGroupId(newBuild, gone.groupId()), nullptr);
}

class TagTranslation : public ::testing::Test {
 protected:
  std::vector<CatalogRecord> oldConfig{
      makeRecord(0x21101100u, 0x21101100u, "m32_FC_A_1_Config_Same"),
      makeRecord(0x21101101u, 0x2F101101u, "m32_FC_A_1_Config_Moved"),
      makeRecord(0x21101102u, 0x2E000001u, "m32_FC_A_1_Config_Dropped"),
  };
  std::vector<CatalogRecord> oldRef{
      makeRecord(0x22101100u, 0x22101100u, "m32_FC_B_1_RTdata_Value"),
      // Also present in the Config list under another GroupID: Config is searched first.
      makeRecord(0x21101101u, 0x2D000000u, "m32_FC_B_1_RTdata_Shadow"),
  };
  std::vector<CatalogRecord> newConfig{
      makeRecord(0x21101100u, 0x21101100u, "m32_FC_A_1_Config_Same"),
      makeRecord(0x21201105u, 0x2F101101u, "m32_FC_A_1_Config_Moved"),
  };
  std::vector<CatalogRecord> newRef{
      makeRecord(0x22301100u, 0x22101100u, "m32_FC_B_1_RTdata_Value"),
      makeRecord(0x23000000u, 0x2D000000u, "m32_FC_B_1_RTdata_Shadow"),
  };
  BuildRegisterLists oldBuild{oldConfig, oldRef};
  BuildRegisterLists newBuild{newConfig, newRef};
};

TEST_F(TagTranslation, CarriesRegisterIdsThroughGroupId) {
  EXPECT_EQ(translateRegisterTag(0x21101100u, oldBuild, newBuild), 0x21101100u);
  // Renumbered in the new build.
  EXPECT_EQ(translateRegisterTag(0x21101101u, oldBuild, newBuild), 0x21201105u);
  // Found in the Ref lists of both builds.
  EXPECT_EQ(translateRegisterTag(0x22101100u, oldBuild, newBuild), 0x22301100u);
}

TEST_F(TagTranslation, NoValueWhenEitherBuildLacksTheRegister) {
  EXPECT_EQ(translateRegisterTag(0x21101102u, oldBuild, newBuild), std::nullopt);  // gone in the new build
  EXPECT_EQ(translateRegisterTag(0x29999999u, oldBuild, newBuild), std::nullopt);  // unknown in the old build
  EXPECT_EQ(translateRegisterTag(kInvalidRegisterId, oldBuild, newBuild), std::nullopt);
}

}  // namespace
}  // namespace tavrox
