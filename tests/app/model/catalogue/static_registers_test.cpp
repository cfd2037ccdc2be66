/*
 * Checks the two built-in register tables, commandRegisters and enronArchiveRegisters, each an
 * array of tavrox::CatalogRecord closed by an end entry. recordsOf turns a table into a vector so
 * its size can be compared with the count constant. The Enron tags are checked in table order for
 * every record, while a parameterized suite checks all fields of selected records by their table
 * index.
 */
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/model/catalogue/static_registers.h"

namespace tolvane {
namespace {

// Collects pointers up to, but not including, the record whose isEndEntry is true, so the size
// excludes the end entry.
std::vector<const tavrox::CatalogRecord*> recordsOf(const tavrox::CatalogRecord* list) {
  std::vector<const tavrox::CatalogRecord*> records;
  for (; !list->isEndEntry(); ++list) records.push_back(list);
  return records;
}

// Record i has id 0xE0101000 + i and group 2 + i. The last one, "Response Code", therefore has id
// 0xE0101005 and group 7.
TEST(CommandRegisters, SixRecordsOfTheCommandManager) {
  const auto records = recordsOf(commandRegisters());
  ASSERT_EQ(records.size(), kCommandRegisterCount);
  const std::vector<std::string> tags{"PMIh_CommandRegister",  "PMIh_CommandArgument1", "PMIh_CommandArgument2",
                                      "PMIh_CommandArgument3", "PMIh_CommandArgument4", "PMIh_ResponseCode"};
  const std::vector<std::string> names{"Command Register", "Argument #1", "Argument #2",
                                       "Argument #3",      "Argument #4", "Response Code"};
  for (std::size_t i = 0; i < records.size(); ++i) {
    const auto& r = *records[i];
    EXPECT_EQ(r.registerId(), 0xE0101000u + i);
    EXPECT_EQ(r.groupId(), 2u + i);
    EXPECT_EQ(r.tagId(), tags[i]);
    EXPECT_EQ(r.registerName(), names[i]);
    EXPECT_EQ(r.manager(), "Command Manager");
    EXPECT_EQ(r.className(), "Commands");
    EXPECT_EQ(r.map(), "Command Register");
    EXPECT_EQ(r.instance(), 0u);
    EXPECT_EQ(r.attributes(), 0u);
    EXPECT_EQ(r.modbusFlags(), 0x2u);
  }
}

TEST(EnronArchive, RecordsInTableOrder) {
  const auto records = recordsOf(enronArchiveRegisters());
  ASSERT_EQ(records.size(), kEnronArchiveRegisterCount);

  // The ten event, flow and triggered records come first, and then the slave archives follow at
  // three records each: 10 + 20 × 3 = 70 tags.
  std::vector<std::string> expectedTags{
      "PMIh_EventArchive_Pointer",
      "PMIh_EventArchive_Counter",
      "PMIh_FA01_Pointers",
      "m32_AM_FlowArchive_1_Status_RecordIndex_Daily_EnronCounter",
      "m32_AM_FlowArchive_1_Status_RecordIndex_Interval_EnronCounter",
      "PMIh_FA02_Pointers",
      "m32_AM_FlowArchive_2_Status_RecordIndex_Daily_EnronCounter",
      "m32_AM_FlowArchive_2_Status_RecordIndex_Interval_EnronCounter",
      "PMIh_TR01_Pointers",
      "m32_AM_TriggeredArchive_1_Status_RecordIndex_EnronCounter",
  };
  for (int n = 1; n <= 20; ++n) {
    // {:02} zero-pads the slave number only in the PMIh tag (SA01); the m32 tags use the bare
    // number (SlaveArchive_1).
    expectedTags.push_back(fmt::format("PMIh_SA{:02}_Pointers", n));
    expectedTags.push_back(fmt::format("m32_AM_SlaveArchive_{}_Status_RecordIndex_Daily_EnronCounter", n));
    expectedTags.push_back(fmt::format("m32_AM_SlaveArchive_{}_Status_RecordIndex_Interval_EnronCounter", n));
  }
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i]->tagId(), expectedTags[i]) << i;
    EXPECT_EQ(records[i]->manager(), "Enron Manager");
    EXPECT_EQ(records[i]->modbusFlags(), 0x80000002u);
  }
}

// One expected record: its position in the Enron table and the fields it must hold.
struct EnronRecordCase {
  std::size_t index;
  std::uint32_t registerId;
  std::uint32_t groupId;
  const char* tag;
  const char* className;
  std::uint32_t instance;
  const char* map;
  const char* name;
  std::uint32_t attributes;
};

