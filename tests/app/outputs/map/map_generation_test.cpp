/*
 * Runs the whole map generation on a real design file. The fixture creates a design database with
 * a firmware, model and name, and fills the DesignState that the window or batch mode would hold.
 * It then calls WriteMapFile with a fixed clock, product and compressor. Tests read back the map
 * at fixed byte positions, the log lines past the nine-line header, the reporter's entries, the
 * backup and the exceptions log. Refusals form a parameterised table, and the last test checks the
 * order of refusal messages and summary lines directly.
 */
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include "app/model/design/design_database.h"
#include "app/model/design/design_state.h"
#include "app/model/registers/units.h"
#include "app/model/settings/settings_file.h"
#include "app/outputs/map_extraction.h"
#include "app/outputs/map_generation.h"
#include "app/outputs/reporter.h"
#include "map_test_support.h"
#include "tests/app/model/support/capturing_console.h"

namespace {

namespace fs = std::filesystem;
using maptest::Bytes;
using maptest::u16;
using maptest::u32;
using tolvane::MapGenerationResult;

// Register id that the runs below report as not existing in firmware.
constexpr std::uint32_t kInvalid = 0xEEEEEEEEu;

// An open design on disk, the state the window or the batch mode keeps for
// it, and the folder the map goes to.
class MapGenerationTest : public ::testing::Test {
 public:  // the refusal cases arrange the design from outside
  // settings_ is built from a path inside folder_, which works only because folder_ is declared
  // first and so constructed first.
  MapGenerationTest() : settings_(folder_ / "Tolvane.INI") {
    fs::create_directories(folder_ / "designs");
    fs::create_directories(folder_ / "maps");
    designPath_ = folder_ / "designs" / "Plant.tvd";
    // The design on disk carries its own firmware text and name; the map's firmware field and name
    // come from here, not from state_.
    database_.create(designPath_, {"3.538", "TavroCG2", "North Plant"});
    state_.databasePath = designPath_.string();
    state_.databaseOpen = true;
    state_.firmwareVersion = "3.538";
    state_.deviceModelName = "TavroCG2";
    state_.deviceModelId = 0x33000002;
    // Size limit for the map; the too-large refusal lowers it.
    state_.maxFileSize = 196608;
    // Batch mode by default, which keeps the log even on a clean run; window tests turn it off.
    state_.commandLineMode = true;
    mapPath_ = folder_ / "maps" / "Plant.pmap";
  }

  std::int64_t addGroup(const std::string& name, std::int64_t start, int dataType) {
    tolvane::GroupRow group;
    group.blockName = name;
    group.startingAddress = start;
    group.dataType = dataType;
    return database_.insertGroup(group);
  }

  void addRegister(std::int64_t blockId, std::int32_t modbusId, std::uint32_t id, const std::string& name,
                   std::uint32_t attributes = 0x0105, std::int32_t unitConfig = 0, std::uint32_t flags = 0x00100000) {
    tolvane::RegisterRow row;
    row.blockId = blockId;
    row.modbusId = modbusId;
    row.registerId = id;
    row.registerStr = "0x10000000";
    row.tagIdStr = "m32_" + name;
    row.registerName = name;
    row.attributes = attributes;
    row.modbusFlags = flags;
    row.unitConfig = unitConfig;
    database_.insertRegister(row);
  }

  void addGroupOf(const std::string& name, std::int64_t start, int dataType, int count) {
    // Group and registers go in as one transaction; register ids run from 0x10001000 and Modbus
    // ids from 0, so each register is distinct and its address follows from the group start.
    database_.inTransaction([&] {
      const std::int64_t id = addGroup(name, start, dataType);
      for (int i = 0; i < count; ++i) {
        addRegister(id, i, 0x10001000u + static_cast<std::uint32_t>(i), name + std::to_string(i));
      }
    });
  }

  MapGenerationResult generate(bool includeManual = true, bool includeDatabase = false) {
    tolvane::MapGenerationContext context{state_, database_, settings_, reporter_};
    // A fixed clock gives the same log time, DOS date and backup name on every run.
    context.clock = [] { return maptest::localTime(2024, 3, 15, 14, 30, 8); };
    context.product = {"Tolvane", "1.0.0", "Copyright (c) Quarlen"};
    // Copied when generate is called, so a test that replaces compress_ beforehand changes what
    // this run uses.
    context.compress = compress_;
    return tolvane::WriteMapFile({mapPath_, includeManual, includeDatabase, manualPage_}, context);
  }

