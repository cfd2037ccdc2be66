// The delivered converter modules, called through their exports as the
// catalogue library calls them, with the modules in the Registers folder of
// the current directory: an older build's file is rebuilt into the
// module's layout with every value carried to its new place, the module's
// own output converts again by copy, and broken files are refused.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalogue/tavrox_registers.h"
#include "common/catalog_list.h"
#include "modules/conversion/converter_messages.h"
#include "modules/conversion/converter_profile.h"
#include "tests/common/catalog_lookups.h"
#include "tests/modules/exports/module_files.h"
#include "tests/modules/sdf/support/sdf_builder.h"

namespace tavrox {
namespace {

namespace fs = std::filesystem;
using conversion::ConverterProfile;
using test::Bytes;
using test::GetU32;
using test::Record;

struct ModuleCase {
  const char* label;
  const module_files::ModuleFile* file;
  const ConverterProfile* profile;
  const char* sourceModel;    // the model the export is told the old file is of
  const char* catalogue;      // the target family the lists come from; null: the firmware family
  const char* sourceVersion;  // an older build described by a built-in set
  const char* ownCatalogue;   // the module's own family (its lists); null: the firmware family
  std::size_t outputSize;
  std::size_t systemBlocks, systemEnd, networkBlocks, networkEnd, archiveBlocks, archiveEnd;
  std::size_t namesAt;  // record offset of the default names "P1_001".."USB1_128"
};

std::ostream& operator<<(std::ostream& out, const ModuleCase& c) { return out << c.label; }

const ModuleCase kModules[] = {
    {"Tavrox_FR3106", &module_files::kModuleFiles[0], &conversion::kTavroAG1Build3106, "TavroAG1", nullptr, "3.041",
     nullptr, 184971, 585, 0x13BF0, 6, 0x58C, 8, 0x99C, 0x13E90},
    {"TavroCG2_FR3541", &module_files::kModuleFiles[1], &conversion::kTavroCG2Build3541, "TavroCG2", "TavroCG2",
     "3.538", "TavroCG2", 192819, 550, 0x138F4, 6, 0x58C, 5, 0x3F4, 0x13BC4},
    // A TavroB-G2 file is described by the TavroC-G2's catalogue.
    {"TavroBG2_FR3541", &module_files::kModuleFiles[2], &conversion::kTavroBG2Build3541, "TavroBG2", "TavroCG2",
     "3.538", "TavroBG2", 179411, 550, 0x138F4, 6, 0x58C, 5, 0x3F4, 0x13BC4},
};

// The converters are called through the function types they are defined with.
using Legacy = TavroxFirmwareConverter*;
using TargetScheme = TavroxTargetConverter*;

const CatalogRecord* listOf(ListKind kind, const char* version, const char* target) {
  const auto firmware = kind == ListKind::Config ? GetFirmwareConfigList
                        : kind == ListKind::Ref  ? GetFirmwareRefList
                                                 : GetFirmwareCollectionList;
  const auto targetFamily = kind == ListKind::Config ? GetTargetConfigList
                            : kind == ListKind::Ref  ? GetTargetRefList
                                                     : GetTargetCollectionList;
  return static_cast<const CatalogRecord*>(target == nullptr ? firmware(version) : targetFamily(version, target));
}

enum class Selection { System, Network, Archive };

Selection selectionOf(const CatalogRecord& r) {
  if (r.manager() == "Network Manager") return Selection::Network;
  if (r.manager() == "Archive Manager") return Selection::Archive;
  return Selection::System;
}

// The first record of each group id, as a walk from the start finds it.
std::unordered_map<std::uint32_t, const CatalogRecord*> byGroup(std::span<const CatalogRecord> list) {
  std::unordered_map<std::uint32_t, const CatalogRecord*> first;
  for (const CatalogRecord& r : list) first.try_emplace(r.groupId(), &r);
  return first;
}

// The value an older file holds for a register: different for every group.
std::uint32_t oldValue(std::uint32_t group) { return group ^ 0x5A5AA5A5u; }

class ConverterModule : public ::testing::TestWithParam<ModuleCase> {
 protected:
  static void SetUpTestSuite() { folder_ = std::make_unique<module_files::DeliveredRegistersFolder>(); }
  static void TearDownTestSuite() { folder_.reset(); }

