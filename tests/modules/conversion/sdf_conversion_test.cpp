// The conversion driver: records copied when the layouts match, rebuilt and
// mapped when they differ, every CRC fresh, and each broken input refused
// with its message and nothing left under the output's name.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>

#include "common/file_replacement.h"
#include "modules/conversion/converter_messages.h"
#include "modules/sdf/date_time.h"
#include "tests/modules/conversion/conversion_fixture.h"
#include "tests/support/as_another_user.h"

namespace tavrox::conversion::testing {
namespace {

using test::GetU16;
using test::GetU32;
using test::ParsedSdf;

// The field is read at its full width and cut at the first NUL, so a field filled to its width
// without a NUL comes back whole; the caller must keep at + width within the bytes.
std::string textOf(std::span<const std::byte> bytes, std::size_t at, std::size_t width) {
  std::string text(reinterpret_cast<const char*>(bytes.data()) + at, width);
  return text.substr(0, text.find('\0'));
}

// An empty span counts as all of the value.
bool allBytes(std::span<const std::byte> bytes, std::byte value) {
  return std::all_of(bytes.begin(), bytes.end(), [value](std::byte b) { return b == value; });
}

// Checks what every output shares: sizes, record kinds, CRCs and ends.
ParsedSdf expectWellFormed(const Bytes& file, const ConverterProfile& profile) {
  // When parsing fails, an empty ParsedSdf is returned after the failed expectation, so the
  // callers' ASSERT on five records ends the test instead of indexing an empty list.
  const auto parsed = test::ParseSdf(file, 5);
  EXPECT_TRUE(parsed.has_value());
  if (!parsed) return {};
  EXPECT_EQ(file.size(), 184971u);
  EXPECT_TRUE(parsed->headerCrcHolds);
  EXPECT_TRUE(parsed->fileCrcHolds);
  EXPECT_EQ(parsed->trailer, 0xFFEEDDCCu);
  EXPECT_EQ(GetU32(parsed->deviceRecord, 0), 184804u);
  EXPECT_EQ(GetU32(parsed->deviceRecord, 20), 0x2021u);
  EXPECT_EQ(GetU16(parsed->deviceRecord, 124), 5);
  struct Expected {
    std::uint8_t kind, id;
    std::uint32_t size;
  };
  // The five records are expected in this order: Info, System, Calibration, Archive, Network. Each
  // recordSize is its data size plus 14, the 10-byte group header and the 4-byte CRC that cutsOf
  // steps over.
  const Expected expected[] = {{0, 8, profile.sizes.info},
                               {0, 0, profile.sizes.system},
                               {4, 0, profile.sizes.calibration},
                               {0, 10, profile.sizes.archive},
                               {0, 9, profile.sizes.network}};
  for (std::size_t i = 0; i < 5; ++i) {
    const auto& r = parsed->records[i];
    EXPECT_EQ(r.kind, expected[i].kind) << i;
    EXPECT_EQ(r.id, expected[i].id) << i;
    EXPECT_EQ(r.dataSize, expected[i].size) << i;
    EXPECT_EQ(r.recordSize, expected[i].size + 14) << i;
    EXPECT_TRUE(r.crcHolds) << i;
  }
  // The version field is 20 bytes at header offset 29. It holds 3.106, the module's build,
  // whatever version the input carried.
  EXPECT_EQ(textOf(parsed->header, 29, 20), "3.106");
  return *parsed;
}

// Date and time are compared as a pair, so the date decides and the time only breaks ties. The
// caller takes before and after around the conversion, so the stamp must have been written during
// it.
bool stampedBetween(std::span<const std::byte> bytes, std::size_t dateAt, sdf::PackedDateTime before,
                    sdf::PackedDateTime after) {
  const std::pair<std::uint32_t, std::uint32_t> stamp{GetU32(bytes, dateAt), GetU32(bytes, dateAt + 4)};
  return std::pair{before.date, before.time} <= stamp && stamp <= std::pair{after.date, after.time};
}

// The input's CRCs are broken on purpose, so output CRCs that hold prove they were recomputed
// rather than copied.
TEST_F(ConversionTest, SameBuildCopiesEveryRecordAndRenewsHeaderAndCrcs) {
  test::SdfContents contents = SameBuildFile();
  contents.model = "TavroX-G9";
  contents.records[0].data = test::InfoData(63, "TavroX-G9", 2.5f);  // a foreign Info record is kept
  contents.wrongCrcs = true;
  const Bytes input = test::BuildSdf(contents);
  const sdf::PackedDateTime before = sdf::PackDateTime();
  ASSERT_TRUE(Convert(input)) << error_;
  const sdf::PackedDateTime after = sdf::PackDateTime();

  const Bytes output = Output();
  const ParsedSdf parsed = expectWellFormed(output, profile_);
  ASSERT_EQ(parsed.records.size(), 5u);
  EXPECT_EQ(textOf(parsed.header, 9, 20), "TavroX-G9");
  // The 100 header bytes from offset 57 are carried over from the input unchanged.
  EXPECT_EQ(0, std::memcmp(parsed.header.data() + 57, input.data() + 57, 100));
  EXPECT_TRUE(stampedBetween(parsed.header, 49, before, after));
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_TRUE(std::equal(parsed.records[i].data.begin(), parsed.records[i].data.end(),
                           contents.records[i].data.begin(), contents.records[i].data.end()))
        << "record " << i;
  }
  // No region was rebuilt, yet the layout was still ensured and its holders filled once each.
  EXPECT_TRUE(layout_.writes.empty());
  EXPECT_EQ(layout_.ensureCalls, 1);
  EXPECT_EQ(layout_.holderFills, 1);
  EXPECT_EQ(context_.sourceVersion, 3.106f);
  EXPECT_EQ(context_.targetVersion, 3.106f);
}

TEST_F(ConversionTest, OlderBuildIsRebuiltFromDefaultsWithItsValuesMappedIn) {
  const sdf::PackedDateTime before = sdf::PackDateTime();
  ASSERT_TRUE(Convert(test::BuildSdf(OlderBuildFile()))) << error_;
  const sdf::PackedDateTime after = sdf::PackDateTime();
  const Bytes output = Output();
  const ParsedSdf parsed = expectWellFormed(output, profile_);
  ASSERT_EQ(parsed.records.size(), 5u);

  // A 62-entry Info record is replaced by the build's own.
  const auto info = parsed.records[0].data;
  // The replacement Info record states 63 entries, and its model text is split into four-byte
  // pieces at 16, 24 and 32. The checked word sits at 12 + 8 * 10 + 4 = 96, the second word of
  // entry 10 after a 12-byte start.
  EXPECT_EQ(GetU32(info, 0), 63u);
  EXPECT_EQ(textOf(info, 16, 4) + textOf(info, 24, 4) + textOf(info, 32, 4), "TavroA-G1");
  EXPECT_EQ(GetU32(info, 12 + 8 * 10 + 4), 0x4046C8B4u);

  struct Region {
    std::size_t record;
    LayoutRegion region;
    const sdf::BlockHeaderTemplate* header;
    Placement value;
    std::uint32_t word;
  };
  // For each rebuilt region, the first 64 bytes are its block header template with a fresh stamp
  // at 8, the word 1 at 16, template bytes 20 to 59, and a CRC over the 64 that leaves a zero
  // residue.
  const Region regions[] = {{1, LayoutRegion::System, &profile_.system, kSystemValue, kSystemWord},
                            {3, LayoutRegion::Archive, &profile_.archive, kArchiveValue, kArchiveWord},
                            {4, LayoutRegion::Network, &profile_.network, kNetworkValue, kNetworkWord}};
  for (const Region& r : regions) {
    const auto data = parsed.records[r.record].data;
    const sdf::BlockHeaderBytes header = r.header->bytes();
    EXPECT_EQ(0, std::memcmp(data.data(), header.data(), 8)) << r.record;
    EXPECT_TRUE(stampedBetween(data, 8, before, after));
    EXPECT_EQ(GetU32(data, 16), 1u);
    EXPECT_EQ(0, std::memcmp(data.data() + 20, header.data() + 20, 40));
    EXPECT_TRUE(test::CrcResidueIsZero(data.first(64)));

    const auto& blocks = layout_.blocksOf(r.region);
    // Blocks are walked from 0x40. Block i must carry the id in the header's first word plus 1 +
    // i, the payload length the layout gives, and a CRC that holds.
    const auto walked = test::WalkImageBlocks(data, 0x40, blocks.size());
    ASSERT_EQ(walked.size(), blocks.size());
    for (std::size_t i = 0; i < walked.size(); ++i) {
      EXPECT_EQ(walked[i].id, GetU32(header, 0) + 1 + i);
      EXPECT_EQ(walked[i].length, blocks[i].payload);
      EXPECT_TRUE(walked[i].crcHolds) << "record " << r.record << " block " << i;
    }
    EXPECT_EQ(GetU32(data, r.value.newOffset), r.word) << r.record;
    if (r.region != LayoutRegion::System) {  // System holds texts after its blocks
      // The second value of the span is the offset of the last block's CRC; adding 4 steps past
      // that CRC to the tail, which must be all zeros.
      const std::size_t lastCrc = layout_.span(r.region, blocks.size() - 1).second;
      EXPECT_TRUE(allBytes(data.subspan(lastCrc + 4), std::byte{0})) << r.record;
    }
  }
  EXPECT_EQ(textOf(parsed.records[1].data, kSystemText.newOffset, 16), kLabel);

  // Calibration of another layout: the stamped template and zeros.
  const auto calibration = parsed.records[2].data;
  const sdf::BlockHeaderBytes calibrationHeader = profile_.calibration.bytes();
  EXPECT_EQ(0, std::memcmp(calibration.data(), calibrationHeader.data(), 8));
  EXPECT_EQ(GetU32(calibration, 16), 1u);
  EXPECT_TRUE(test::CrcResidueIsZero(calibration.first(64)));
  EXPECT_TRUE(allBytes(calibration.subspan(64), std::byte{0}));

  EXPECT_EQ(layout_.writes,
            (std::vector<LayoutRegion>{LayoutRegion::System, LayoutRegion::Archive, LayoutRegion::Network}));
}

// A 2.154 file without its Archive record yields the default word from the rebuilt Archive. A
// 2.155 file has its Archive value carried. In both cases the Network value is read from the right
// record.
TEST_F(ConversionTest, ArchiveRecordIsReadOnlyFromFilesAbove2_154) {
  struct Case {
    const char* version;
    bool oldFileHasArchive;
  };
  for (const Case c : {Case{"2.154", false}, Case{"2.155", true}}) {
    test::SdfContents contents = OlderBuildFile(c.version);
    if (!c.oldFileHasArchive) contents.records.erase(contents.records.begin() + 3);
    // The fixture is shared across both cases, so the recorded writes are cleared to keep the
    // first case's from adding to the second's.
    layout_.writes.clear();
    ASSERT_TRUE(Convert(test::BuildSdf(contents))) << c.version << ": " << error_;
    const Bytes output = Output();
    const ParsedSdf parsed = expectWellFormed(output, profile_);
    ASSERT_EQ(parsed.records.size(), 5u);
    const auto archive = parsed.records[3].data;
    EXPECT_EQ(GetU32(archive, kArchiveValue.newOffset), c.oldFileHasArchive ? kArchiveWord : 0xA1A1A1A1u) << c.version;
    EXPECT_EQ(test::WalkImageBlocks(archive, 0x40, 2).size(), 2u);
    // The record after Calibration is the Network record when no Archive record precedes it.
    EXPECT_EQ(GetU32(parsed.records[4].data, kNetworkValue.newOffset), kNetworkWord) << c.version;
  }
}

TEST_F(ConversionTest, InfoRecordIsKeptOnlyWhenItHoldsAllEntries) {
  struct Case {
    Bytes info;
    bool kept;
    const char* what;
  };
  Bytes shortOfEntries = test::InfoData(63, "TavroQ-G7", 3.2f);
  shortOfEntries.resize(300);  // states 63 entries, holds fewer
  Bytes longer = test::InfoData(63, "TavroQ-G7", 3.2f);
  longer.resize(600, std::byte{0x77});
  // A record is kept only when it states 63 entries and holds them all; bytes beyond the entries
  // (the 600-byte case) are kept with it. Any other record is replaced by the build's own 63-entry
  // Info.
  const Case cases[] = {{test::InfoData(63, "TavroQ-G7", 3.2f), true, "63 entries"},
                        {longer, true, "63 entries and more data"},
                        {test::InfoData(62, "TavroQ-G7", 3.2f), false, "62 entries"},
                        {test::InfoData(33, "TavroQ-G7", 1.5f), false, "33 entries"},
                        {shortOfEntries, false, "63 stated, 300 bytes"},
                        {Bytes(2), false, "no entry count"},
                        {Bytes(), false, "no data"}};
  for (const Case& c : cases) {
    test::SdfContents contents = OlderBuildFile();
    contents.records[0].data = c.info;
    ASSERT_TRUE(Convert(test::BuildSdf(contents))) << c.what << ": " << error_;
    const Bytes output = Output();
    const ParsedSdf parsed = expectWellFormed(output, profile_);
    ASSERT_EQ(parsed.records.size(), 5u);
    const auto info = parsed.records[0].data;
    if (c.kept) {
      EXPECT_TRUE(std::equal(info.begin(), info.end(), c.info.begin())) << c.what;
    } else {
      const std::vector<std::byte> fresh = test::InfoData(63, "TavroA-G1", 3.106f);
      EXPECT_TRUE(std::equal(info.begin(), info.end(), fresh.begin(), fresh.end())) << c.what;
    }
  }
}

// Cut points of the same-build input, each with the message it must give.
struct Cut {
  std::size_t at;
  const char* message;
};

// Cutting anywhere from 0 to 162 gives the header message and 163 to 288 the device record
// message, so the first group header starts at 289. Each group is cut inside its 10-byte header,
// at the first and last byte of its data, and inside its CRC. Network has no CRC cuts because an
// input may end right after its data.
std::vector<Cut> cutsOf(const ConverterProfile& p) {
  std::vector<Cut> cuts{{0, messages::kWrongSdfHeaderSize},
                        {162, messages::kWrongSdfHeaderSize},
                        {163, messages::kWrongDeviceRecordHeaderSize},
                        {288, messages::kWrongDeviceRecordHeaderSize}};
  std::size_t at = 289;
  struct Step {
    std::uint32_t size;
    const char* data;
    const char* crc;
  };
  const Step steps[] = {
      {p.sizes.info, messages::kWrongInfoRecordSize, messages::kUnableToReadRecordCrc},
      {p.sizes.system, messages::kWrongSystemRecordHeaderSize, messages::kUnableToReadRecordCrc},
      {p.sizes.calibration, messages::kWrongCalibrationRecordHeaderSize, messages::kUnabledToReadRecordCrc},
      {p.sizes.archive, messages::kWrongArchiveRecordHeaderSize, messages::kUnableToReadRecordCrc},
      {p.sizes.network, messages::kWrongNetworkRecordHeaderSize, nullptr}};
  for (const Step& s : steps) {
    cuts.push_back({at, messages::kWrongGroupRecordHeaderSize});
    cuts.push_back({at + 9, messages::kWrongGroupRecordHeaderSize});
    cuts.push_back({at + 10, s.data});
    cuts.push_back({at + 10 + s.size - 1, s.data});
    if (s.crc != nullptr) {
      cuts.push_back({at + 10 + s.size, s.crc});
      cuts.push_back({at + 10 + s.size + 3, s.crc});
    }
    // A worked step: with Info data of size s, the System group header starts at 289 + 10 + s + 4.
    at += 10 + s.size + 4;
  }
  return cuts;
}

TEST_F(ConversionTest, TruncatedInputGivesItsStepsMessageAndNoOutput) {
  const Bytes input = test::BuildSdf(SameBuildFile());
  for (const Cut& cut : cutsOf(profile_)) {
    ASSERT_LE(cut.at, input.size());
    // The error buffer is cleared per cut so a message left by the previous cut cannot satisfy the
    // check.
    std::memset(error_, 0, sizeof error_);
    EXPECT_FALSE(Convert(Bytes(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(cut.at)))) << cut.at;
    EXPECT_STREQ(error_, cut.message) << "cut at " << cut.at;
    // Only the input remains after each refusal, neither an output nor a temporary file.
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"in.sdf"}) << "cut at " << cut.at;
  }
}