  // The log lines after the nine header lines.
  static std::vector<std::string> body(const MapGenerationResult& r) {
    // The first nine lines are the log header that the exceptions log builds, so a result always
    // has at least nine.
    return {r.logLines.begin() + 9, r.logLines.end()};
  }

  // Design stem, the clock's date and hour-minute, then the state's firmware: the backup every run
  // here is expected to make.
  fs::path backupPath() const { return folder_ / "maps" / "Plant_20240315_1430_3.538.sbck"; }

  maptest::ScratchFolder folder_;
  tolvane::SettingsFile settings_;
  tolvane::DesignDatabase database_;
  tolvane::DesignState state_;
  // Minimal manual page; the clean batch test expects the manual member to expand to exactly this
  // text.
  std::string manualPage_ = "var pagecontent = \"<div class='WordSection1'>    </div>\";";
  tolvane::RecordingReporter reporter_;
  tolvane::map::GzipCompressor compress_;
  fs::path designPath_;
  fs::path mapPath_;
};

TEST_F(MapGenerationTest, CleanBatchRunWritesMapLogAndBackup) {
  addGroupOf("Meters", 7000, 0, 3);
  addGroupOf("Totals", 7100, 1, 2);
  const MapGenerationResult r = generate(true, true);
  ASSERT_TRUE(r.written);
  EXPECT_TRUE(reporter_.entries().empty());
  // With nothing found, the body is two blank lines and the success line.
  EXPECT_EQ(body(r), (std::vector<std::string>{"", "", "Output file successfully created"}));
  ASSERT_TRUE(r.logPath.has_value());
  EXPECT_EQ(*r.logPath, folder_ / "maps" / "Plant_Exceptions.log");
  EXPECT_TRUE(fs::exists(*r.logPath)) << "batch mode always keeps the log";
  ASSERT_TRUE(r.backupPath.has_value());
  EXPECT_EQ(*r.backupPath, backupPath());
  EXPECT_TRUE(fs::exists(backupPath()));

  const Bytes map = maptest::readFile(mapPath_);
  EXPECT_EQ(u32(map, 8), 0x40626E98u) << "the design's firmware 3.538 as f32";
  EXPECT_EQ(maptest::text(map, 12, 12), std::string("North Plant\0", 12));
  // DOS date and time of the fixed clock, traced in the format tests; byte 48 holds the number of
  // groups.
  EXPECT_EQ(u32(map, 44), 0x586F73C4u);
  EXPECT_EQ(u32(map, 48), 2u);
  EXPECT_EQ(u32(map, 168), 0x33000002u);
  EXPECT_EQ(u16(map, 6), 1) << "3.538 on TavroCG2 is newer firmware";
  // Offsets in the header count from byte 1200, the start of the data area; this one leads to the
  // first group's record.
  const std::size_t rec = 1200 + u32(map, 176);
  // Three registers of data type 0 sit two addresses apart, so the last starts at 7004 and the
  // group spans 6 addresses.
  EXPECT_EQ(u16(map, rec + 36), 7000);
  EXPECT_EQ(u16(map, rec + 38), 7004) << "true Modbus addresses of a 16-bit group";
  EXPECT_EQ(u32(map, rec + 40), 6u);

  // The database member holds the design file as it was on disk.
  const Bytes design = maptest::readFile(designPath_);
  // The database member's offset is at byte 80 and its length at 84; the manual's are at 64 and
  // 68.
  const std::span<const std::uint8_t> member(map.data() + 1200 + u32(map, 80), u32(map, 84));
  const std::string inflated = maptest::inflateToString(member);
  EXPECT_EQ(Bytes(inflated.begin(), inflated.end()), design);
  const std::string page = maptest::inflateToString(
      std::span<const std::uint8_t>(map.data() + 1200 + u32(map, 64), u32(map, 68)));
  EXPECT_EQ(page, manualPage_);

  // And extraction gives the same file back.
  const fs::path extracted = folder_ / "designs" / "Extracted.tvd";
  // Extracting from the new map must give the design file back byte for byte.
  ASSERT_TRUE(tolvane::map::extractDatabase(mapPath_, extracted).ok());
  EXPECT_EQ(maptest::readFile(extracted), design);
}

TEST_F(MapGenerationTest, CleanWindowRunWritesNoLogButReplacesAnOlderOne) {
  state_.commandLineMode = false;
  addGroupOf("Meters", 7000, 1, 1);
  const fs::path log = folder_ / "maps" / "Plant_Exceptions.log";

  // A clean run in the window keeps no log but still backs the design up.
  MapGenerationResult r = generate();
  EXPECT_TRUE(r.written);
  EXPECT_FALSE(r.logPath.has_value());
  EXPECT_FALSE(fs::exists(log));
  EXPECT_TRUE(reporter_.entries().empty());
  EXPECT_TRUE(fs::exists(backupPath()));

  // A log of an earlier run under the same name would contradict the new
  // map: the run's own log takes its place.
  maptest::writeFile(log, Bytes(5, 'x'));
  r = generate();
  EXPECT_TRUE(r.written);
  ASSERT_TRUE(r.logPath.has_value());
  EXPECT_EQ(*r.logPath, log);
  const Bytes saved = maptest::readFile(log);
  const std::string text(saved.begin(), saved.end());
  EXPECT_NE(text.find("Output file successfully created"), std::string::npos) << text;
  // The five x bytes of the planted file must be gone.
  EXPECT_EQ(text.find("xxxxx"), std::string::npos);
  EXPECT_TRUE(reporter_.entries().empty());
}

TEST_F(MapGenerationTest, UnitsBlockTakesTheSettingsAndTheirDefaults) {
  // One unit entry in decimal, one in hex wider than 16 bits; entry 4 is left to its default.
  std::ofstream(settings_.path()) << "[TavroK UNITS]\n3=1234\n5=0x12345\n";
  settings_.reload();
  const MapGenerationResult r = generate(false);
  ASSERT_TRUE(r.written);
  const Bytes map = maptest::readFile(mapPath_);
  // The units block opens the data area, with 16-bit entries from byte 14 at two bytes per index,
  // so index 5 sits at 1200 + 24.
  const std::size_t units = 1200;
  EXPECT_EQ(u16(map, units + 14 + 2 * 3), 1234);
  EXPECT_EQ(u16(map, units + 14 + 2 * 5), 0x2345) << "low 16 bits";
  EXPECT_EQ(u16(map, units + 14 + 2 * 4), static_cast<std::uint16_t>(tolvane::DefaultUnitConfig[4]));
  // generate(false) leaves the manual out, so its offset reads -1.
  EXPECT_EQ(u32(map, 64), 0xFFFFFFFFu) << "no manual member";
}

TEST_F(MapGenerationTest, AFirmwareTextThatIsNoNumberIsLoggedAndRecordedAsZero) {
  // The design's own Firmware setting is what the map records; a value that does not parse is
  // logged and written as 0 without refusing the map.
  database_.setSetting("Firmware", "3.5x");
  const MapGenerationResult r = generate(false);
  ASSERT_TRUE(r.written);
  EXPECT_EQ(body(r), (std::vector<std::string>{"Warning: Firmware version '3.5x' is not a number; the map records 0",
                                               "", "", "Output file successfully created"}));
  EXPECT_EQ(u32(maptest::readFile(mapPath_), 8), 0u);
  EXPECT_TRUE(fs::exists(backupPath()));
}

TEST_F(MapGenerationTest, OlderFirmwareOfTheTargetShortensTheUnitsBlock) {
  // The target's firmware, not the design's, sets the flag at byte 6 and the units block length at
  // byte 76: 3.527 gives 0 and 92, where 3.538 gives a flag of 1.
  state_.firmwareVersion = "3.527";
  const MapGenerationResult r = generate(false);
  ASSERT_TRUE(r.written);
  const Bytes map = maptest::readFile(mapPath_);
  EXPECT_EQ(u16(map, 6), 0);
  EXPECT_EQ(u32(map, 76), 92u);
}

// One refusal: arrange sets up the design through the fixture, message is the exact refusal text,
// and logBody holds the log lines after the header.
struct Refusal {
  const char* why;
  std::function<void(MapGenerationTest&)> arrange;
  std::string message;
  std::vector<std::string> logBody;
};
void PrintTo(const Refusal& c, std::ostream* os) { *os << c.why; }

class MapGenerationRefusals : public MapGenerationTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(MapGenerationRefusals, ExactMessageAndLogNoMapWrittenAndABackupMade) {
  const Refusal& c = GetParam();
  // An older 777-byte map at the target must survive the refusal unchanged.
  const Bytes older(777, 0x33);
  maptest::writeFile(mapPath_, older);
  // arrange runs before the context is built, so changes it makes to state_ or compress_ are the
  // ones this run sees.
  c.arrange(*this);
  tolvane::testing::CapturingConsole console;
  tolvane::ConsoleReporter consoleReporter(console);
  tolvane::MapGenerationContext context{state_, database_, settings_, consoleReporter};
  context.clock = [] { return maptest::localTime(2024, 3, 15, 14, 30, 8); };
  context.compress = compress_;
  const MapGenerationResult r = tolvane::WriteMapFile({mapPath_, true, false, manualPage_}, context);
  EXPECT_FALSE(r.written);
  EXPECT_EQ(r.message, c.message);
  EXPECT_EQ(console.text(), c.message + "\n") << "batch mode: the message is one console line";
  EXPECT_EQ(body(r), c.logBody);
  EXPECT_EQ(maptest::readFile(mapPath_), older) << "the older map stays whole";
  const Bytes saved = maptest::readFile(folder_ / "maps" / "Plant_Exceptions.log");
  EXPECT_FALSE(saved.empty());
  EXPECT_TRUE(fs::exists(backupPath())) << "every attempt backs the design up";
}

// Overlap and too large log no line of their own above the summary; the other cases first name the
// group or register at fault.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapGenerationRefusals,
    ::testing::Values(
        Refusal{"invalid register",
                [](MapGenerationTest& t) {
                  const auto g = t.addGroup("Meters", 7000, 1);
                  t.addRegister(g, 0, 0x10001000, "Flow");
                  // Flow is valid; only Gone carries the id that firmware lacks.
                  t.addRegister(g, 1, kInvalid, "Gone");
                },
                "Unable to create map output file because there are one or more invalid registers.\nPlease fix or "
                "remove any invalid registers.",
                {"Error: Register doesn't exist in firmware: Gone (m32_Gone)", "",
                 "Error: Unable to create map output file because of invalid registers"}},
        Refusal{"empty group",
                [](MapGenerationTest& t) {
                  t.addGroupOf("Meters", 7000, 1, 1);
                  // A group with no registers at all.
                  t.addGroup("Spare", 8000, 0);
                },
                "Unable to create map output file because one or more groups have no valid registers.\nPlease add "
                "registers to or remove any unused groups.",
                {"Error: Group 'Spare' is empty or has only invalid registers", "",
                 "Error: Unable to create map output file because one or more groups are without registers"}},
        Refusal{"overlapping addresses",
                [](MapGenerationTest& t) {
                  // Six one-address registers cover 7000 to 7005, so a group starting at 7004
                  // collides, and the message names that start.
                  t.addGroupOf("First", 7000, 1, 6);
                  t.addGroupOf("Second", 7004, 1, 2);
                },
                "Unable to create map output file because addresses overlapping.\nPlease adjust the group with "
                "starting address of 7004",
                {"", "Error: Unable to create map output file because addresses overlapping"}},
        Refusal{"too large",
                [](MapGenerationTest& t) {
                  // 200 registers are expected not to fit under a 1024-byte limit.
                  t.state_.maxFileSize = 1024;
                  t.addGroupOf("Big", 100, 1, 200);
                },
                "Unable to create map output file because data is too large.\nUse General Options dialog to "
                "exclude items from map.",
                {"", "Error: Unable to create map output file because data is too large"}},
        Refusal{"address above 65535",
                [](MapGenerationTest& t) { t.addGroupOf("High", 70000, 1, 1); },
                "Unable to create map output file because addresses are outside 0 to 65535.\nPlease adjust the "
                "group with starting address of 70000",
                {"Error: Group 'High' has addresses outside 0 to 65535", "",
                 "Error: Unable to create map output file because addresses are outside 0 to 65535"}},
        // Text sorts after every number, and was read as 0: it was taken
        // for an overlap.
        Refusal{"starting address that is not a number",
                [](MapGenerationTest& t) {
                  t.addGroupOf("First", 7000, 1, 2);
                  t.addGroupOf("Meters", 7100, 1, 2);
                  // Writes text straight into the column, past the DesignDatabase calls, which
                  // take only numbers.
                  SQLite::Database(t.designPath_.string(), SQLite::OPEN_READWRITE)
                      .exec("UPDATE Blocks SET StartingAddress = 'abc' WHERE BlockName = 'Meters'");
                },
                "Unable to create map output file because a starting address is not a number.\nPlease give the "
                "group 'Meters' a starting address.",
                {"Error: Group 'Meters' has a starting address that is not a number", "",
                 "Error: Unable to create map output file because a starting address is not a number"}},
        Refusal{"missing starting address",
                [](MapGenerationTest& t) {
                  t.addGroupOf("Meters", 7000, 1, 2);
                  // NULL is refused with the same message as text.
                  SQLite::Database(t.designPath_.string(), SQLite::OPEN_READWRITE)
                      .exec("UPDATE Blocks SET StartingAddress = NULL");
                },
                "Unable to create map output file because a starting address is not a number.\nPlease give the "
                "group 'Meters' a starting address.",
                {"Error: Group 'Meters' has a starting address that is not a number", "",
                 "Error: Unable to create map output file because a starting address is not a number"}},
        Refusal{"compression failure",
                [](MapGenerationTest& t) {
                  // A compressor that always fails; its error text becomes the message's second
                  // line and the first log line.
                  t.compress_ = [](std::span<const std::uint8_t>, int) {
                    return tolvane::map::GzipResult{{}, "Compression failed: out of memory"};
                  };
                },
                "Unable to create map output file because a part of it could not be compressed.\nCompression "
                "failed: out of memory",
                {"Error: Compression failed: out of memory", "",
                 "Error: Unable to create map output file because a part of it could not be compressed"}}));