  void SetUp() override {
    const ModuleCase& c = GetParam();
    handle_ = dlopen(("./Registers/" + std::string(c.file->file)).c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
    convert_ = dlsym(handle_, c.file->converter);
    ASSERT_NE(convert_, nullptr);
    source_ = {c.sourceModel, c.catalogue, c.sourceVersion};
    in_ = (folder_->path() / (std::string(c.label) + "-in.sdf")).string();
    out_ = (folder_->path() / (std::string(c.label) + "-out.sdf")).string();
    std::error_code ignored;
    fs::remove(out_, ignored);
  }
  void TearDown() override {
    if (handle_ != nullptr) dlclose(handle_);
  }

  bool Convert(const std::string& in, const std::string& out) {
    std::memset(error_, 0, sizeof error_);
    std::string model = source_.model;
    std::string version = GetParam().profile->versionText;
    if (GetParam().file->legacy) {
      return reinterpret_cast<Legacy>(convert_)(in.c_str(), out.c_str(), version.data(), error_) == 1;
    }
    return reinterpret_cast<TargetScheme>(convert_)(in.c_str(), out.c_str(), version.data(), model.data(), error_) == 1;
  }

  std::span<const CatalogRecord> sourceList(ListKind kind, const char* version = nullptr) const {
    return recordsUntilEnd(listOf(kind, version != nullptr ? version : source_.version, source_.catalogue));
  }
  // The module's own lists, through the library from the Registers folder.
  std::span<const CatalogRecord> targetList(ListKind kind) const {
    return recordsUntilEnd(listOf(kind, GetParam().profile->versionText, GetParam().ownCatalogue));
  }

  // Checks a conversion of OlderFile(source_.version, true): every value
  // at the module's offset of its group, every block and CRC in place.
  void ExpectRebuilt(const Bytes& output) const;

  // An older build's file: its records of another layout, every register
  // of the source catalogue holding its own value and every text its own bytes.
  test::SdfContents OlderFile(const char* version, bool withArchive, std::size_t systemSize = 96000) const {
    test::SdfContents contents;
    contents.model = "Tavro-old";
    contents.version = version;
    contents.records.push_back({Record::Info, test::InfoData(62, "Tavro-old", 3.0f)});
    Bytes system = test::RecordData(0xFFFA5000u, 1, systemSize, std::byte{0x11});
    Bytes network = test::RecordData(0xFFFC5000u, 1, 1420, std::byte{0x22});
    Bytes archive = test::RecordData(0xFFFE5000u, 1, 1420, std::byte{0x33});
    for (const CatalogRecord& r : sourceList(ListKind::Config, version)) {
      if (r.map() == "Calibration") break;
      Bytes& data = selectionOf(r) == Selection::Network   ? network
                    : selectionOf(r) == Selection::Archive ? (withArchive ? archive : system)
                                                           : system;
      if (r.valueOffset() + 4 > data.size()) continue;
      test::PutU32(data, r.valueOffset(),
                   r.dataKind() == DataKind::RegisterTag ? r.registerId() : oldValue(r.groupId()));
    }
    for (const CatalogRecord& r : sourceList(ListKind::Collection, version)) {
      const std::uint32_t length = r.textLength().value_or(0);
      for (std::uint32_t i = 0; i < length && r.valueOffset() + i < system.size(); ++i)
        system[r.valueOffset() + i] = static_cast<std::byte>('A' + (r.groupId() >> 8) % 26);
    }
    contents.records.push_back({Record::System, system});
    contents.records.push_back({Record::Calibration, test::RecordData(0xFFFB5000u, 1, 2040, std::byte{0x44})});
    if (withArchive) contents.records.push_back({Record::Archive, archive});
    contents.records.push_back({Record::Network, network});
    return contents;
  }

  // The old file's model as the export is told, and the lists that describe it.
  struct Source {
    const char* model;
    const char* catalogue;
    const char* version;
  };

  static inline std::unique_ptr<module_files::DeliveredRegistersFolder> folder_;
  Source source_{};
  void* handle_ = nullptr;
  void* convert_ = nullptr;
  std::string in_, out_;
  char error_[256] = {};
};

// Record data of a converted file, by record: Info, System, Calibration, Archive, Network.
std::vector<std::span<const std::byte>> recordsOf(const test::ParsedSdf& parsed) {
  std::vector<std::span<const std::byte>> data;
  for (const auto& r : parsed.records) data.push_back(r.data);
  return data;
}

void expectBlockWalk(std::span<const std::byte> data, std::uint32_t recordId, std::size_t count, std::size_t end,
                     const char* what) {
  const auto blocks = test::WalkImageBlocks(data, 0x40, count + 1);
  ASSERT_GE(blocks.size(), count) << what;
  for (std::size_t i = 0; i < count; ++i) {
    EXPECT_EQ(blocks[i].id, recordId + 1 + i) << what << " block " << i;
    EXPECT_TRUE(blocks[i].crcHolds) << what << " block " << i;
  }
  const auto& last = blocks[count - 1];
  EXPECT_EQ(last.offset + 16 + last.length + 4, end) << what;
  if (blocks.size() > count) {
    EXPECT_NE(blocks[count].id, recordId + 1 + count) << what;
  }
}

TEST_P(ConverterModule, OlderBuildIsRebuiltWithEveryValueAtItsNewPlace) {
  const ModuleCase& c = GetParam();
  const test::SdfContents contents = OlderFile(c.sourceVersion, true);
  test::WriteFileBytes(in_, test::BuildSdf(contents));
  ASSERT_TRUE(Convert(in_, out_)) << error_;
  ExpectRebuilt(test::ReadFileBytes(out_));
}

// The module's own lists place every value, whatever model the old file is
// of and whether or not the current folder has the modules.
TEST_P(ConverterModule, EveryValidSourceModelFromAnyFolderGetsTheModulesOwnOffsets) {
  const ModuleCase& c = GetParam();
  std::vector<Source> sources = {{c.sourceModel, c.catalogue, c.sourceVersion}};
  if (!c.file->legacy) sources.push_back({"TavroAG1", nullptr, "3.041"});
  const tolvane::testing::TempFolder elsewhere("tavrox-elsewhere");
  for (const Source& source : sources) {
    for (const bool fromElsewhere : {false, true}) {
      SCOPED_TRACE(std::string(source.model) + (fromElsewhere ? " from a folder without Registers" : ""));
      source_ = source;
      test::WriteFileBytes(in_, test::BuildSdf(OlderFile(source.version, true)));
      fs::remove(out_);
      if (fromElsewhere) fs::current_path(elsewhere.path());
      const bool converted = Convert(in_, out_);
      fs::current_path(folder_->path());
      ASSERT_TRUE(converted) << error_;
      ExpectRebuilt(test::ReadFileBytes(out_));
    }
  }
}

// Only the target-scheme converters (every module but the first) are told
// a source model; the four-argument one has its own fixed model.
class TargetSchemeConverterModule : public ConverterModule {};

TEST_P(TargetSchemeConverterModule, NullOrUnknownSourceModelIsRefusedAndWritesNoOutput) {
  test::WriteFileBytes(in_, test::BuildSdf(OlderFile(GetParam().sourceVersion, true)));
  for (const char* model : {static_cast<const char*>(nullptr), "TavroXG9", ""}) {
    std::memset(error_, 0, sizeof error_);
    EXPECT_EQ(reinterpret_cast<TargetScheme>(convert_)(in_.c_str(), out_.c_str(), "3.541", model, error_), 0);
    EXPECT_STREQ(error_, conversion::messages::kUnknownSourceModel);
    EXPECT_FALSE(fs::exists(out_));
  }
}

// A FIFO would make the input's open wait for a writer for ever, and every
// later conversion of the module with it. The watchdog only keeps a
// regression from hanging the test: it gives the FIFO a writer.
TEST_P(ConverterModule, FifoAsInputIsRefusedAtOnceAndLaterConversionsGoOn) {
  const std::string fifo = (folder_->path() / (std::string(GetParam().label) + "-in.fifo")).string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::future<bool> pending = std::async(std::launch::async, [&] { return Convert(fifo, out_); });
  if (pending.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
    pending.wait();
    fs::remove(fifo);
    FAIL() << "the conversion waited on the FIFO";
  }
  EXPECT_FALSE(pending.get());
  EXPECT_STREQ(error_, conversion::messages::kUnableToOpenInputFile);
  EXPECT_FALSE(fs::exists(out_));
  EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
  fs::remove(fifo);

  test::WriteFileBytes(in_, test::BuildSdf(OlderFile(GetParam().sourceVersion, true)));
  EXPECT_TRUE(Convert(in_, out_)) << error_;
}

void ConverterModule::ExpectRebuilt(const Bytes& output) const {
  const ModuleCase& c = GetParam();
  EXPECT_EQ(output.size(), c.outputSize);
  const auto parsed = test::ParseSdf(output, 5);
  ASSERT_TRUE(parsed);
  EXPECT_TRUE(parsed->headerCrcHolds);
  EXPECT_TRUE(parsed->fileCrcHolds);
  EXPECT_EQ(parsed->trailer, 0xFFEEDDCCu);
  for (const auto& r : parsed->records) EXPECT_TRUE(r.crcHolds);
  const auto records = recordsOf(*parsed);

  expectBlockWalk(records[1], 0xFFFA5000u, c.systemBlocks, c.systemEnd, "System");
  expectBlockWalk(records[4], 0xFFFC5000u, c.networkBlocks, c.networkEnd, "Network");
  expectBlockWalk(records[3], 0xFFFE5000u, c.archiveBlocks, c.archiveEnd, "Archive");

  // Every register of the old file is found at the new build's offset of its group.
  std::map<std::uint32_t, int> sourceGroups;
  for (const CatalogRecord& r : sourceList(ListKind::Config)) ++sourceGroups[r.groupId()];
  const BuildRegisterLists oldBuild{sourceList(ListKind::Config), sourceList(ListKind::Ref)};
  const BuildRegisterLists newBuild{targetList(ListKind::Config), targetList(ListKind::Ref)};
  const auto targetConfig = byGroup(targetList(ListKind::Config));
  std::size_t checked = 0;
  for (const CatalogRecord& r : sourceList(ListKind::Config)) {
    if (r.map() == "Calibration") break;
    const auto found = targetConfig.find(r.groupId());
    if (found == targetConfig.end() || sourceGroups[r.groupId()] != 1) continue;
    const CatalogRecord* target = found->second;
    const auto data = records[selectionOf(r) == Selection::Network ? 4 : selectionOf(r) == Selection::Archive ? 3 : 1];
    if (target->valueOffset() + 4 > data.size()) continue;
    const std::uint32_t expected = r.dataKind() == DataKind::RegisterTag
                                       ? translateRegisterTag(r.registerId(), oldBuild, newBuild).value_or(0xFFFFFFFFu)
                                       : oldValue(r.groupId());
    EXPECT_EQ(GetU32(data, target->valueOffset()), expected) << std::hex << r.groupId() << " " << r.tagId();
    ++checked;
  }
  EXPECT_GT(checked, 15000u);

  for (const CatalogRecord& r : sourceList(ListKind::Collection)) {
    const CatalogRecord* target = findByGroupId(targetList(ListKind::Collection), r.groupId());
    if (target == nullptr) continue;
    const std::byte letter = static_cast<std::byte>('A' + (r.groupId() >> 8) % 26);
    for (std::uint32_t i = 0; i < r.textLength().value_or(0); ++i) {
      ASSERT_EQ(records[1][target->valueOffset() + i], letter) << r.tagId();
    }
  }

  // Calibration values are not carried into another layout.
  const sdf::BlockHeaderBytes calibration = c.profile->calibration.bytes();
  EXPECT_EQ(0, std::memcmp(records[2].data(), calibration.data(), 8));
  EXPECT_TRUE(std::all_of(records[2].begin() + 64, records[2].end(), [](std::byte b) { return b == std::byte{0}; }));
}

TEST_P(ConverterModule, DefaultNamesStandWhereTheOldFileHasNoNames) {
  const ModuleCase& c = GetParam();
  // An old System record that ends before its name texts: they are left
  // out, and the module's default names stand.
  std::size_t namesStart = 96000;
  for (const CatalogRecord& r : sourceList(ListKind::Collection)) {
    if (r.textLength() == 2048u) namesStart = std::min<std::size_t>(namesStart, r.valueOffset());
  }
  test::WriteFileBytes(in_, test::BuildSdf(OlderFile(c.sourceVersion, true, namesStart)));
  ASSERT_TRUE(Convert(in_, out_)) << error_;
  const Bytes output = test::ReadFileBytes(out_);
  const auto parsed = test::ParseSdf(output, 5);
  ASSERT_TRUE(parsed);
  const auto system = parsed->records[1].data;
  const char* bases[] = {"P1_", "P2_", "P3_", "TCP1_", "TCP2_", "USB1_"};
  for (std::size_t row = 0; row < 6; ++row) {
    for (std::size_t k = 0; k < 128; ++k) {
      char expected[16] = {};
      std::snprintf(expected, sizeof expected, "%s%03zu", bases[row], k + 1);
      ASSERT_EQ(0, std::memcmp(system.data() + c.namesAt + 0x800 * row + 16 * k, expected, 16)) << expected;
    }
  }
}

TEST_P(ConverterModule, OwnOutputConvertsAgainByCopy) {
  test::WriteFileBytes(in_, test::BuildSdf(OlderFile(GetParam().sourceVersion, true)));
  ASSERT_TRUE(Convert(in_, out_)) << error_;
  const std::string again = out_ + ".again";
  ASSERT_TRUE(Convert(out_, again)) << error_;
  const Bytes first = test::ReadFileBytes(out_);
  const Bytes second = test::ReadFileBytes(again);
  const auto a = test::ParseSdf(first, 5);
  const auto b = test::ParseSdf(second, 5);
  ASSERT_TRUE(a && b);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_TRUE(std::equal(a->records[i].data.begin(), a->records[i].data.end(), b->records[i].data.begin(),
                           b->records[i].data.end()))
        << "record " << i;
  }
  EXPECT_EQ(0, std::memcmp(first.data() + 9, second.data() + 9, 20));     // model text
  EXPECT_EQ(0, std::memcmp(first.data() + 57, second.data() + 57, 100));  // device words
  fs::remove(again);
}

TEST_P(ConverterModule, FilesUpTo2_154GetTheDefaultArchiveRecord) {
  const ModuleCase& c = GetParam();
  test::WriteFileBytes(in_, test::BuildSdf(OlderFile("2.154", false)));
  ASSERT_TRUE(Convert(in_, out_)) << error_;
  const Bytes output = test::ReadFileBytes(out_);
  EXPECT_EQ(output.size(), c.outputSize);
  const auto parsed = test::ParseSdf(output, 5);
  ASSERT_TRUE(parsed);
  const auto records = recordsOf(*parsed);
  expectBlockWalk(records[3], 0xFFFE5000u, c.archiveBlocks, c.archiveEnd, "Archive");
  // The record after Calibration was read as the Network record.
  const CatalogRecord* network = nullptr;
  for (const CatalogRecord& r : sourceList(ListKind::Config, "2.154")) {
    if (selectionOf(r) == Selection::Network && r.dataKind() != DataKind::RegisterTag) {
      network = findByGroupId(targetList(ListKind::Config), r.groupId());
      if (network != nullptr) break;
    }
  }
  ASSERT_NE(network, nullptr);
  EXPECT_EQ(GetU32(records[4], network->valueOffset()), oldValue(network->groupId()));
}

TEST_P(ConverterModule, BrokenFilesAreRefusedWithTheirMessagesAndNoOutput) {
  const Bytes input = test::BuildSdf(OlderFile(GetParam().sourceVersion, true));
  const std::size_t calibrationCrc = 163 + 126 + (10 + 508 + 4) + (10 + 96000 + 4) + 10 + 2040;
  const std::pair<std::size_t, const char*> cuts[] = {
      {100, conversion::messages::kWrongSdfHeaderSize},
      {200, conversion::messages::kWrongDeviceRecordHeaderSize},
      {163 + 126 + 522 + 5000, conversion::messages::kWrongSystemRecordHeaderSize},
      {calibrationCrc + 2, conversion::messages::kUnabledToReadRecordCrc},
  };
  for (const auto& [at, message] : cuts) {
    test::WriteFileBytes(in_, std::span(input).first(at));
    EXPECT_FALSE(Convert(in_, out_));
    EXPECT_STREQ(error_, message);
    EXPECT_FALSE(fs::exists(out_));
  }
  EXPECT_FALSE(Convert(in_, in_));
  EXPECT_STREQ(error_, conversion::messages::kSameInputAndOutput);
}

INSTANTIATE_TEST_SUITE_P(Modules, ConverterModule, ::testing::ValuesIn(kModules),
                         [](const ::testing::TestParamInfo<ModuleCase>& info) {
                           return std::string(info.param.label);
                         });

INSTANTIATE_TEST_SUITE_P(Modules, TargetSchemeConverterModule,
                         ::testing::ValuesIn(std::begin(kModules) + 1, std::end(kModules)),
                         [](const ::testing::TestParamInfo<ModuleCase>& info) {
                           return std::string(info.param.label);
                         });

}  // namespace
}  // namespace tavrox
