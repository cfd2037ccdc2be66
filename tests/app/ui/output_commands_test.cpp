// Create Map && Manual, Create Manual Only and Extract from Generated Map,
// run through the real window with scripted answers in place of a user.
#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QAction>
#include <QLabel>

#include "app/model/settings/paths.h"
#include "app/model/settings/settings_file.h"
#include "app/outputs/batch_mode.h"
#include "app/outputs/map_extraction.h"
#include "app/outputs/map_generation.h"
#include "app/ui/window_progress.h"
#include "examples/example_design.h"
#include "tests/app/model/fixed_time.h"
#include "tests/app/model/support/capturing_console.h"
#include "tests/app/ui/window_fixture.h"
#include "ui_main_form.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using testing::CapturingConsole;
using testing::qtPath;
using testing::readBytes;
using testing::WindowTest;

// The first 176 bytes of a map: its magic, a format version and the
// database member's offset and length; nothing else.
std::string mapHeader(std::uint16_t formatVersion, std::int32_t databaseOffset, std::uint32_t databaseLength) {
  // The 176 bytes start as zeros, and only the magic and three fields are filled in. `put` writes
  // `value` little-endian over `size` bytes, so a length of 1000 at offset 84 becomes E8 03 00 00.
  // An offset of -1 is cast to 0xFFFFFFFF, so all four bytes become FF.
  std::string bytes(176, '\0');
  bytes.replace(0, 4, std::string("mbn\0", 4));
  const auto put = [&](std::size_t at, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  put(4, formatVersion, 2);
  put(80, static_cast<std::uint32_t>(databaseOffset), 4);
  put(84, databaseLength, 4);
  return bytes;
}

// Looks only at the folder's own entries and not into subfolders. Names shorter than `ending` are
// skipped before `compare`, whose start offset would otherwise wrap around;
// "NorthField_3.538.sbck" matches "_3.538.sbck".
bool anyFileEndingIn(const fs::path& folder, const std::string& ending) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0) return true;
  }
  return false;
}

class OutputCommandsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The window's clock is fixed so that anything it stamps with the time matches the batch run,
    // which is given the same clock.
    window->setClock(&testing::fixedLocalTime);
  }
  // A fresh SettingsFile over the INI file in the fixture folder each call, so every read sees
  // what is on disk now.
  SettingsFile settings() { return SettingsFile(folder / "Tolvane.INI"); }
  // The example design at folder/sub/NorthField.tvd, open in the window.
  fs::path openExample(const std::string& sub) {
    fs::create_directories(folder / sub);
    const fs::path file = folder / sub / "NorthField.tvd";
    example::createExampleDesign(file, "3.538", "TavroCG2");
    // The design is written with firmware "3.538" and model "TavroCG2". Opening it is only
    // expected, not asserted, so a failure here still lets the test report what follows.
    EXPECT_TRUE(window->openDesignFile(qtPath(file)));
    return file;
  }
  void createMap(const fs::path& map) {
    // The queued path answers the save dialog that the generate command asks next.
    prompts.files = {qtPath(map)};
    choose(form().actGenerate);
  }
};