TEST_F(ConversionTest, InputMayEndRightAfterTheNetworkData) {
  const Bytes input = test::BuildSdf(SameBuildFile());
  // Dropping the last 12 bytes leaves the input ending with the Network data. The conversion still
  // succeeds, and the output is fully well formed because its CRCs and end are written fresh.
  ASSERT_TRUE(Convert(Bytes(input.begin(), input.end() - 12))) << error_;
  expectWellFormed(Output(), profile_);
}

TEST_F(ConversionTest, StatedSizesBeyondTheFileOrShortOfTheLayoutAreRefused) {
  // This is the start of the System group header; its stated data size is the word at offset 6
  // within it.
  const std::size_t systemHeader = 289 + 10 + profile_.sizes.info + 4;
  struct Case {
    std::uint32_t statedSystemSize;
    bool shortData;  // shorten the System data to the stated size
    const char* message;
  };
  // The first two sizes reach past the end of the file. The third matches the shortened data, so
  // the file is consistent, yet too short for a copy under the same layout code.
  const Case cases[] = {
      {0xFFFFFFFFu, false, messages::kWrongSystemRecordHeaderSize},
      {0x7FFFFFFFu, false, messages::kWrongSystemRecordHeaderSize},
      {1000, true, messages::kWrongSystemRecordHeaderSize},  // same layout code, too short to copy
  };
  for (const Case& c : cases) {
    test::SdfContents contents = SameBuildFile();
    if (c.shortData) contents.records[1].data.resize(c.statedSystemSize);
    Bytes input = test::BuildSdf(contents);
    test::PutU32(input, systemHeader + 6, c.statedSystemSize);
    EXPECT_FALSE(Convert(input));
    EXPECT_STREQ(error_, c.message);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"in.sdf"});
  }
}