TEST_F(MapGenerationTest, AFailedWriteIsAFailureAndKeepsWhatWasThere) {
  fs::create_directories(mapPath_);  // a folder where the map should go
  maptest::writeFile(mapPath_ / "inside", Bytes(3, 1));
  // The write fails, yet the folder and the file inside it stay and the design is still backed up.
  const MapGenerationResult r = generate();
  EXPECT_FALSE(r.written);
  EXPECT_TRUE(r.writeFailed);
  ASSERT_EQ(reporter_.entries().size(), 1u);
  EXPECT_TRUE(reporter_.entries()[0].isError);
  // The single error report must start with the write-failure line, with its cause after the
  // newline.
  EXPECT_EQ(reporter_.entries()[0].text.rfind("Unable to create map output file because it could not be written.\n", 0),
            0u);
  EXPECT_EQ(r.logLines.back(), "Error: Unable to create map output file because it could not be written");
  EXPECT_TRUE(fs::is_directory(mapPath_));
  EXPECT_EQ(maptest::readFile(mapPath_ / "inside"), Bytes(3, 1));
  EXPECT_TRUE(fs::exists(backupPath()));
}

TEST_F(MapGenerationTest, AFailedBackupIsReportedAndLeavesTheWrittenMap) {
  state_.databasePath = (folder_ / "designs" / "Moved.tvd").string();  // the design file is gone
  // Groups still come from the open database_, so the map is written; only the backup fails,
  // reported as one error.
  const MapGenerationResult r = generate();
  EXPECT_TRUE(r.written);
  EXPECT_FALSE(r.backupPath.has_value());
  ASSERT_EQ(reporter_.entries().size(), 1u);
  EXPECT_TRUE(reporter_.entries()[0].isError);
  EXPECT_EQ(reporter_.entries()[0].text.rfind("Unable to back up the design: ", 0), 0u) << reporter_.entries()[0].text;
  EXPECT_TRUE(fs::exists(mapPath_));
}