class EnronRecordTest : public ::testing::TestWithParam<EnronRecordCase> {};

TEST_P(EnronRecordTest, Fields) {
  const EnronRecordCase& c = GetParam();
  const tavrox::CatalogRecord& r = enronArchiveRegisters()[c.index];
  EXPECT_EQ(r.registerId(), c.registerId);
  EXPECT_EQ(r.groupId(), c.groupId);
  EXPECT_EQ(r.tagId(), c.tag);
  EXPECT_EQ(r.className(), c.className);
  EXPECT_EQ(r.instance(), c.instance);
  EXPECT_EQ(r.map(), c.map);
  EXPECT_EQ(r.registerName(), c.name);
  EXPECT_EQ(r.attributes(), c.attributes);
  // Every checked record also has value offset 0 and default value 0.
  EXPECT_EQ(r.valueOffset(), 0u);
  EXPECT_EQ(r.defaultValue(), 0.0f);
}

// For slave archive n, the pointers record sits at index 10 + 3(n−1), has id 0xF0300000 + n·0x1000
// and group 0x1DE + n − 1. For n = 20 this gives index 67, id 0xF0314000 and group 0x1F1. Its
// counters follow at id + 0x100 and id + 0x101. Test names use the position in this list, not the
// table index.
INSTANTIATE_TEST_SUITE_P(
    Table, EnronRecordTest,
    ::testing::Values(
        EnronRecordCase{0, 0xF0101000u, 0x1B8, "PMIh_EventArchive_Pointer", "Event Archive", 1,
                        "Access (16-bit Map Only)", "Event Request", 0},
        EnronRecordCase{1, 0xF0101100u, 0x1B9, "PMIh_EventArchive_Counter", "Event Archive", 1, "Counters",
                        "Record Index Enron Counter", 0x100},
        EnronRecordCase{2, 0xF0201000u, 0x1BE, "PMIh_FA01_Pointers", "Flow Archive", 1, "Access (16-bit Map Only)",
                        "Daily/Interval Requests", 0},
        EnronRecordCase{3, 0xF0201100u, 0, "m32_AM_FlowArchive_1_Status_RecordIndex_Daily_EnronCounter",
                        "Flow Archive", 1, "Counters", "Record Index Daily Enron Counter", 0x100},
        EnronRecordCase{5, 0xF0202000u, 0x1BF, "PMIh_FA02_Pointers", "Flow Archive", 2, "Access (16-bit Map Only)",
                        "Daily/Interval Requests", 0},
        EnronRecordCase{7, 0xF0202101u, 0, "m32_AM_FlowArchive_2_Status_RecordIndex_Interval_EnronCounter",
                        "Flow Archive", 2, "Counters", "Record Index Interval Enron Counter", 0x100},
        EnronRecordCase{8, 0xF0401000u, 0x1D2, "PMIh_TR01_Pointers", "Triggered Archive", 1,
                        "Access (16-bit Map Only)", "Triggered Record Requests", 0},
        EnronRecordCase{9, 0xF0401100u, 0, "m32_AM_TriggeredArchive_1_Status_RecordIndex_EnronCounter",
                        "Triggered Archive", 1, "Counters", "Record Index Triggered Enron Counter", 0x100},
        EnronRecordCase{10, 0xF0301000u, 0x1DE, "PMIh_SA01_Pointers", "Slave Archive", 1, "Access (16-bit Map Only)",
                        "Daily/Interval Requests", 0},
        EnronRecordCase{11, 0xF0301100u, 0, "m32_AM_SlaveArchive_1_Status_RecordIndex_Daily_EnronCounter",
                        "Slave Archive", 1, "Counters", "Record Index Daily Enron Counter", 0x100},
        EnronRecordCase{16, 0xF0303000u, 0x1E0, "PMIh_SA03_Pointers", "Slave Archive", 3, "Access (16-bit Map Only)",
                        "Daily/Interval Requests", 0},
        EnronRecordCase{67, 0xF0314000u, 0x1F1, "PMIh_SA20_Pointers", "Slave Archive", 20,
                        "Access (16-bit Map Only)", "Daily/Interval Requests", 0},
        EnronRecordCase{68, 0xF0314100u, 0, "m32_AM_SlaveArchive_20_Status_RecordIndex_Daily_EnronCounter",
                        "Slave Archive", 20, "Counters", "Record Index Daily Enron Counter", 0x100},
        EnronRecordCase{69, 0xF0314101u, 0, "m32_AM_SlaveArchive_20_Status_RecordIndex_Interval_EnronCounter",
                        "Slave Archive", 20, "Counters", "Record Index Interval Enron Counter", 0x100}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace
}  // namespace tolvane