TEST_F(ConversionTest, StatedSizesNoBuildsRecordHasAreRefusedHoweverLongTheFile) {
  // A sparse file holds every byte a record states, as zeros: the stated
  // size alone has to refuse it, before anything is allocated for it.
  const Bytes input = test::BuildSdf(SameBuildFile());
  struct Step {
    std::uint32_t size;
    const char* message;
  };
  const Step steps[] = {{profile_.sizes.info, messages::kWrongInfoRecordSize},
                        {profile_.sizes.system, messages::kWrongSystemRecordHeaderSize},
                        {profile_.sizes.calibration, messages::kWrongCalibrationRecordHeaderSize},
                        {profile_.sizes.archive, messages::kWrongArchiveRecordHeaderSize},
                        {profile_.sizes.network, messages::kWrongNetworkRecordHeaderSize}};
  // The two stated sizes are one byte over the largest record data and 64 MiB. groupHeader
  // advances by the real sizes, because each pass changes only one group and leaves the earlier
  // ones intact.
  for (const std::uint32_t stated : {sdf::kLargestRecordData + 1, std::uint32_t{64} << 20}) {
    std::size_t groupHeader = sdf::kHeaderSize + sdf::kDeviceRecordSize;
    for (const Step& step : steps) {
      Bytes changed = input;
      test::PutU32(changed, groupHeader + 6, stated);
      test::WriteFileBytes(in_, changed);
      // Growing the file past groupHeader + framing + stated means every stated byte really
      // exists, so only the stated size itself can lead to the refusal.
      std::filesystem::resize_file(in_, groupHeader + sdf::kGroupFraming + stated + input.size());
      std::memset(error_, 0, sizeof error_);
      EXPECT_FALSE(ConvertPaths(in_, out_)) << stated << " at " << groupHeader;
      EXPECT_STREQ(error_, step.message) << stated << " at " << groupHeader;
      EXPECT_EQ(FolderEntries(), std::vector<std::string>{"in.sdf"});
      groupHeader += sdf::kGroupFraming + step.size;
    }
  }
}