TEST_F(MapGenerationTest, ALogThatCannotBeSavedIsReported) {
  fs::create_directories(folder_ / "maps" / "Plant_Exceptions.log");  // a folder where the log should go
  const MapGenerationResult r = generate();
  EXPECT_TRUE(r.written);
  // Batch mode would keep the log, but it cannot be saved, so logPath stays empty and one error is
  // reported.
  EXPECT_FALSE(r.logPath.has_value());
  ASSERT_EQ(reporter_.entries().size(), 1u);
  EXPECT_TRUE(reporter_.entries()[0].isError);
  EXPECT_EQ(reporter_.entries()[0].text.rfind("Unable to write the exceptions log: ", 0), 0u)
      << reporter_.entries()[0].text;
  EXPECT_TRUE(fs::exists(backupPath())) << "the backup still follows";
}

TEST_F(MapGenerationTest, SkippedInvalidRegistersWarnInTheWindowAndKeepTheLog) {
  state_.commandLineMode = false;
  // AllowInvalidRegister turns invalid registers into skipped ones with a warning instead of a
  // refusal.
  std::ofstream(settings_.path()) << "[Debug]\nAllowInvalidRegister=1\n";
  settings_.reload();
  const auto g = addGroup("Meters", 7100, 1);
  addRegister(g, 0, 0x10001000, "Flow");
  addRegister(g, 1, kInvalid, "Gone");
  addRegister(g, 2, 0x10001002, "Temp");
  const MapGenerationResult r = generate();
  ASSERT_TRUE(r.written);
  EXPECT_EQ(body(r), (std::vector<std::string>{"Warning: Register doesn't exist in firmware: Gone (m32_Gone)", "",
                                               "Warning: Output file created but invalid registers were skipped"}));
  ASSERT_EQ(reporter_.entries().size(), 1u);
  // Skipping is reported as a warning, not an error.
  EXPECT_FALSE(reporter_.entries()[0].isError);
  EXPECT_EQ(reporter_.entries()[0].text, "Warning: Output file created but invalid registers were skipped");
  EXPECT_TRUE(r.logPath.has_value()) << "something was found, so the window keeps the log too";
  const Bytes map = maptest::readFile(mapPath_);
  // Modbus ids 0 to 2 at one address each run from 7100 to 7102; the record keeps the span of 3
  // while the count at +44 holds only the 2 registers written.
  const std::size_t rec = 1200 + u32(map, 176);
  EXPECT_EQ(u16(map, rec + 38), 7102);
  EXPECT_EQ(u32(map, rec + 40), 3u);
  EXPECT_EQ(u32(map, rec + 44), 2u);
}

