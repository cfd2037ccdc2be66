/*
 * Tests the step that turns an open design session into a map file and an HTML manual beside it.
 * Each case gets a new temporary folder. Settings are written into an INI file there and read back
 * as generation options. Together with the design's model, they decide the size cap, the map
 * header's format version and which members the map carries. Each map-writing case builds an
 * example design, opens it in a DesignSession and runs the output call with a fixed clock and a
 * recording reporter. It then checks the files on disk, the session state and the remembered maps
 * folder.
 */
#include "app/outputs/session_outputs.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/model/catalogue/catalogue_library.h"
#include "app/model/session/design_session.h"
#include "app/model/settings/settings_file.h"
#include "app/outputs/map_format.h"
#include "app/outputs/reporter.h"
#include "examples/example_design.h"
#include "tests/app/model/fixed_time.h"
#include "tests/app/model/session/session_test_access.h"
#include "tests/support/temp_folder.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

TEST(GenerationOptions, FollowTheGenerateSettingsWithTheirDefaults) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> keys;
    bool manual;
    bool database;
  };
  // A missing key reads as on and "0" turns a member off. The "2" and "-1" rows both read as on,
  // and text that is not a number gives the default rather than off.
  const Case cases[] = {
      {{}, true, true},
      {{{"IncludeManual", "0"}}, false, true},
      {{{"IncludeManual", "1"}, {"IncludeDatabaseZip", "0"}}, true, false},
      {{{"IncludeDatabaseZip", "2"}}, true, true},
      {{{"IncludeDatabaseZip", "-1"}}, true, true},
      {{{"IncludeDatabaseZip", "none"}, {"IncludeManual", "off"}}, true, true},  // not numbers: the defaults
  };
  for (const Case& c : cases) {
    // Each case gets a new folder, so no key written by an earlier case is read by a later one.
    const TempFolder folder;
    SettingsFile settings(folder / "Tolvane.INI");
    for (const auto& [key, value] : c.keys) settings.writeString("Generate", key, value);
    const GenerationOptions options = readGenerationOptions(settings);
    EXPECT_EQ(options.includeManual, c.manual) << c.keys.size();
    EXPECT_EQ(options.includeDatabase, c.database) << c.keys.size();
  }
}

TEST(GenerationOptions, TheCapFollowsTheModelsGeneration) {
  // Each pair is a model id and the size cap defaultSizeCap must return for it. The zero id gets
  // the larger cap, 196608, not 65536.
  const std::pair<std::uint32_t, std::uint32_t> cases[] = {
      {0x31000001u, 65536u}, {0x32000002u, 196608u}, {0x33000002u, 196608u}, {0x00000011u, 65536u}, {0u, 196608u}};
  for (const auto& [modelId, cap] : cases) EXPECT_EQ(map::defaultSizeCap(modelId), cap) << std::hex << modelId;
}

TEST(GenerationOptions, TheManualLiesBesideTheMap) {
  // The manual takes the map's stem plus "_Manual.html". The second path shows that a dot in a
  // folder name is not read as an extension, so "/maps.d/Plant" becomes
  // "/maps.d/Plant_Manual.html".
  EXPECT_EQ(manualPathForMap("/maps/Plant.pmap"), fs::path("/maps/Plant_Manual.html"));
  EXPECT_EQ(manualPathForMap("/maps.d/Plant"), fs::path("/maps.d/Plant_Manual.html"));
}