TEST_F(ConversionTest, OutputIsPutInPlaceLikeEveryOtherFileWritten) {
  test::WriteFileBytes(in_, test::BuildSdf(SameBuildFile()));
  const std::filesystem::path folder = folder_;

  // A link is written through to the file it leads to, and stays a link.
  std::filesystem::create_directory(folder / "kept");
  const auto linkedTo = folder / "kept" / "device.sdf";
  test::WriteFileBytes(linkedTo.string(), Bytes(10, std::byte{0x42}));
  std::filesystem::create_symlink(linkedTo, folder / "link.sdf");
  ASSERT_TRUE(ConvertPaths(in_, (folder / "link.sdf").string())) << error_;
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.sdf"));
  // The linked file, not the link, takes the 184971-byte output.
  EXPECT_EQ(std::filesystem::file_size(linkedTo), 184971u);

  // An earlier output keeps its permissions.
  std::filesystem::permissions(linkedTo, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  ASSERT_TRUE(ConvertPaths(in_, linkedTo.string())) << error_;
  EXPECT_EQ(std::filesystem::status(linkedTo).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  // The longest name a folder takes.
  const auto longName = folder / (std::string(251, 'o') + ".sdf");
  ASSERT_TRUE(ConvertPaths(in_, longName.string())) << error_;
  EXPECT_EQ(std::filesystem::file_size(longName), 184971u);
  std::filesystem::remove(longName);

  // A FIFO under the output's name is refused and left as it is.
  const auto fifo = folder / "fifo.sdf";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(ConvertPaths(in_, fifo.string()));
  EXPECT_STREQ(error_, messages::kUnableToCreateOutputFile);
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));

  // What a killed conversion left, whatever its output, is cleared by the next one.
  const auto leftover = folder / TemporaryReplacementName(0x0123456789ABCDEFull);
  test::WriteFileBytes(leftover.string(), Bytes(100, std::byte{0x13}));
  ASSERT_TRUE(ConvertPaths(in_, out_)) << error_;
  EXPECT_FALSE(std::filesystem::exists(leftover));
  // The listing shows the leftover gone and no new temporary file left behind.
  EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"fifo.sdf", "in.sdf", "kept", "link.sdf", "out.sdf"}));
}

