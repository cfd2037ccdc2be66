/*
 * Tests for openDesign and createDesign, which open or create a design database and copy its
 * Settings rows into a DesignState, reloading the catalogue for the design's firmware and model.
 * Each test builds a design file through the fixture, calls the function with a recording or
 * throwing CatalogueReload, then checks the returned outcome, the state and sometimes the database
 * or file bytes. Because the fixture's state starts from startupState, an "unchanged" expectation
 * means the current library firmware (3.041 in these tests) and the startup model TavroAG1.
 */
#include "app/model/design/design_open.h"

#include <stdexcept>

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include "catalogue/tavrox_registers.h"
#include "tests/app/model/design/design_database_peer.h"
#include "tests/app/model/support/capturing_console.h"
#include "tests/support/temp_folder.h"

namespace tolvane {
namespace {

using testing::CapturingConsole;
using testing::TempFolder;

// The state after start-up: the library's current firmware for the
// generation-1 target.
DesignState startupState() {
  DesignState state;
  state.currentFirmwareVersion = GetCurrentFirmwareVersion();
  // Starting firmwareVersion equal to the current version lets tests detect whether an open
  // replaced it.
  state.firmwareVersion = state.currentFirmwareVersion;
  state.deviceModelName = std::string(kStartupModelName);
  state.deviceModelId = kStartupModelId;
  return state;
}

class OpenDesignTest : public ::testing::Test {
 protected:
  TempFolder folder;
  std::filesystem::path design = folder / "Plant.tvd";
  DesignDatabase database;
  DesignState state = startupState();
  std::vector<std::pair<std::string, std::string>> reloads;
  // Records every (firmware, model) call, so tests can assert both how many reloads ran and with
  // which arguments.
  CatalogueReload reload = [this](const std::string& firmware, const std::string& model) {
    reloads.emplace_back(firmware, model);
  };