// The window's Create Map must write byte-for-byte the same map, manual page and manual CSV as a
// batch job over an identical design.
TEST_F(OutputCommandsTest, CreateMapWritesTheFilesTheBatchJobWrites) {
  settings().writeString("Generate", "SaveManualCSV", "1");
  // A job embeds no design unless it asks; the window's settings say the same.
  settings().writeString("Generate", "IncludeDatabaseZip", "0");
  const fs::path design = openExample("window");
  createMap(folder / "window/NorthField.pmap");

  ASSERT_EQ(prompts.fileChoices.size(), 1u);
  EXPECT_EQ(prompts.fileChoices[0].title, "Save Generated Map As");
  EXPECT_EQ(prompts.fileChoices[0].filter, "Generated Map Files (*.pmap)|*.pmap");
  EXPECT_EQ(prompts.fileChoices[0].defaultExtension, "*.pmap");
  // The save dialog starts in the default maps folder, since the settings name no maps folder yet.
  EXPECT_EQ(prompts.fileChoices[0].folder, QString::fromStdString(defaultMapsFolder()));
  // A clean run says nothing and keeps no log.
  EXPECT_TRUE(prompts.silent());
  EXPECT_FALSE(fs::exists(folder / "window/NorthField_Exceptions.log"));
  // The backup's name ends with the design's firmware, "_3.538.sbck".
  EXPECT_TRUE(anyFileEndingIn(folder / "window", "_3.538.sbck"));
  // The chosen folder is stored as the maps folder with a trailing slash.
  EXPECT_EQ(settings().readString("Common", "MapsDirectory", ""), (folder / "window").string() + "/");
  EXPECT_EQ(session->state().maxFileSize, 196608u);

  // The same design through a batch job with the same clock.
  fs::create_directories(folder / "batch");
  example::createExampleDesign(folder / "batch/NorthField.tvd", "3.538", "TavroCG2");
  {
    std::ofstream job(folder / "batch/job.ini");
    // The job mirrors the window run: the same firmware, the manual included, no embedded
    // database, and an output beside its own design.
    job << "[Tolvane]\nFirmware=3.538\nInputFile=" << (folder / "batch/NorthField.tvd").string()
        << "\nOutputFile=" << (folder / "batch/NorthField.pmap").string()
        << "\nDeviceModelName=TavroC-G2\nDeviceModelID=0x33000002\nIncludeManual=1\nIncludeDatabaseZip=0\n";
  }
  CapturingConsole console;
  BatchEnvironment environment;
  environment.console = &console;
  environment.settingsFile = folder / "Tolvane.INI";
  environment.clock = &testing::fixedLocalTime;
  // The console's text is printed only when the job does not return 0.
  ASSERT_EQ(runBatchJob((folder / "batch/job.ini").string(), environment), 0) << console.text();

  for (const char* name : {"NorthField.pmap", "NorthField_Manual.html", "NorthField_Manual.csv"}) {
    SCOPED_TRACE(name);
    const std::string made = readBytes(folder / "window" / name);
    EXPECT_FALSE(made.empty());
    // Comparing with `EXPECT_TRUE` keeps the binary contents out of the failure message;
    // `EXPECT_FALSE(made.empty())` above rules out two empty files passing as equal.
    EXPECT_TRUE(made == readBytes(folder / "batch" / name));
  }
  EXPECT_TRUE(fs::exists(design));
}

TEST_F(OutputCommandsTest, ARefusedMapIsShownAndLoggedAndTheDesignStillBackedUp) {
  fs::create_directories(folder / "maps");
  openExample("design");
  // An empty group refuses the map.
  session->addGroup();
  // Generation is refused after the manual was written, so the manual survives while the map does
  // not. The exceptions log and the backup are still written.
  createMap(folder / "maps/Plant.pmap");

  ASSERT_EQ(prompts.errors.size(), 1u);
  // `kEmptyGroupMessage` is converted with its explicit size, so the comparison does not depend on
  // it being null-terminated.
  EXPECT_EQ(prompts.errors[0], QString::fromUtf8(kEmptyGroupMessage.data(), kEmptyGroupMessage.size()));
  EXPECT_FALSE(fs::exists(folder / "maps/Plant.pmap"));
  EXPECT_TRUE(fs::exists(folder / "maps/Plant_Exceptions.log"));
  // The manual written before the map stays.
  EXPECT_TRUE(fs::exists(folder / "maps/Plant_Manual.html"));
  EXPECT_TRUE(anyFileEndingIn(folder / "maps", ".sbck"));
  // The window is usable again.
  EXPECT_FALSE(window->progress().busy());
  EXPECT_TRUE(form().actGenerate->isEnabled());
  EXPECT_TRUE(form().pnlClient->isEnabled());
}

TEST_F(OutputCommandsTest, CreateManualOnlyWritesTheManualAndOpensIt) {
  openExample("design");
  fs::create_directories(folder / "manuals");
  prompts.files = {qtPath(folder / "manuals/Plant.html")};
  choose(form().actCreateManual);

  ASSERT_EQ(prompts.fileChoices.size(), 1u);
  EXPECT_EQ(prompts.fileChoices[0].title, "Save Manual As");
  EXPECT_EQ(prompts.fileChoices[0].filter, "Manual Files (*.html)|*.html");
  EXPECT_EQ(prompts.fileChoices[0].defaultExtension, "*.html");
  EXPECT_TRUE(prompts.silent());
  // `rfind` from position 0 is a prefix test: it returns 0 only when the file starts with
  // "<!DOCTYPE".
  EXPECT_EQ(readBytes(folder / "manuals/Plant.html").rfind("<!DOCTYPE", 0), 0u);
  EXPECT_EQ(prompts.documents, std::vector<QString>{qtPath(folder / "manuals/Plant.html")});
  // Manual Only also stores its folder as the maps folder.
  EXPECT_EQ(settings().readString("Common", "MapsDirectory", ""), (folder / "manuals").string() + "/");
  // Nothing but the manual: no map, no backup.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder / "manuals"), fs::directory_iterator()), 1);

  // Cancelled: nothing written, nothing opened.
  choose(form().actCreateManual);
  EXPECT_EQ(prompts.documents.size(), 1u);
}