TEST_F(ConversionTest, OutputFolderThatTakesNoFileIsRefusedWithItsOwnMessage) {
  test::WriteFileBytes(in_, test::BuildSdf(SameBuildFile()));
  const std::filesystem::path closed = folder_ / "closed";
  std::filesystem::create_directory(closed);
  test::WriteFileBytes((closed / "out.sdf").string(), Bytes(10, std::byte{0x42}));
  // The input stays readable and the top folder searchable for the other user, while the 0555
  // folder admits no new file, so only the output folder's permissions can refuse the write.
  ASSERT_EQ(::chmod(folder_.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(in_.c_str(), 0644), 0);
  ASSERT_EQ(::chmod(closed.c_str(), 0555), 0);
  // Root writes into any folder: the conversion runs as another user.
  const test_user::Verdict verdict = test_user::holdsAsAnotherUser([&] {
    return !ConvertPaths(in_, (closed / "out.sdf").string()) &&
           std::strcmp(error_, messages::kOutputFolderNotWritable) == 0;
  });
  if (verdict == test_user::Verdict::NoOtherUser) GTEST_SKIP() << "this root may not become another user";
  EXPECT_EQ(verdict, test_user::Verdict::Held);
  ::chmod(closed.c_str(), 0755);
  EXPECT_EQ(test::ReadFileBytes((closed / "out.sdf").string()), Bytes(10, std::byte{0x42}));
  EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"closed", "in.sdf"}));
}