TEST_F(MapGenerationTest, AGroupOfOnlySkippedRegistersIsStillEmpty) {
  // Batch mode with skipping allowed: the group's only register is skipped, so the group is empty
  // and the empty-group refusal still applies.
  std::ofstream(settings_.path()) << "[Debug]\nAllowInvalidRegister=1\n";
  settings_.reload();
  const auto g = addGroup("Meters", 7100, 1);
  addRegister(g, 0, kInvalid, "Gone");
  const MapGenerationResult r = generate();
  EXPECT_FALSE(r.written);
  EXPECT_EQ(body(r), (std::vector<std::string>{
                         "Warning: Register doesn't exist in firmware: Gone (m32_Gone)",
                         "Error: Group 'Meters' is empty or has only invalid registers", "",
                         "Error: Unable to create map output file because one or more groups are without registers"}));
}

TEST_F(MapGenerationTest, DesignWithoutGroupsGivesAMapOfUnitsAndMembers) {
  // A design without groups is no refusal: the map records 0 groups at byte 48 and 0 at byte 72.
  const MapGenerationResult r = generate();
  ASSERT_TRUE(r.written);
  EXPECT_EQ(body(r).back(), "Output file successfully created");
  const Bytes map = maptest::readFile(mapPath_);
  EXPECT_EQ(u32(map, 48), 0u);
  EXPECT_EQ(u32(map, 72), 0u);
}