TEST_F(OutputCommandsTest, CreateManualOnlyShowsAFailureAndOpensNothing) {
  settings().writeString("Generate", "SaveManualCSV", "1");
  openExample("design");
  fs::create_directories(folder / "manuals");
  // The page itself is written, but its CSV twin cannot be: a folder has
  // its name.
  fs::create_directories(folder / "manuals/Plant.csv");
  prompts.files = {qtPath(folder / "manuals/Plant.html")};
  choose(form().actCreateManual);

  // The failure shows one error, opens no document and unlocks the window.
  EXPECT_EQ(prompts.errors.size(), 1u);
  EXPECT_TRUE(prompts.documents.empty());
  EXPECT_FALSE(window->progress().busy());
  EXPECT_TRUE(form().actCreateManual->isEnabled());
}

TEST_F(OutputCommandsTest, AReadOnlySettingsFileIsLeftAsItIsAndTheWindowSaysSoOnce) {
  openExample("design");
  const fs::path file = folder / "Tolvane.INI";
  testing::writeBytes(file, "[Common]\r\nMapsDirectory=/maps/\r\n");
  // Mode 0444 makes the settings file read-only; the `chmod` result is asserted so that a failure
  // to set it does not pass as a pass.
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  fs::create_directories(folder / "manuals");
  fs::create_directories(folder / "others");
  // Two commands that store a maps folder: the first says why it is not
  // stored, the second goes on without a word, and both write the manual.
  for (const char* manual : {"others/Other.html", "manuals/Plant.html"}) {
    prompts.files = {qtPath(folder / manual)};
    choose(form().actCreateManual);
    EXPECT_EQ(readBytes(folder / manual).rfind("<!DOCTYPE", 0), 0u) << manual;
  }
  ASSERT_EQ(prompts.warnings.size(), 1u);
  EXPECT_EQ(prompts.warnings[0], QString::fromStdString("Changes of the settings are used until the program ends, but "
                                                        "not stored:\nthe settings file " +
                                                        file.string() + " is read-only, so it is left as it is"));
  EXPECT_TRUE(prompts.errors.empty());
  // The read-only file keeps its exact bytes, CRLF line ends included.
  EXPECT_EQ(readBytes(file), "[Common]\r\nMapsDirectory=/maps/\r\n");
  // The folder the first command could not store serves the second's dialog all the same.
  EXPECT_TRUE(prompts.fileChoices.back().folder.startsWith(qtPath(folder / "others")))
      << prompts.fileChoices.back().folder.toStdString();
}