TEST_F(ConversionTest, RecordsTooShortForALayoutCodeAreRebuilt) {
  test::SdfContents contents = OlderBuildFile();
  // Every record after Info is cut to 39 bytes, too short to hold a layout code, so each is
  // rebuilt from defaults instead of copied or mapped.
  for (std::size_t i = 1; i < contents.records.size(); ++i) contents.records[i].data.resize(39);
  ASSERT_TRUE(Convert(test::BuildSdf(contents))) << error_;
  const Bytes output = Output();
  const ParsedSdf parsed = expectWellFormed(output, profile_);
  ASSERT_EQ(parsed.records.size(), 5u);
  EXPECT_EQ(test::WalkImageBlocks(parsed.records[1].data, 0x40, 3).size(), 3u);
}

TEST_F(ConversionTest, FileProblemsAreRefusedBeforeAnythingIsWritten) {
  test::WriteFileBytes(in_, test::BuildSdf(SameBuildFile()));
  const Bytes original = test::ReadFileBytes(in_);
  std::filesystem::create_directory(folder_ / "dir");
  std::filesystem::create_symlink(in_, folder_ / "link.sdf");
  std::filesystem::create_hard_link(in_, folder_ / "hard.sdf");
  // The "." in the path names the input under another spelling, so a plain string comparison would
  // not find the two paths equal.
  const std::string sameBySpelling = (folder_ / "." / "in.sdf").string();

  struct Case {
    std::string in;
    std::string out;
    const char* message;
  };
  const Case cases[] = {
      {(folder_ / "missing.sdf").string(), out_, messages::kUnableToOpenInputFile},
      {(folder_ / "dir").string(), out_, messages::kUnableToOpenInputFile},
      {"", out_, messages::kUnableToOpenInputFile},
      {in_, in_, messages::kSameInputAndOutput},
      {in_, sameBySpelling, messages::kSameInputAndOutput},
      {in_, (folder_ / "link.sdf").string(), messages::kSameInputAndOutput},
      {in_, (folder_ / "hard.sdf").string(), messages::kSameInputAndOutput},
      {in_, (folder_ / "no-such-folder" / "out.sdf").string(), messages::kUnableToCreateOutputFile},
      {in_, (folder_ / "dir").string(), messages::kUnableToCreateOutputFile},
      {in_, "", messages::kUnableToCreateOutputFile},
  };
  // After each refused case the folder listing and the input bytes must be unchanged.
  const std::vector<std::string> before = FolderEntries();
  for (const Case& c : cases) {
    EXPECT_FALSE(ConvertPaths(c.in, c.out)) << c.in << " -> " << c.out;
    EXPECT_STREQ(error_, c.message) << c.in << " -> " << c.out;
    EXPECT_EQ(FolderEntries(), before);
    EXPECT_EQ(test::ReadFileBytes(in_), original);
  }
  const ConverterModule module = Module();
  // A null input path gives the open error, and a null error buffer must still give a plain false.
  EXPECT_FALSE(ConvertSdfFile(module, context_, nullptr, out_.c_str(), nullptr, "TavroAG1", error_));
  EXPECT_STREQ(error_, messages::kUnableToOpenInputFile);
  EXPECT_FALSE(ConvertSdfFile(module, context_, in_.c_str(), nullptr, nullptr, "TavroAG1", nullptr));
}