TEST_F(MapGenerationTest, Generation1DesignsLeaveTheDatabaseOut) {
  // This model, id and 65536-byte limit make a target whose maps use format version 3 and carry no
  // database, even when one is asked for.
  state_.deviceModelName = "TavroAG1";
  state_.deviceModelId = 0x31000001;
  state_.maxFileSize = 65536;
  addGroupOf("Meters", 7000, 1, 1);
  const MapGenerationResult r = generate(true, true);
  ASSERT_TRUE(r.written);
  const Bytes map = maptest::readFile(mapPath_);
  EXPECT_EQ(u16(map, 4), 3);
  EXPECT_EQ(u32(map, 80), 0xFFFFFFFFu);
  EXPECT_EQ(tolvane::map::checkMapFile(mapPath_).message, "Database not supported in Generated Map file.");
}

TEST_F(MapGenerationTest, GroupsPastTheSlotsOfTheTargetAreNamedInTheLogEvenInTheWindow) {
  state_.commandLineMode = false;
  state_.deviceModelName = "TavroAG1";
  state_.deviceModelId = 0x31000001;
  state_.maxFileSize = 65536;
  database_.inTransaction([&] {
    // 101 groups ten addresses apart with one register each, one more than the target holds.
    for (int g = 0; g < 101; ++g) {
      const std::string name = "G" + std::to_string(g);
      addRegister(addGroup(name, 1000 + 10 * g, 1), 0, 0x10001000u + static_cast<std::uint32_t>(g), name);
    }
  });
  const MapGenerationResult r = generate();
  ASSERT_TRUE(r.written) << "the map is written with the first 100 groups";
  // The header's group count stops at 100.
  EXPECT_EQ(u32(maptest::readFile(mapPath_), 48), 100u);
  ASSERT_TRUE(r.logPath.has_value()) << "the log is kept to say so";
  // The warning names only G100, the one group left out.
  EXPECT_EQ(body(r), (std::vector<std::string>{
                         "Warning: Group 'G100' left out: only the first 100 groups are written to the map file "
                         "of this target",
                         "", "", "Output file successfully created"}));
}

