// Looking a design's tags up in the catalogue through the lists' tag
// indexes: the answers of the walk over the lists, reading nothing but the
// index and the records of the tags.
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/model/catalogue/catalogue_library.h"
#include "app/model/catalogue/catalogue_table.h"
#include "common/tag_index.h"
#include "tests/app/model/catalogue/fake_catalogue.h"

namespace tolvane {
namespace {

using testing::makeList;
using testing::makeRecord;
using testing::RecordSpec;

// A Config list in memory of its own whose middle pages can be made
// unreadable: a lookup that reads any record there ends the test.
class GuardedList {
 public:
  GuardedList(const std::vector<RecordSpec>& head, std::size_t fillers, const std::vector<RecordSpec>& tail) {
    std::vector<tavrox::CatalogRecord> records;
    for (const RecordSpec& spec : head) records.push_back(makeRecord(spec));
    for (std::size_t i = 0; i < fillers; ++i) {
      records.push_back(makeRecord({.registerId = 0x10200000u + static_cast<std::uint32_t>(i),
                                    .tag = "m32_MM_MC_Filler_" + std::to_string(i)}));
    }
    for (const RecordSpec& spec : tail) records.push_back(makeRecord(spec));
    tavrox::CatalogRecord end{};
    end.setRegisterId(tavrox::kEndOfListId);
    records.push_back(end);
    count_ = records.size() - 1;

    page_ = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    size_ = (records.size() * sizeof(tavrox::CatalogRecord) + page_ - 1) / page_ * page_;
    memory_ = static_cast<unsigned char*>(::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    std::memcpy(memory_, records.data(), records.size() * sizeof(tavrox::CatalogRecord));
    index_ = tavrox::buildTagIndex(std::span(records).first(count_));
    headRecords_ = head.size();
    tailRecords_ = tail.size();
  }
  ~GuardedList() { ::munmap(memory_, size_); }
  GuardedList(const GuardedList&) = delete;
  GuardedList& operator=(const GuardedList&) = delete;

  // Every page that holds a byte of a filler record becomes unreadable;
  // the head, the tail and the end record stay readable.
  void guardFillers() {
    const std::size_t firstFiller = headRecords_ * sizeof(tavrox::CatalogRecord);
    const std::size_t tailStart = (count_ - tailRecords_) * sizeof(tavrox::CatalogRecord);
    const std::size_t from = (firstFiller + page_ - 1) / page_ * page_;
    const std::size_t to = tailStart / page_ * page_;
    ASSERT_LT(from, to) << "too few fillers to guard a page";
    ASSERT_EQ(::mprotect(memory_ + from, to - from, PROT_NONE), 0);
    guarded_ = {from, to};
  }
  // The guard pages lie inside the fillers, so the head and the tail are whole.
  [[nodiscard]] bool headAndTailReadable() const {
    return guarded_.first >= headRecords_ * sizeof(tavrox::CatalogRecord) &&
           guarded_.second <= (count_ - tailRecords_) * sizeof(tavrox::CatalogRecord);
  }

  [[nodiscard]] const tavrox::CatalogRecord* records() const {
    return reinterpret_cast<const tavrox::CatalogRecord*>(memory_);
  }
  [[nodiscard]] const std::vector<unsigned char>& index() const { return index_; }

 private:
  std::size_t page_ = 0;
  std::size_t size_ = 0;
  unsigned char* memory_ = nullptr;
  std::size_t count_ = 0;
  std::size_t headRecords_ = 0;
  std::size_t tailRecords_ = 0;
  std::pair<std::size_t, std::size_t> guarded_{};
  std::vector<unsigned char> index_;
};

// Answers the guarded Config list and small lists of the other kinds, each
// with the index it is given (none when it is given none).
class IndexedLibrary final : public CatalogueLibrary {
 public:
  const tavrox::CatalogRecord* config = nullptr;
  std::map<CatalogueListKind, std::vector<tavrox::CatalogRecord>> lists{
      {CatalogueListKind::Calibr, makeList({})},
      {CatalogueListKind::Collection, makeList({})},
      {CatalogueListKind::Ref, makeList({})},
      {CatalogueListKind::Addition, makeList({})}};
  std::map<const void*, std::vector<unsigned char>> indexes;

  // Gives every list but Config the index of its own records.
  void indexTheSmallLists() {
    for (const auto& [kind, records] : lists) {
      indexes[records.data()] = tavrox::buildTagIndex(std::span(records).first(records.size() - 1));
    }
  }

  const char* currentFirmwareVersion() const override { return "3.041"; }
  const char* currentTargetFirmwareVersion() const override { return "3.538"; }
  const char* supportedTargets() const override { return "TavroCG2,TavroBG2,TavroAG1"; }
  const char* supportedTargetFirmwareVersions(const char*) const override { return ""; }
  std::uint32_t modelId(const char*) const override { return 0x33000002u; }
  const void* firmwareList(CatalogueListKind kind, const char*) const override { return list(kind); }
  std::uint32_t firmwareOverrideListSize(const char*) const override { return 0; }
  const void* targetList(CatalogueListKind kind, const char*, const char*) const override { return list(kind); }
  std::uint32_t targetOverrideListSize(const char*, const char*) const override { return 0; }
  std::optional<tavrox::TagIndex> tagIndexOf(const void* list) const override {
    const auto it = indexes.find(list);
    return it == indexes.end() ? std::nullopt : tavrox::TagIndex::open(it->second.data());
  }