// Create Map && Manual on designs of both generations with the settings a
// user can choose: what lands in the map follows the design and the settings.
TEST(CreateMapAndManual, TheMapCarriesWhatTheSettingsAndTheModelAllow) {
  struct Case {
    const char* firmware;
    const char* model;
    std::vector<std::pair<const char*, const char*>> keys;
    std::uint32_t cap;
    std::uint16_t formatVersion;
    bool manualMember;
    bool databaseMember;
  };
  // The columns are firmware, model, settings written, expected cap, header format version, and
  // whether the manual and database members are present. The last row expects no database member
  // even with default settings.
  const Case cases[] = {
      {"3.538", "TavroCG2", {}, 196608u, 4, true, true},
      {"3.538", "TavroCG2", {{"IncludeManual", "0"}}, 196608u, 4, false, true},
      {"3.538", "TavroBG2", {{"IncludeDatabaseZip", "0"}}, 196608u, 4, true, false},
      // A generation-1 map never carries its design.
      {"3.041", "TavroAG1", {}, 65536u, 3, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.keys.size()));
    const TempFolder folder;
    const fs::path design = folder / "Plant.tvd";
    example::createExampleDesign(design, c.firmware, c.model);
    DesignSession session(tavroxRegistersLibrary(), folder / "Tolvane.INI");
    // Settings are written before the design is opened and before the map is generated.
    for (const auto& [key, value] : c.keys) SessionTestAccess::settings(session).writeString("Generate", key, value);
    ASSERT_TRUE(session.open(design, false, true).succeeded());
    // The maps folder is created here, so the output call is only exercised writing into a folder
    // that exists.
    fs::create_directories(folder / "maps");

    RecordingReporter reporter;
    const CreateMapOutcome outcome =
        createMapAndManual(session, folder / "maps" / "Plant.pmap", reporter, testing::fixedLocalTime);
    EXPECT_TRUE(reporter.entries().empty());
    EXPECT_TRUE(outcome.map.written);
    // The cap chosen for the model is kept in the session state. The map's folder is stored with a
    // trailing separator under Common/MapsDirectory.
    EXPECT_EQ(session.state().maxFileSize, c.cap);
    EXPECT_EQ(session.settings().readString("Common", "MapsDirectory", ""), (folder / "maps").string() + "/");
    EXPECT_TRUE(fs::exists(folder / "maps" / "Plant_Manual.html"));

    const std::string bytes = testing::readBytes(folder / "maps" / "Plant.pmap");
    // The header is parsed from the raw bytes on disk. A member that was left out has its offset
    // set to map::kAbsentMember.
    const auto header = map::parseMapHeader(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->formatVersion, c.formatVersion);
    EXPECT_EQ(header->manualOffset != map::kAbsentMember, c.manualMember);
    EXPECT_EQ(header->databaseOffset != map::kAbsentMember, c.databaseMember);
  }
}

TEST(CreateManualOnly, WritesOnlyTheManualAndKeepsNoPageString) {
  const TempFolder folder;
  const fs::path design = folder / "Plant.tvd";
  example::createExampleDesign(design, "3.538", "TavroCG2");
  DesignSession session(tavroxRegistersLibrary(), folder / "Tolvane.INI");
  ASSERT_TRUE(session.open(design, false, true).succeeded());
  fs::create_directories(folder / "out");

  // Only the manual is asked for. The folder count below proves no map or other file appears, yet
  // the folder is still remembered as the maps directory.
  createManualOnly(session, folder / "out" / "Plant.html", testing::fixedLocalTime);

  EXPECT_TRUE(fs::exists(folder / "out" / "Plant.html"));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder / "out"), fs::directory_iterator()), 1);
  EXPECT_EQ(session.settings().readString("Common", "MapsDirectory", ""), (folder / "out").string() + "/");
}

// The manual goes first: when it cannot be written, the error goes to the
// caller and no map is tried.
TEST(CreateMapAndManual, AManualThatCannotBeWrittenStopsBeforeTheMap) {
  const TempFolder folder;
  const fs::path design = folder / "Plant.tvd";
  example::createExampleDesign(design, "3.538", "TavroCG2");
  DesignSession session(tavroxRegistersLibrary(), folder / "Tolvane.INI");
  ASSERT_TRUE(session.open(design, false, true).succeeded());
  // A directory at the manual's path makes writing the manual fail without needing any permission
  // setup.
  fs::create_directories(folder / "maps" / "Plant_Manual.html");  // a folder where the manual belongs

  RecordingReporter reporter;
  // The failure reaches the caller as a thrown runtime_error, not as a reporter entry, which is
  // why the reporter stays empty.
  EXPECT_THROW(createMapAndManual(session, folder / "maps" / "Plant.pmap", reporter, testing::fixedLocalTime),
               std::runtime_error);
  EXPECT_TRUE(reporter.entries().empty());
  EXPECT_TRUE(fs::is_directory(folder / "maps" / "Plant_Manual.html"));
  // Nothing else is left there: no map, no backup, no half-written file.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder / "maps"), fs::directory_iterator()), 1);
}

TEST(CreateMapAndManual, NeedsAnOpenDesign) {
  const TempFolder folder;
  // The session is built but no design is opened.
  DesignSession session(tavroxRegistersLibrary(), folder / "Tolvane.INI");
  RecordingReporter reporter;
  // Both calls throw logic_error before touching disk: no manual appears, and no Common section is
  // created in the settings.
  EXPECT_THROW(createMapAndManual(session, folder / "Plant.pmap", reporter), std::logic_error);
  EXPECT_THROW(createManualOnly(session, folder / "Plant.html"), std::logic_error);
  EXPECT_FALSE(fs::exists(folder / "Plant_Manual.html"));
  EXPECT_FALSE(session.settings().sectionExists("Common"));
}

}  // namespace
}  // namespace tolvane