  // A design with the given Settings rows and groups at the given addresses.
  void writeDesign(const std::vector<std::pair<std::string, std::string>>& settings,
                   const std::vector<int>& addresses) {
    DesignDatabase writer;
    // create fills Settings with its own rows; the DELETE below removes them so that only the rows
    // passed in exist.
    writer.create(design, {"x", "x", "x"});
    connectionOf(writer).exec("DELETE FROM Settings");
    for (const auto& [field, value] : settings) {
      SQLite::Statement insert(connectionOf(writer), "INSERT INTO Settings VALUES (?, ?)");
      insert.bind(1, field);
      insert.bind(2, value);
      insert.exec();
    }
    for (int address : addresses) {
      // Each group gets exactly one register, so the number of addresses equals the records the
      // open should count.
      const auto block = writer.insertGroup({0, "G", address, 0, false});
      RegisterRow row;
      row.blockId = block;
      writer.insertRegister(row);
    }
  }
};

TEST_F(OpenDesignTest, TheDesignsFirmwareAndModelAreAdoptedWithOneCatalogueReload) {
  // The three registers give recordsUsed 3, while the repeated 7000 collapses into two used
  // starting addresses.
  writeDesign({{"Firmware", "3.538"}, {"Model", "TavroCG2"}, {"MapName", "North"}}, {7000, 7100, 7000});

  const auto outcome = openDesign(state, database, design, false, reload);

  ASSERT_TRUE(outcome.opened()) << outcome.detail;
  EXPECT_TRUE(state.databaseOpen);
  EXPECT_EQ(state.databasePath, design.string());
  EXPECT_EQ(state.firmwareVersion, "3.538");
  EXPECT_EQ(state.deviceModelName, "TavroCG2");
  // The design stores only the model name, so openDesign must derive this id from the Model row.
  EXPECT_EQ(state.deviceModelId, 0x33000002u);
  EXPECT_EQ(state.mapName, "North");
  EXPECT_EQ(state.recordsUsed, 3u);
  EXPECT_EQ(state.usedStartingAddresses, (UsedStartingAddresses{"7000", "7100"}));
  EXPECT_EQ(reloads, (std::vector<std::pair<std::string, std::string>>{{"3.538", "TavroCG2"}}));
}

TEST_F(OpenDesignTest, ACatalogueThatFailsToLoadLeavesTheFirmwareAndModelInUse) {
  writeDesign({{"Firmware", "3.538"}, {"Model", "TavroCG2"}}, {7000});
  // The snapshot shows that a failed reload leaves firmware, model and id exactly as they were.
  const DesignState before = state;
  const CatalogueReload failing = [](const std::string&, const std::string&) {
    throw std::runtime_error("no catalogue for this firmware");
  };

  const auto outcome = openDesign(state, database, design, false, failing);

  EXPECT_EQ(outcome.status, OpenOutcome::Status::Invalid);
  EXPECT_FALSE(state.databaseOpen);
  EXPECT_EQ(state.firmwareVersion, before.firmwareVersion);
  EXPECT_EQ(state.deviceModelName, before.deviceModelName);
  EXPECT_EQ(state.deviceModelId, before.deviceModelId);
}

TEST_F(OpenDesignTest, ANewDesignsFirmwareModelAndNameAreAdoptedOnceItExists) {
  const NewDesignSettings fresh{"3.538", "TavroCG2", "South"};

  // The parent folder does not exist, so creation fails before any setting is adopted.
  auto outcome = createDesign(state, database, folder / "missing" / "New.tvd", fresh);
  EXPECT_FALSE(outcome.opened());
  EXPECT_EQ(state.deviceModelName, "TavroAG1") << "nothing was created";

  outcome = createDesign(state, database, design, fresh);
  ASSERT_TRUE(outcome.opened()) << outcome.detail;
  EXPECT_EQ(state.firmwareVersion, "3.538");
  EXPECT_EQ(state.deviceModelName, "TavroCG2");
  EXPECT_EQ(state.deviceModelId, 0x33000002u);
  EXPECT_EQ(state.mapName, "South");
  EXPECT_EQ(database.setting("Model"), std::optional<std::string>("TavroCG2"));
}

TEST_F(OpenDesignTest, MissingOrDifferentlyCasedRowsLeaveTheStateAlone) {
  // The key lookup is case-sensitive, so "firmware" is ignored; with no Firmware or Model row, no
  // reload runs and mapName is kept.
  writeDesign({{"firmware", "3.025"}}, {});
  state.mapName = "Previous";

  const auto outcome = openDesign(state, database, design, false, reload);

  ASSERT_TRUE(outcome.opened());
  EXPECT_EQ(state.firmwareVersion, "3.041");
  EXPECT_EQ(state.deviceModelName, "TavroAG1");
  EXPECT_EQ(state.mapName, "Previous");
  EXPECT_TRUE(reloads.empty());
}

TEST_F(OpenDesignTest, ATextFileIsNotAValidConfigurationFileAndInBatchModeGoesToTheConsole) {
  const std::string text = "not a design\n";
  testing::writeBytes(design, text);
  state.commandLineMode = true;
  // Addresses left over from an earlier design must be cleared even when this open fails.
  state.usedStartingAddresses.insert("7000");  // of the design open before
  CapturingConsole console;

  // With commandLineMode set, the failure message is also written to the console followed by a
  // newline.
  const auto outcome = openDesign(state, database, design, false, reload, &console);

  EXPECT_EQ(outcome.status, OpenOutcome::Status::Invalid);
  EXPECT_EQ(outcome.message, "Not a valid Configuration File");
  EXPECT_EQ(console.text(), "Not a valid Configuration File\n");
  EXPECT_FALSE(state.databaseOpen);
  EXPECT_FALSE(database.isOpen());
  EXPECT_TRUE(state.usedStartingAddresses.empty());
  // A rejected file is left byte for byte as it was, not overwritten.
  EXPECT_EQ(testing::readBytes(design), text);
}

TEST_F(OpenDesignTest, CreatingWritesTheStateIntoTheNewDesign) {
  state.firmwareVersion = "3.538";
  state.deviceModelName = "TavroBG2";
  state.mapName = "South";
  state.usedStartingAddresses.insert("7000");

  // Passing true creates the file and writes the state's firmware, model and map name into its
  // Settings.
  const auto outcome = openDesign(state, database, design, true, reload);

  ASSERT_TRUE(outcome.opened()) << outcome.detail;
  EXPECT_EQ(database.setting("Firmware"), std::optional<std::string>("3.538"));
  EXPECT_EQ(database.setting("Model"), std::optional<std::string>("TavroBG2"));
  EXPECT_EQ(database.setting("MapName"), std::optional<std::string>("South"));
  EXPECT_TRUE(state.usedStartingAddresses.empty());
}

TEST_F(OpenDesignTest, AFailedCreationSaysSoAndAMissingFileIsUnavailable) {
  writeDesign({{"Firmware", "3.538"}}, {});
  // Asking to create over an existing design fails and reports that creation was impossible.
  auto outcome = openDesign(state, database, design, true, reload);
  EXPECT_EQ(outcome.status, OpenOutcome::Status::Invalid);
  EXPECT_EQ(outcome.message, "Unable to create Configuration File");

  const auto missing = folder / "missing.tvd";
  // Opening a file that does not exist without the create flag is Unavailable, yet the path is
  // still recorded and no file appears.
  outcome = openDesign(state, database, missing, false, reload);
  EXPECT_EQ(outcome.status, OpenOutcome::Status::Unavailable);
  EXPECT_EQ(state.databasePath, missing.string());
  EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
}  // namespace tolvane