 private:
  const void* list(CatalogueListKind kind) const {
    if (kind == CatalogueListKind::Override) return nullptr;
    if (kind == CatalogueListKind::Config) return config;
    return lists.at(kind).data();
  }
};

class IndexedTagLookupTest : public ::testing::Test {
 protected:
  GuardedList configList{{{.registerId = 0x10101100u, .tag = "m32_MM_MC_Head_First"},
                          {.registerId = 0x10101101u, .tag = "m32_MM_MC_Head_Twice", .modbusFlags = 0},
                          {.registerId = 0x10101102u, .tag = "m32_MM_MC_Head_Twice"}},
                         200,
                         {{.registerId = 0x10101200u, .tag = "m32_MM_MC_Tail_Last"}}};
  IndexedLibrary library;

  void SetUp() override {
    library.config = configList.records();
    library.lists[CatalogueListKind::Ref] =
        makeList({{.registerId = 0x20101100u, .tag = "m32_MM_MC_Head_First"},  // Config's comes first
                  {.registerId = 0x20101101u, .tag = "m32_FC_SD_Ref_Only", .modbusFlags = 0x80000002u}});
    library.indexTheSmallLists();
    library.indexes[configList.records()] = configList.index();
  }
};

// Tags the catalogue lacks and the tags of the program's own tables come
// after every list; the walk reads the whole of the lists to settle them.
TEST_F(IndexedTagLookupTest, ReadsOnlyTheRecordsOfTheTags) {
  const CatalogueTable catalogue = CatalogueTable::load(library, "3.538", "TavroCG2");
  configList.guardFillers();
  ASSERT_TRUE(configList.headAndTailReadable());
  const std::unordered_set<std::string_view> tags{"m32_MM_MC_Head_First", "m32_MM_MC_Head_Twice",
                                                  "m32_MM_MC_Tail_Last",  "m32_FC_SD_Ref_Only",
                                                  "m32_No_Such_Register", "PMIh_CommandRegister",
                                                  "PMIh_SA20_Pointers"};
  const CatalogueTable::TagFacts found = catalogue.firstRegistersWithTags(tags);
  const std::map<std::string_view, std::pair<std::uint32_t, std::uint32_t>> expected{
      {"m32_MM_MC_Head_First", {0x10101100u, 0x40000002u}},
      {"m32_MM_MC_Head_Twice", {0x10101102u, 0x40000002u}},  // the first one is not offered
      {"m32_MM_MC_Tail_Last", {0x10101200u, 0x40000002u}},
      {"m32_FC_SD_Ref_Only", {0x20101101u, 0x80000002u}},
      {"PMIh_CommandRegister", {0xE0101000u, 0x00200002u}},
      {"PMIh_SA20_Pointers", {0xF0314000u, 0x9F100002u}}};
  ASSERT_EQ(found.size(), expected.size());
  for (const auto& [tag, facts] : expected) {
    const auto it = found.find(tag);
    ASSERT_NE(it, found.end()) << tag;
    EXPECT_EQ(it->second.registerId, facts.first) << tag;
    EXPECT_EQ(it->second.modbusFlags, facts.second) << tag;
  }
}

// A list without an index, or with an index that does not count its
// records, is walked as before.
TEST_F(IndexedTagLookupTest, ListsWithoutAFittingIndexAreWalked) {
  for (const bool foreignIndex : {false, true}) {
    SCOPED_TRACE(foreignIndex ? "index of another list" : "no index");
    const auto& ref = library.lists[CatalogueListKind::Ref];
    if (foreignIndex) {
      library.indexes[ref.data()] = tavrox::buildTagIndex(std::span(ref).first(1));
    } else {
      library.indexes.erase(ref.data());
    }
    const CatalogueLists lists = fetchCatalogueLists(library, "3.538", "TavroCG2");
    EXPECT_TRUE(lists.configTags);
    EXPECT_FALSE(lists.refTags);
    const CatalogueTable catalogue = CatalogueTable::build(lists, "3.538", "TavroCG2");
    const CatalogueTable::TagFacts found = catalogue.firstRegistersWithTags({"m32_FC_SD_Ref_Only", "m32_MM_MC_Tail_Last"});
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found.at("m32_FC_SD_Ref_Only").registerId, 0x20101101u);
  }
}

TEST(LibraryTagIndexes, TheLibraryAnswersNoIndexForMemoryOfItsOwn) {
  const std::vector<tavrox::CatalogRecord> list = makeList({{.registerId = 1, .tag = "m32_A_B_C"}});
  EXPECT_FALSE(tavroxRegistersLibrary().tagIndexOf(list.data()));
  EXPECT_FALSE(testing::FakeCatalogueLibrary().tagIndexOf(list.data()));
}

}  // namespace
}  // namespace tolvane