TEST_F(OutputCommandsTest, ExtractingAMapsDesignGivesTheDesignBack) {
  const fs::path original = openExample("design");
  const std::vector<GroupRow> groups = session->groups();
  std::vector<std::size_t> registerCounts;
  // Register counts are taken per group before the map is made, to compare with the extracted
  // design.
  for (const GroupRow& group : groups) registerCounts.push_back(session->registers(group.blockId).size());
  createMap(folder / "design/NorthField.pmap");
  ASSERT_TRUE(prompts.silent());

  fs::create_directories(folder / "extracted");
  // The prompts are reset so that the checks below see only the extract command's dialogs.
  prompts = {};
  // Two answers are queued in order: the map to read, then where to save the extracted design.
  prompts.files = {qtPath(folder / "design/NorthField.pmap"), qtPath(folder / "extracted/Back.tvd")};
  choose(form().actExtractDB);

  ASSERT_EQ(prompts.fileChoices.size(), 2u);
  EXPECT_EQ(prompts.fileChoices[0].title, "Select Generated Map");
  EXPECT_EQ(prompts.fileChoices[0].filter, "Generated Map Files (*.pmap)|*.pmap");
  // The map dialog opens in the maps folder that Create Map stored just before.
  EXPECT_EQ(prompts.fileChoices[0].folder, qtPath(folder / "design") + "/");
  EXPECT_EQ(prompts.fileChoices[1].title, "Save Database As");
  EXPECT_EQ(prompts.fileChoices[1].filter, "Tolvane Database Files (*.tvd)|*.tvd");
  EXPECT_TRUE(prompts.silent());

  // The session, the title panel, the recent files and the stored configurations folder all move
  // to the extracted file.
  EXPECT_EQ(session->state().databasePath, (folder / "extracted/Back.tvd").string());
  EXPECT_EQ(form().pnlMainTop->text().toStdString(), session->state().mapName);
  EXPECT_EQ(session->recentFiles().front(), (folder / "extracted/Back.tvd").string());
  EXPECT_EQ(settings().readString("Common", "ConfigurationsDirectory", ""), (folder / "extracted").string() + "/");
  const std::vector<GroupRow> back = session->groups();
  ASSERT_EQ(back.size(), groups.size());
  // Groups are matched by position: name, starting address and register count must equal the
  // originals.
  for (std::size_t i = 0; i < back.size(); ++i) {
    EXPECT_EQ(back[i].blockName, groups[i].blockName);
    EXPECT_EQ(back[i].startingAddress, groups[i].startingAddress);
    EXPECT_EQ(session->registers(back[i].blockId).size(), registerCounts[i]);
  }
  EXPECT_TRUE(fs::exists(original));
}

TEST_F(OutputCommandsTest, ExtractionRefusesWhatItCannotUseAndChangesNothing) {
  const fs::path open = openExample("design");
  createMap(folder / "design/NorthField.pmap");
  // A header with format version 3 and a database said to be 1000 bytes at offset 0, which the
  // extract command refuses as not supported.
  testing::writeBytes(folder / "Old.pmap", mapHeader(3, 0, 1000));
  // Version 4 with offset -1 and length 0: a map the extract command reads as having no database.
  testing::writeBytes(folder / "Bare.pmap", mapHeader(4, -1, 0));
  testing::writeBytes(folder / "Existing.tvd", "keep me");

  struct Case {
    const char* name;
    fs::path map;
    // When the first answer is refused, the destination answer is never asked for; the empty path
    // queued for it goes unused.
    fs::path destination;  // empty: not asked for
    const char* error;     // null: the overwrite question, answered No
  };
  const Case cases[] = {
      {"missing map", folder / "Missing.pmap", {}, "Generated Map does not exist.\nPlease enter an existing Generated Map."},
      {"generation 1", folder / "Old.pmap", {}, "Database not supported in Generated Map file."},
      {"no database", folder / "Bare.pmap", {}, "Database not included in Generated Map file."},
      {"the open design", folder / "design/NorthField.pmap", open,
       "Database is currently open in Tolvane\nand cannot be overwritten."},
      {"overwrite declined", folder / "design/NorthField.pmap", folder / "Existing.tvd", nullptr},
  };
  const std::string openBytes = readBytes(open);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prompts = {};
    prompts.files = {qtPath(c.map), qtPath(c.destination)};
    // Every question is answered No, which declines the overwrite in the last case.
    prompts.answers = {false};
    choose(form().actExtractDB);
    // Cases refused at the map ask for one file; the others also ask for the destination.
    EXPECT_EQ(prompts.fileChoices.size(), c.destination.empty() ? 1u : 2u);
    if (c.error != nullptr) {
      ASSERT_EQ(prompts.errors.size(), 1u);
      EXPECT_EQ(prompts.errors[0], c.error);
    } else {
      EXPECT_EQ(prompts.questions,
                std::vector<QString>{"Database file already exists. Are you\nsure you wish to overwrite this database?"});
      EXPECT_TRUE(prompts.errors.empty());
    }
    // Every case leaves the session on the open design and "Existing.tvd" untouched.
    EXPECT_EQ(session->state().databasePath, open.string());
    EXPECT_EQ(readBytes(folder / "Existing.tvd"), "keep me");
  }
  // The open design's file is byte-for-byte what it was before any case ran.
  EXPECT_EQ(readBytes(open), openBytes);
  // No refused extraction moved the design folder.
  EXPECT_NE(settings().readString("Common", "ConfigurationsDirectory", ""), folder.path().string() + "/");
}

}  // namespace
}  // namespace tolvane
