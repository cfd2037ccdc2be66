// Reading the open design into the manual's snapshot: row kinds, display
// texts, the units table from the settings, and the page string's life.
#include <filesystem>
#include <fstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/model/design/design_database.h"
#include "app/model/design/design_state.h"
#include "app/model/settings/settings_file.h"
#include "app/outputs/manual_html.h"
#include "app/outputs/manual_source.h"
#include "app/outputs/page_string.h"
#include "tests/support/temp_folder.h"

namespace tolvane::manual {
namespace {

namespace fs = std::filesystem;

// SetUp builds a fresh design database in a temporary folder, with one group of five registers
// (one of each row kind) and a second group with no registers. TearDown closes the database.
class ManualSource : public ::testing::Test {
 protected:
  void SetUp() override {
    // The first test expects "Plant" back as the design's map name.
    database_.create(dir_ / "d.tvd", NewDesignSettings{"3.538", "TavroCG2", "Plant"});
    GroupRow group;
    group.blockName = "Run";
    group.startingAddress = 7000;
    group.dataType = 0;
    // The returned id links each register added below to this group.
    const std::int64_t block = database_.insertGroup(group);
    // Position 0 is the only row given a firmware name and rw 0. The first test expects that name
    // as the row's display text, RO as its access, and Float and TEMP as its type and category.
    Add(block, 0, 0x21101105u, "m32_FR_FR1_Holding_Temperature", "Temperature", 0x0108u, "\u00B0C");
    // The invalid id; Add gives it its own register text.
    Add(block, 1, 0xEEEEEEEEu, "m32_Gone", "Gone", 0, "");
    // These three rows share their id, attributes, units and access, so the different kinds the
    // test expects for them must come from their tags or names.
    Add(block, 2, 0xFFFFFFFFu, "PMIh_TR01_Reserved", "Trend", 0x0000u, "");
    Add(block, 3, 0xFFFFFFFFu, "PMIh_FA01_Pointers", "Daily", 0x0000u, "");
    Add(block, 4, 0xFFFFFFFFu, "PMIh_CommandRegister", "Command", 0x0000u, "");
    // A group with no registers, which must still be read back as a second group with an empty row
    // list.
    database_.insertGroup(GroupRow{0, "Empty", 7100, 1, false});
  }
  void TearDown() override {
    database_.close();
  }

  void Add(std::int64_t block, std::int32_t position, std::uint32_t id, const std::string& tag,
           const std::string& name, std::uint32_t attributes, const std::string& units) {
    tolvane::RegisterRow row;
    row.blockId = block;
    row.modbusId = position;
    row.registerId = id;
    // Every id except the invalid one gets the same register text, the 0xFFFFFFFF rows included.
    row.registerStr = id == 0xEEEEEEEEu ? "0xEEEEEEEE" : "0x21101105";
    row.tagIdStr = tag;
    row.registerName = name;
    if (position == 0) row.fwRegisterName = "FR1: Holding: Temperature";
    row.attributes = attributes;
    row.unitStr = units;
    row.rw = position == 0 ? 0 : 1;
    database_.insertRegister(row);
  }

  // dir_ binds to folder_'s path, so folder_ must stay declared before dir_.
  const tolvane::testing::TempFolder folder_{"manual-source"};
  const fs::path& dir_ = folder_.path();
  DesignDatabase database_;
};

TEST_F(ManualSource, RowsCarryTheirKindAndDisplayTexts) {
  // This settings file is never created, so the design is read with settings from a missing file.
  const SettingsFile settings(dir_ / "none.ini");
  const Design design = ReadDesign(database_, settings);
  EXPECT_EQ(design.mapName, "Plant");
  ASSERT_EQ(design.groups.size(), 2u);
  const auto& rows = design.groups[0].rows;
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].kind, RowKind::Ordinary);
  EXPECT_EQ(rows[0].name, "FR1: Holding: Temperature");
  EXPECT_EQ(rows[0].dataType, "Float");
  EXPECT_EQ(rows[0].category, "TEMP");
  EXPECT_EQ(rows[0].access, "RO");
  EXPECT_EQ(rows[0].units, "\u00B0C");
  EXPECT_EQ(rows[1].kind, RowKind::Invalid);
  EXPECT_EQ(rows[2].kind, RowKind::ArchiveReserved);
  EXPECT_EQ(rows[2].dataType, "INT16");
  EXPECT_EQ(rows[3].kind, RowKind::Archive);
  EXPECT_EQ(rows[4].kind, RowKind::Pseudo);
  EXPECT_EQ(rows[4].dataType, "INT32");
  EXPECT_TRUE(design.groups[1].rows.empty());
}

TEST_F(ManualSource, UnitsTableFollowsTheSettings) {
  std::ofstream(dir_ / "units.ini") << "[TavroK UNITS]\n1=0x0C00\n";
  const Design design = ReadDesign(database_, SettingsFile(dir_ / "units.ini"));
  // The table has 39 entries although the file lists one. Entries 1 and 8 are checked for their
  // category, units and rate texts.
  ASSERT_EQ(design.unitsTable.size(), 39u);
  EXPECT_EQ(design.unitsTable[1].category, "Uncorrected Gas Volume");
  EXPECT_EQ(design.unitsTable[1].rate, "per day");
  EXPECT_EQ(design.unitsTable[8].category, "Temperature");
  EXPECT_EQ(design.unitsTable[8].units, "\u00B0C");
  EXPECT_EQ(design.unitsTable[8].rate, "n/a");
}

TEST_F(ManualSource, PageStringIsKeptOnlyWhenAskedFor) {
  std::ofstream(dir_ / "p.ini") << "[Generate]\nSaveManualCSV=1\nIncludeDescriptionTagID=1\n";
  const SettingsFile settings(dir_ / "p.ini");
  DesignState state;
  state.deviceModelName = "TavroCG2";
  // Zero-initialised. tm_year counts from 1900 and tm_mon from 0, which gives the month name and
  // year the body is expected to show.
  std::tm now{};
  now.tm_year = 124;
  now.tm_mon = 2;
  now.tm_mday = 5;

  ManualRequest request;
  request.manualPath = dir_ / "m_Manual.html";
  // The first call leaves keepPageString at its default, so only the files and the body are made.
  const ManualTexts texts = WriteManual(request, state, database_, settings, 3538, now);
  EXPECT_THAT(SplitLines(texts.body), ::testing::Contains("Created: March 5, 2024"));
  EXPECT_THAT(SplitLines(texts.body),
              ::testing::Contains("FR1: Holding: Temperature\n(m32_FR_FR1_Holding_Temperature)"));
  // With SaveManualCSV on, the CSV is written beside the page under the same stem.
  EXPECT_TRUE(fs::exists(dir_ / "m_Manual.csv"));

  EXPECT_TRUE(texts.pageContent.empty()) << "no page string is made when none is kept";

  request.keepPageString = true;
  // The same inputs and the same fixed time make the same body, so this page string can be checked
  // against the first call's body.
  const ManualTexts kept = WriteManual(request, state, database_, settings, 3538, now);
  EXPECT_EQ(kept.pageContent, PageContentFromCp1252(texts.body));
}

}  // namespace
}  // namespace tolvane::manual