// refusalMessage picks one message, the first that applies of too large, empty group, invalid
// registers and overlap. summaryLines gives a blank line, then one line per finding in the order
// too large, empty group, overlap, invalid registers.
TEST(MapRefusalPriority, OneMessageByPriorityEverySummaryLineInItsOrder) {
  tolvane::map::MapFindings all;
  all.tooLarge = all.emptyGroup = all.invalidSeen = all.overlap = true;
  all.overlapStartingAddress = 7004;
  EXPECT_EQ(tolvane::refusalMessage(all, false, false, ""), tolvane::kTooLargeMessage);
  EXPECT_EQ(tolvane::summaryLines(all, false, false),
            (std::vector<std::string>{"", std::string(tolvane::kTooLargeSummary),
                                      std::string(tolvane::kEmptyGroupSummary), std::string(tolvane::kOverlapSummary),
                                      std::string(tolvane::kInvalidRegistersSummary)}));

  all.tooLarge = false;
  EXPECT_EQ(tolvane::refusalMessage(all, false, false, ""), tolvane::kEmptyGroupMessage);
  all.emptyGroup = false;
  EXPECT_EQ(tolvane::refusalMessage(all, false, false, ""), tolvane::kInvalidRegistersMessage);
  // With the second argument true, invalid registers no longer refuse, so the overlap message with
  // its starting address is next.
  EXPECT_EQ(tolvane::refusalMessage(all, true, false, ""),
            std::string(tolvane::kOverlapMessagePrefix) + "7004")
      << "skipped registers refuse nothing, so the overlap speaks";
  // The invalid-registers summary line drops out as well.
  EXPECT_EQ(tolvane::summaryLines(all, true, false),
            (std::vector<std::string>{"", std::string(tolvane::kOverlapSummary)}));

  tolvane::map::MapFindings skippedOnly;
  skippedOnly.invalidSeen = true;
  // Skipped registers alone refuse nothing and give an empty message.
  EXPECT_EQ(tolvane::refusalMessage(skippedOnly, true, false, ""), "");
  EXPECT_EQ(tolvane::summaryLines(skippedOnly, true, false), std::vector<std::string>{""})
      << "no success line when registers were skipped";
  // No findings: a blank line, a second blank line and the success line.
  EXPECT_EQ(tolvane::summaryLines({}, false, false),
            (std::vector<std::string>{"", "", "Output file successfully created"}));
}

}  // namespace
