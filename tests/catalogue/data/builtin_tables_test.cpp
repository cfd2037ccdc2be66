// The layout of the embedded built-in tables: count word, end entry, padding
// and the order of the tables in the data.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "catalogue/data/builtin_tables.h"

namespace {

using tavrox::BuiltinSet;
using tavrox::ListKind;
using tavrox::data::builtinTable;

// Views any table pointer as raw bytes, so that offsets below are counted in bytes.
const unsigned char* bytesOf(const void* p) { return static_cast<const unsigned char*>(p); }

// Copies the word out with memcpy, so p needs no alignment; the word is read in the host's byte
// order.
std::uint32_t u32At(const unsigned char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Bytes of the entries, the end entry and the padding: the count word follows.
std::size_t bytesBeforeCount(ListKind kind, std::uint32_t count) {
  const auto& info = tavrox::listKindInfo(kind);
  // The end entry, when the kind has one, takes one extra entry slot. For example, 2 entries of 5
  // bytes plus an end entry give 15 raw bytes.
  const std::size_t raw = (count + (info.hasEndEntry ? 1u : 0u)) * info.entryBytes;
  // Rounds up to the next multiple of 4, so the count word always starts on a 4-byte step. The raw
  // 15 above becomes (15 + 3) / 4 * 4 = 16.
  return (raw + 3) / 4 * 4;
}

// One expected table: the built-in set, the list kind, and the entry count that its count word
// must hold.
struct CountCase {
  BuiltinSet set;
  ListKind kind;
  std::uint32_t count;
};

class BuiltinTableCount : public ::testing::TestWithParam<CountCase> {};

// Checks three things. The getter's count must match the expected count. The word stored right
// after the padded entries must repeat that count. Between the last entry and that word, an end
// entry (when the kind has one) must start with 0xFFFFFFFF, and every other byte must be zero.
TEST_P(BuiltinTableCount, CountWordEndEntryAndPaddingFollowTheEntries) {
  const CountCase c = GetParam();
  const auto table = builtinTable(c.set, c.kind);
  const auto& info = tavrox::listKindInfo(c.kind);
  ASSERT_NE(table.first, nullptr);
  EXPECT_EQ(table.count, c.count);

  const unsigned char* base = bytesOf(table.first);
  const std::size_t countAt = bytesBeforeCount(c.kind, table.count);
  EXPECT_EQ(u32At(base + countAt), table.count);

  // Only the first 4 bytes of the end entry are checked for the mark; its remaining bytes fall
  // inside the zero range together with the padding.
  std::size_t zeroFrom = std::size_t{table.count} * info.entryBytes;
  if (info.hasEndEntry) {
    EXPECT_EQ(u32At(base + zeroFrom), 0xFFFFFFFFu);
    zeroFrom += 4;
  }
  // ASSERT stops at the first nonzero byte and names its offset, instead of reporting every later
  // byte.
  for (std::size_t i = zeroFrom; i < countAt; ++i) ASSERT_EQ(base[i], 0) << "byte " << i;
}

// Eleven kinds for each of the two sets. The name generator joins the set name with the kind's
// listText, so every pair must give a distinct name built only from letters, digits or
// underscores, as gtest requires of parameter names.
INSTANTIATE_TEST_SUITE_P(
    BothSets, BuiltinTableCount,
    ::testing::Values(
        CountCase{BuiltinSet::Firmware, ListKind::Command, 259},
        CountCase{BuiltinSet::Firmware, ListKind::SlaveStructure, 29},
        CountCase{BuiltinSet::Firmware, ListKind::Override, 57},
        CountCase{BuiltinSet::Firmware, ListKind::Config, 17663},
        CountCase{BuiltinSet::Firmware, ListKind::Calibr, 1392},
        CountCase{BuiltinSet::Firmware, ListKind::Collection, 89},
        CountCase{BuiltinSet::Firmware, ListKind::Ref, 19042},
        CountCase{BuiltinSet::Firmware, ListKind::TolvaneAddition, 880},
        CountCase{BuiltinSet::Firmware, ListKind::Event, 86},
        CountCase{BuiltinSet::Firmware, ListKind::EventFlag, 733},
        CountCase{BuiltinSet::Firmware, ListKind::NotLegalRelevantCollection, 27},
        CountCase{BuiltinSet::Target, ListKind::Command, 276},
        CountCase{BuiltinSet::Target, ListKind::SlaveStructure, 29},
        CountCase{BuiltinSet::Target, ListKind::Override, 70},
        CountCase{BuiltinSet::Target, ListKind::Config, 17778},
        CountCase{BuiltinSet::Target, ListKind::Calibr, 1740},
        CountCase{BuiltinSet::Target, ListKind::Collection, 98},
        CountCase{BuiltinSet::Target, ListKind::Ref, 19614},
        CountCase{BuiltinSet::Target, ListKind::TolvaneAddition, 880},
        CountCase{BuiltinSet::Target, ListKind::Event, 87},
        CountCase{BuiltinSet::Target, ListKind::EventFlag, 775},
        CountCase{BuiltinSet::Target, ListKind::NotLegalRelevantCollection, 27}),
    [](const ::testing::TestParamInfo<CountCase>& info) {
      return std::string(info.param.set == BuiltinSet::Firmware ? "Firmware" : "Target") +
             std::string(tavrox::listKindInfo(info.param.kind).listText);
    });

// The tables lie back to back: each one begins right after the previous table's count word, in the
// sequence listed here.
TEST(BuiltinTableOrder, TablesFollowEachOtherInTheDataOrder) {
  const std::vector<std::pair<BuiltinSet, ListKind>> order{
      {BuiltinSet::Firmware, ListKind::Event},
      {BuiltinSet::Firmware, ListKind::EventFlag},
      {BuiltinSet::Firmware, ListKind::Command},
      {BuiltinSet::Firmware, ListKind::Override},
      {BuiltinSet::Firmware, ListKind::NotLegalRelevantCollection},
      {BuiltinSet::Firmware, ListKind::Config},
      {BuiltinSet::Firmware, ListKind::Collection},
      {BuiltinSet::Firmware, ListKind::Calibr},
      {BuiltinSet::Firmware, ListKind::Ref},
      {BuiltinSet::Firmware, ListKind::TolvaneAddition},
      {BuiltinSet::Firmware, ListKind::SlaveStructure},
      {BuiltinSet::Target, ListKind::Command},
      {BuiltinSet::Target, ListKind::Override},
      {BuiltinSet::Target, ListKind::NotLegalRelevantCollection},
      {BuiltinSet::Target, ListKind::Config},
      {BuiltinSet::Target, ListKind::Collection},
      {BuiltinSet::Target, ListKind::Calibr},
      {BuiltinSet::Target, ListKind::Ref},
      {BuiltinSet::Target, ListKind::TolvaneAddition},
      {BuiltinSet::Target, ListKind::SlaveStructure},
      {BuiltinSet::Target, ListKind::Event},
      {BuiltinSet::Target, ListKind::EventFlag}};
  // Compares neighbouring pairs, so the loop stops one short of the end. A failure names the
  // position of the table that does not follow its predecessor.
  for (std::size_t i = 0; i + 1 < order.size(); ++i) {
    const auto [set, kind] = order[i];
    const auto table = builtinTable(set, kind);
    // The padded entry bytes plus the 4-byte count word.
    const unsigned char* afterCount = bytesOf(table.first) + bytesBeforeCount(kind, table.count) + 4;
    const auto next = builtinTable(order[i + 1].first, order[i + 1].second);
    EXPECT_EQ(bytesOf(next.first), afterCount) << "table " << i + 1 << " of the data order";
  }
}

// With the back-to-back layout, the padding to 4 bytes and the 4-byte count word keep this true
// for each table once the first one starts aligned.
TEST(BuiltinTableOrder, EveryTableStartsOnAFourByteBoundary) {
  for (auto set : {BuiltinSet::Firmware, BuiltinSet::Target})
    for (const auto& info : tavrox::kListKinds)
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(builtinTable(set, info.kind).first) % 4, 0u);
}

}  // namespace
