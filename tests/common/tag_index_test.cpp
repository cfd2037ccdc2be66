// Tag indexes: the first record of a tag in list order, whatever the hash
// order; broken indexes told apart from their lists; the note rows that lead
// from a table to its index.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/tag_index.h"

namespace tavrox {
namespace {

CatalogRecord record(std::uint32_t registerId, const std::string& tag, std::uint32_t flags = 2) {
  CatalogRecord r{};
  r.setRegisterId(registerId);
  r.setTagId(tag);
  r.setModbusFlags(flags);
  return r;
}

std::uint32_t wordAt(const std::vector<unsigned char>& bytes, std::size_t word) {
  std::uint32_t v = 0;
  std::memcpy(&v, bytes.data() + 4 * word, sizeof v);
  return v;
}
void putWord(std::vector<unsigned char>& bytes, std::size_t word, std::uint32_t v) {
  std::memcpy(bytes.data() + 4 * word, &v, sizeof v);
}
// Words of the header and of the directory: the header's fifth word holds
// the bucket bits, and the directory has one word more than buckets.
constexpr std::size_t kDirectoryStart = 5;
std::size_t pairsStart(const std::vector<unsigned char>& bytes) {
  return kDirectoryStart + (std::size_t{1} << wordAt(bytes, 4)) + 1;
}
// Word of pair i: its hash, or with field 1 its position.
std::size_t pairWord(const std::vector<unsigned char>& bytes, std::size_t i, std::size_t field) {
  return pairsStart(bytes) + 2 * i + field;
}

const auto anyRecord = [](const CatalogRecord&) { return true; };

class TagIndexTest : public ::testing::Test {
 protected:
  // Two records of "m32_Twice", the first one not offered (flags 0).
  std::vector<CatalogRecord> list{record(1, "m32_Twice", 0), record(2, "m32_Once"), record(3, "m32_Twice"),
                                  record(4, ""), record(5, "m32_Last")};
  std::vector<unsigned char> bytes = buildTagIndex(list);
};

TEST_F(TagIndexTest, FindsTheFirstAcceptedRecordOfATagInListOrder) {
  const auto index = TagIndex::open(bytes.data());
  ASSERT_TRUE(index);
  EXPECT_EQ(index->recordCount(), 5u);
  EXPECT_EQ(index->pairCount(), 4u);  // the untagged record is not named
  EXPECT_EQ(index->first(list.data(), "m32_Twice", anyRecord), &list[0]);
  const auto offered = [](const CatalogRecord& r) { return r.modbusFlags() > 1; };
  EXPECT_EQ(index->first(list.data(), "m32_Twice", offered), &list[2]);
  EXPECT_EQ(index->first(list.data(), "m32_Last", anyRecord), &list[4]);
  EXPECT_EQ(index->first(list.data(), "m32_Missing", anyRecord), nullptr);
  EXPECT_EQ(index->first(list.data(), "", anyRecord), nullptr);
  EXPECT_EQ(index->first(list.data(), "m32_Twic", anyRecord), nullptr);
  EXPECT_FALSE(index->mismatch(list));
}

// Many buckets: every tag is found in its own bucket.
TEST(TagIndexBuckets, EveryTagOfALongListIsFound) {
  std::vector<CatalogRecord> list;
  for (std::uint32_t i = 0; i < 1000; ++i) list.push_back(record(i + 1, "m32_FC_CB_Tag_" + std::to_string(i)));
  const std::vector<unsigned char> bytes = buildTagIndex(list);
  const auto index = TagIndex::open(bytes.data());
  ASSERT_TRUE(index);
  EXPECT_GT(index->bucketBits(), 0u);
  EXPECT_FALSE(index->mismatch(list));
  for (std::size_t i = 0; i < list.size(); ++i) {
    ASSERT_EQ(index->first(list.data(), list[i].tagId(), anyRecord), &list[i]) << i;
  }
  EXPECT_EQ(index->first(list.data(), "m32_FC_CB_Tag_1000", anyRecord), nullptr);
}

// Two tags under one hash: the record's own tag decides.
TEST_F(TagIndexTest, ARecordWhoseTagSharesTheHashIsPassedOver) {
  const std::uint32_t hash = tagHash("m32_Last");
  std::vector<unsigned char> shared(4 * 11);
  putWord(shared, 0, kTagIndexMagic);
  putWord(shared, 1, kTagIndexFormat);
  putWord(shared, 2, 5);
  putWord(shared, 3, 2);
  putWord(shared, 4, 0);  // one bucket
  putWord(shared, 5, 0);
  putWord(shared, 6, 2);
  putWord(shared, 7, hash);
  putWord(shared, 8, 1);  // "m32_Once" under the hash of "m32_Last"
  putWord(shared, 9, hash);
  putWord(shared, 10, 4);
  const auto index = TagIndex::open(shared.data());
  ASSERT_TRUE(index);
  EXPECT_EQ(index->first(list.data(), "m32_Last", anyRecord), &list[4]);
  EXPECT_EQ(index->first(list.data(), "m32_Once", anyRecord), nullptr);
}

TEST_F(TagIndexTest, BytesOfAnotherKindDoNotOpen) {
  std::vector<unsigned char> other = bytes;
  putWord(other, 0, 0x12345678u);
  EXPECT_FALSE(TagIndex::open(other.data()));
  other = bytes;
  putWord(other, 1, kTagIndexFormat + 1);
  EXPECT_FALSE(TagIndex::open(other.data()));
  EXPECT_FALSE(TagIndex::open(nullptr));
}

struct BrokenIndex {
  const char* name;
  std::function<void(std::vector<unsigned char>&)> breakIt;
};

class BrokenTagIndexTest : public TagIndexTest, public ::testing::WithParamInterface<BrokenIndex> {};

TEST_P(BrokenTagIndexTest, IsToldApartFromItsList) {
  GetParam().breakIt(bytes);
  const auto index = TagIndex::open(bytes.data());
  ASSERT_TRUE(index);
  EXPECT_TRUE(index->mismatch(list)) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenTagIndexTest,
    ::testing::Values(
        BrokenIndex{"RecordCount", [](auto& b) { putWord(b, 2, 6); }},
        BrokenIndex{"PairLeftOut", [](auto& b) { putWord(b, 3, 3); }},
        BrokenIndex{"PairsSwapped",
                    [](auto& b) {
                      const std::uint32_t h = wordAt(b, pairWord(b, 0, 0)), p = wordAt(b, pairWord(b, 0, 1));
                      putWord(b, pairWord(b, 0, 0), wordAt(b, pairWord(b, 1, 0)));
                      putWord(b, pairWord(b, 0, 1), wordAt(b, pairWord(b, 1, 1)));
                      putWord(b, pairWord(b, 1, 0), h);
                      putWord(b, pairWord(b, 1, 1), p);
                    }},
        BrokenIndex{"PositionOutsideTheList", [](auto& b) { putWord(b, pairWord(b, 3, 1), 9); }},
        BrokenIndex{"PositionOfTheUntaggedRecord", [](auto& b) { putWord(b, pairWord(b, 3, 1), 3); }},
        BrokenIndex{"HashOfAnotherTag", [](auto& b) { putWord(b, pairWord(b, 3, 0), wordAt(b, pairWord(b, 3, 0)) ^ 1u); }},
        BrokenIndex{"DirectoryMissesTheFirstPair", [](auto& b) { putWord(b, kDirectoryStart, 1); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TagIndexNote, LeadsFromATableToItsIndex) {
  static const unsigned char tableA[8] = {};
  static const unsigned char tableB[8] = {};
  static const unsigned char indexA[4] = {};
  static const unsigned char indexB[4] = {};
  // Each offset counts from its own address, as the assembler writes them;
  // the note lies in the same image as its tables, within reach of 32 bits.
  static unsigned char descriptor[16] = {};
  const auto put = [&](std::size_t at, const void* target) {
    const auto offset = static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(target) -
                                                  reinterpret_cast<std::intptr_t>(descriptor + at));
    std::memcpy(descriptor + at, &offset, sizeof offset);
  };
  put(0, tableA);
  put(4, indexA);
  put(8, tableB);
  put(12, indexB);
  EXPECT_EQ(tagIndexForTable(descriptor, tableA), indexA);
  EXPECT_EQ(tagIndexForTable(descriptor, tableB), indexB);
  EXPECT_EQ(tagIndexForTable(descriptor, tableA + 1), nullptr);
  EXPECT_EQ(tagIndexForTable({}, tableA), nullptr);
}

}  // namespace
}  // namespace tavrox
