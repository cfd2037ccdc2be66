/*
 * Checks taking the design database back out of a generated map. A map is built in memory around
 * fake database bytes, then read back whole, with single header fields patched, and through the
 * calls that work on files. checkMapHeader and extractDatabaseImage work on bytes and report an
 * ExtractionStatus with a message. checkMapFile adds the checks of a path on disk, and
 * extractDatabase writes the result to a destination. In these tests a failing outcome carries no
 * bytes and leaves the destination as it was.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/outputs/map_extraction.h"
#include "app/outputs/map_writer.h"
#include "map_test_support.h"

namespace {

using namespace tolvane::map;
using maptest::Bytes;

// Bytes that pass for an SQLite database: its 16-byte magic, then filler.
Bytes fakeDatabase(std::size_t size = 8192) {
  Bytes bytes(size);
  // The 15 letters plus the array's terminating NUL fill the first 16 bytes, so size must be at
  // least 16.
  const char magic[] = "SQLite format 3";
  std::copy(std::begin(magic), std::end(magic), bytes.begin());
  // Position-dependent filler from byte 16 to the end.
  for (std::size_t i = 16; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 31) ^ (i >> 5));
  return bytes;
}

Bytes mapWithDatabase(const Bytes& database, std::uint32_t modelId = 0x33000002) {
  MapInput in = maptest::baseInput(modelId);
  in.groups = {maptest::group("A", 100, 1, 3)};
  in.manualPage = "var pagecontent = \"\";";
  in.database = DatabaseImage{database, {}};
  MapBuildResult r = buildMapFile(in);
  // The build must not be refused, or every check made on the returned bytes would fail for an
  // unrelated reason.
  EXPECT_FALSE(r.refused);
  return r.bytes;
}

TEST(MapExtraction, TheDatabaseMemberComesBackByteForByte) {
  const Bytes database = fakeDatabase();
  const ExtractedDatabase extracted = extractDatabaseImage(mapWithDatabase(database));
  ASSERT_TRUE(extracted.outcome.ok()) << extracted.outcome.message;
  EXPECT_EQ(extracted.bytes, database);
}

TEST(MapExtraction, HeaderLengthBoundsOfTheDatabaseMember) {
  Bytes header(kHeaderSize, 0);
  std::copy(std::begin(kMagic), std::end(kMagic), header.begin());
  putU16(header, header::kFormatVersion, 4);
  putU32(header, header::kDatabaseOffset, 0);
  // With the offset at 0, lengths from 16 up to 262144 pass, while 15 and 262145 are refused as a
  // missing database. 196608 and one past it still pass, so that value sets no limit here.
  for (const auto& [length, ok] : std::vector<std::pair<std::uint32_t, bool>>{
           {15, false}, {16, true}, {196608, true}, {196609, true}, {262144, true}, {262145, false}}) {
    putU32(header, header::kDatabaseLength, length);
    const ExtractionOutcome outcome = checkMapHeader(header);
    EXPECT_EQ(outcome.ok(), ok) << length;
    if (!ok) {
      EXPECT_EQ(outcome.message, "Database not included in Generated Map file.");
    }
  }
}

// One crafted change to a good map: change edits its bytes, status is the outcome expected, and
// message is compared only when not null.
struct Craft {
  const char* why;
  std::function<void(Bytes&)> change;
  ExtractionStatus status;
  const char* message;  // nullptr: not compared
};
// Lets gtest name each parameter by its why text.
void PrintTo(const Craft& c, std::ostream* os) { *os << c.why; }

void patch32(Bytes& f, std::size_t at, std::uint32_t v) { putU32(f, at, v); }

class MapExtractionCrafted : public ::testing::TestWithParam<Craft> {};

TEST_P(MapExtractionCrafted, RefusesOrToleratesAsItShould) {
  const Craft& c = GetParam();
  Bytes file = mapWithDatabase(fakeDatabase());
  c.change(file);
  const ExtractedDatabase extracted = extractDatabaseImage(file);
  EXPECT_EQ(extracted.outcome.status, c.status) << c.why << ": " << extracted.outcome.message;
  if (c.message != nullptr) {
    EXPECT_EQ(extracted.outcome.message, c.message) << c.why;
  }
  // Whatever the status, a refused extraction must hand back no bytes.
  if (!extracted.outcome.ok()) {
    EXPECT_TRUE(extracted.bytes.empty()) << c.why;
  }
}

// Short names for the header positions of the database member's offset and length, used by the
// cases below.
const std::size_t kDbOffset = header::kDatabaseOffset;
const std::size_t kDbLength = header::kDatabaseLength;

// An offset of 0xFFFFFFFF (-1 when read signed) means no member, while -2 or a value past the file
// counts as damage. Any cut or appended byte also counts as damage. A flipped byte in the
// compressed member or its gzip CRC fails at expansion. Stale CRCs at size - 6 and at byte 172
// still give Ok, so neither is cause for refusal on its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapExtractionCrafted,
    ::testing::Values(
        Craft{"shorter than a header", [](Bytes& f) { f.resize(100); }, ExtractionStatus::NotAMap,
              "Not a valid Generated Map file."},
        Craft{"empty file", [](Bytes& f) { f.clear(); }, ExtractionStatus::NotAMap, nullptr},
        Craft{"wrong magic", [](Bytes& f) { f[1] = 'X'; }, ExtractionStatus::NotAMap, nullptr},
        Craft{"format version 3 before any other field",
              [](Bytes& f) {
                // The version is checked first: even with the member offset also marked absent,
                // the status is NotSupported and not NotIncluded.
                putU16(f, header::kFormatVersion, 3);
                patch32(f, kDbOffset, 0xFFFFFFFFu);
              },
              ExtractionStatus::NotSupported, "Database not supported in Generated Map file."},
        Craft{"no member", [](Bytes& f) { patch32(f, kDbOffset, 0xFFFFFFFFu); }, ExtractionStatus::NotIncluded,
              "Database not included in Generated Map file."},
        Craft{"cut by one byte", [](Bytes& f) { f.pop_back(); }, ExtractionStatus::Damaged,
              "Generated Map file is damaged."},
        Craft{"cut inside the member", [](Bytes& f) { f.resize(f.size() - 200); }, ExtractionStatus::Damaged, nullptr},
        Craft{"a byte appended", [](Bytes& f) { f.push_back(0); }, ExtractionStatus::Damaged, nullptr},
        Craft{"data start beyond the file", [](Bytes& f) { patch32(f, header::kDataStart, 0xFFFFFFF0u); },
              ExtractionStatus::Damaged, nullptr},
        Craft{"data start inside the header", [](Bytes& f) { patch32(f, header::kDataStart, 8); },
              ExtractionStatus::Damaged, nullptr},
        Craft{"data length beyond the file", [](Bytes& f) { patch32(f, header::kDataLength, 0xFFFFFFF8u); },
              ExtractionStatus::Damaged, nullptr},
        Craft{"member offset beyond the file", [](Bytes& f) { patch32(f, kDbOffset, 0x7FFFFFFFu); },
              ExtractionStatus::Damaged, nullptr},
        Craft{"negative member offset", [](Bytes& f) { patch32(f, kDbOffset, 0xFFFFFFFEu); },
              ExtractionStatus::Damaged, nullptr},
        Craft{"member length disagrees with the data area",
              [](Bytes& f) { patch32(f, kDbLength, maptest::u32(f, kDbLength) - 1); }, ExtractionStatus::Damaged,
              nullptr},
        Craft{"member bytes corrupted",
              [](Bytes& f) {
                // Map offsets count from byte 1200, so this lands in the middle of the compressed
                // member.
                const std::size_t at = 1200 + maptest::u32(f, kDbOffset) + maptest::u32(f, kDbLength) / 2;
                f[at] ^= 0xFF;
              },
              ExtractionStatus::ExpandFailed, nullptr},
        Craft{"member trailer corrupted (gzip CRC)", [](Bytes& f) { f[f.size() - 8 - 5] ^= 0x01; },
              ExtractionStatus::ExpandFailed, nullptr},
        Craft{"running CRC no longer matches", [](Bytes& f) { f[f.size() - 6] ^= 0xFF; }, ExtractionStatus::Ok,
              nullptr},
        Craft{"header CRC no longer matches", [](Bytes& f) { f[172] ^= 0xFF; }, ExtractionStatus::Ok, nullptr}));

// The member expands but lacks the SQLite magic, which has its own status and message.
TEST(MapExtraction, RefusesWhatIsNotAnSqliteDatabase) {
  const Bytes text(100, 'a');
  const ExtractedDatabase extracted = extractDatabaseImage(mapWithDatabase(text));
  EXPECT_EQ(extracted.outcome.status, ExtractionStatus::NotADatabase);
  EXPECT_EQ(extracted.outcome.message, "Not a valid Configuration File");
}

TEST(MapExtraction, BoundsTheExpandedSize) {
  const Bytes database = fakeDatabase(100000);
  const Bytes file = mapWithDatabase(database);
  // The second argument caps the expanded size: 100000 bytes expand under a cap of 100000 but fail
  // under 99999, and that failure gives no bytes.
  EXPECT_TRUE(extractDatabaseImage(file, 100000).outcome.ok());
  const ExtractedDatabase extracted = extractDatabaseImage(file, 99999);
  EXPECT_EQ(extracted.outcome.status, ExtractionStatus::ExpandFailed);
  EXPECT_TRUE(extracted.bytes.empty());
}

// --- On disk ---------------------------------------------------------------------

TEST(MapExtractionFile, MessagesOfTheChecksBeforeADestinationIsChosen) {
  maptest::ScratchFolder folder;
  // A missing path and, below, a folder both count as MapMissing.
  EXPECT_EQ(checkMapFile(folder / "none.pmap").message,
            "Generated Map does not exist.\nPlease enter an existing Generated Map.");
  EXPECT_EQ(checkMapFile(folder.path()).status, ExtractionStatus::MapMissing) << "a folder is not a map";

  // This model id with a 65536-byte limit builds a map whose database member is not supported, as
  // the message below shows.
  MapInput gen1 = maptest::baseInput(0x31000001, 65536);
  maptest::writeFile(folder / "g1.pmap", buildMapFile(gen1).bytes);
  EXPECT_EQ(checkMapFile(folder / "g1.pmap").message, "Database not supported in Generated Map file.");

  // baseInput alone sets no database, so the map carries no member.
  MapInput noDatabase = maptest::baseInput();
  maptest::writeFile(folder / "nodb.pmap", buildMapFile(noDatabase).bytes);
  EXPECT_EQ(checkMapFile(folder / "nodb.pmap").message, "Database not included in Generated Map file.");

  maptest::writeFile(folder / "db.pmap", mapWithDatabase(fakeDatabase()));
  EXPECT_TRUE(checkMapFile(folder / "db.pmap").ok());
}

TEST(MapExtractionFile, ReplacesTheDestinationOnlyWithASoundDatabase) {
  maptest::ScratchFolder folder;
  const Bytes database = fakeDatabase();
  const Bytes good = mapWithDatabase(database);
  maptest::writeFile(folder / "good.pmap", good);
  Bytes damaged = good;
  // One byte of the compressed member is flipped 40 bytes past its start, with offsets counting
  // from 1200.
  damaged[1200 + maptest::u32(good, header::kDatabaseOffset) + 40] ^= 0xFF;
  maptest::writeFile(folder / "damaged.pmap", damaged);
  // Only the first half of the file, so the member and the end of the file are missing.
  Bytes truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
  maptest::writeFile(folder / "truncated.pmap", truncated);

  const auto destination = folder / "Plant.tvd";
  const Bytes older(3000, 0x42);
  maptest::writeFile(destination, older);

  // Each failing source, including one that does not exist, must leave the older 3000 bytes at the
  // destination.
  for (const char* name : {"damaged.pmap", "truncated.pmap", "missing.pmap"}) {
    const ExtractionOutcome outcome = extractDatabase(folder / name, destination);
    EXPECT_FALSE(outcome.ok()) << name;
    EXPECT_FALSE(outcome.message.empty()) << name;
    EXPECT_EQ(maptest::readFile(destination), older) << name << ": the destination is untouched";
  }
  std::size_t entries = 0;
  // good, damaged and truncated maps plus the destination make 4 entries; a fifth would be a
  // left-over temporary file.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) ++entries;
  EXPECT_EQ(entries, 4u) << "no temporary file is left behind";

  ASSERT_TRUE(extractDatabase(folder / "good.pmap", destination).ok());
  EXPECT_EQ(maptest::readFile(destination), database);
}

TEST(MapExtractionFile, AnUnwritableDestinationIsReportedAndChangesNothing) {
  maptest::ScratchFolder folder;
  maptest::writeFile(folder / "good.pmap", mapWithDatabase(fakeDatabase()));
  maptest::writeFile(folder / "file", Bytes(10, 1));
  // The destination's parent is a regular file, so nothing can be created there, and that file
  // must keep its ten bytes.
  const ExtractionOutcome outcome = extractDatabase(folder / "good.pmap", folder / "file" / "Plant.tvd");
  EXPECT_EQ(outcome.status, ExtractionStatus::CannotSave);
  EXPECT_EQ(maptest::readFile(folder / "file"), Bytes(10, 1));
}

}  // namespace