TEST_F(ConversionTest, DamagedDefaultImageFailsBeforeAnyFileIsTouched) {
  // When the default image fails verification, the run fails with the damaged-image message before
  // any file is created.
  layout_.verified = false;
  EXPECT_FALSE(Convert(test::BuildSdf(OlderBuildFile())));
  EXPECT_STREQ(error_, messages::kDefaultImageDamaged);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"in.sdf"});
}

TEST_F(ConversionTest, DefaultsThatDoNotFitTheLayoutFailTheRebuild) {
  for (LayoutRegion region : {LayoutRegion::System, LayoutRegion::Archive, LayoutRegion::Network}) {
    // Each region in turn refuses its defaults, and each refusal must fail the whole conversion
    // with no output.
    layout_.refusedRegion = region;
    EXPECT_FALSE(Convert(test::BuildSdf(OlderBuildFile())));
    EXPECT_STREQ(error_, messages::kDefaultImageDamaged);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"in.sdf"});
  }
  // A file of the build itself needs no defaults.
  EXPECT_TRUE(Convert(test::BuildSdf(SameBuildFile()))) << error_;
}

TEST_F(ConversionTest, FailedConversionKeepsAnEarlierOutputAndASuccessfulOneReplacesIt) {
  const Bytes earlier(10, std::byte{0x42});
  test::WriteFileBytes(out_, earlier);
  const Bytes input = test::BuildSdf(SameBuildFile());
  // A 1000-byte input fails in the Info record, and the earlier output stays as it was.
  EXPECT_FALSE(Convert(Bytes(input.begin(), input.begin() + 1000)));
  EXPECT_EQ(Output(), earlier);
  ASSERT_TRUE(Convert(input)) << error_;
  EXPECT_EQ(Output().size(), 184971u);
  EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"in.sdf", "out.sdf"}));
}

TEST_F(ConversionTest, WriteFailureIsReportedAndLeavesNoOutput) {
  const Bytes input = test::BuildSdf(SameBuildFile());
  test::WriteFileBytes(in_, input);
  // A file size limit makes the writes fail as a full disk would.
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &previous), 0);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limited = saved;
  // 100000 bytes is below the 184971-byte output, so the write is sure to hit the limit.
  limited.rlim_cur = 100000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const bool converted = ConvertPaths(in_, out_);
  // The limit and the signal handler are restored before any expectation, so a failing check
  // cannot leave the process limited.
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &previous, nullptr);

  EXPECT_FALSE(converted);
  EXPECT_STREQ(error_, messages::kUnableToWriteOutputFile);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"in.sdf"});
}

TEST_F(ConversionTest, SourceListsAreBoundByModelAndTheOldVersionTextAndTargetListsAreTheModulesOwn) {
  struct Case {
    const char* model;
    bool firmwareFamily;
    const char* target;
  };
  const Case cases[] = {{"TavroAG1", true, ""}, {"TavroBG2", false, "TavroCG2"}, {"TavroCG2", false, "TavroCG2"}};
  test::SdfContents contents = SameBuildFile();
  // The version field is 20 bytes wide. The request below carries the text cut to that width, one
  // character shorter than what was written.
  contents.version = "3.0419999999999999999";  // fills the field without a NUL
  const Bytes input = test::BuildSdf(contents);
  for (const Case& c : cases) {
    catalogue_.requests.clear();
    ASSERT_TRUE(Convert(input, c.model)) << error_;
    // The catalogue is asked for the old build's lists only; the module's
    // own build is never looked up by the caller's model.
    std::vector<test::FakeCatalogue::Request> expected;
    // Five catalogue requests are made for the old build: Config twice, then Ref, Calibr and
    // Collection. TavroAG1 asks as firmware family with an empty target, and the other models ask
    // with target TavroCG2.
    for (ListKind kind : {ListKind::Config, ListKind::Config, ListKind::Ref, ListKind::Calibr, ListKind::Collection}) {
      expected.push_back({c.firmwareFamily, kind, "3.041999999999999999", c.target});
    }
    EXPECT_EQ(catalogue_.requests, expected) << c.model;
    // The target slots must point at the module's own lists whatever model the caller names.
    EXPECT_EQ(context_.targetConfigByOffset, targetConfig_.data()) << c.model;
    EXPECT_EQ(context_.targetConfigById, targetConfig_.data()) << c.model;
    EXPECT_EQ(context_.targetCollection, targetCollection_.data()) << c.model;
  }
}

TEST_F(ConversionTest, NullOrUnknownSourceModelIsRefusedWithoutOutput) {
  test::WriteFileBytes(out_, Bytes(10, std::byte{0x42}));
  const Bytes earlier = Output();
  // Model names are matched exactly: null, empty, wrong case and a trailing space are all refused
  // before any catalogue request.
  for (const char* model : {static_cast<const char*>(nullptr), "Other", "", "tavroag1", "TavroAG1 "}) {
    catalogue_.requests.clear();
    std::memset(error_, 0, sizeof error_);
    EXPECT_FALSE(Convert(test::BuildSdf(OlderBuildFile()), model)) << (model ? model : "null");
    EXPECT_STREQ(error_, messages::kUnknownSourceModel);
    EXPECT_TRUE(catalogue_.requests.empty());
    EXPECT_EQ(Output(), earlier);
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"in.sdf", "out.sdf"}));
  }
}

TEST(ConverterMessages, EveryMessageFitsTheSmallestCallerBuffer) {
  for (const char* message :
       {messages::kWrongSdfHeaderSize, messages::kWrongDeviceRecordHeaderSize, messages::kWrongGroupRecordHeaderSize,
        messages::kWrongInfoRecordSize, messages::kUnableToReadRecordCrc, messages::kWrongSystemRecordHeaderSize,
        messages::kWrongCalibrationRecordHeaderSize, messages::kUnabledToReadRecordCrc,
        messages::kWrongArchiveRecordHeaderSize, messages::kWrongNetworkRecordHeaderSize,
        messages::kUnableToOpenInputFile, messages::kUnableToCreateOutputFile, messages::kSameInputAndOutput,
        messages::kUnableToWriteOutputFile, messages::kDefaultImageDamaged, messages::kNotEnoughMemory,
        messages::kUnknownSourceModel, messages::kOutputFolderNotWritable}) {
    // Being shorter than kErrorBufferSize leaves room for the terminating NUL, so every message
    // fits the smallest caller buffer.
    EXPECT_LT(std::strlen(message), messages::kErrorBufferSize) << message;
  }
}

}  // namespace
}  // namespace tavrox::conversion::testing
