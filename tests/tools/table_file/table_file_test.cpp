#include "tools/table_file/table_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/packed_field.h"
#include "common/register_id.h"

namespace tavrox::tables {
namespace {

using Bytes = std::vector<char>;

// A table file as the data generator writes it: the records, the end entry,
// padding to four bytes and the count word.
Bytes tableFile(const std::vector<std::uint32_t>& ids, std::uint32_t endId = kEndOfListId) {
  std::vector<std::uint32_t> all = ids;
  all.push_back(endId);
  Bytes bytes(all.size() * sizeof(CatalogRecord), '\0');
  for (std::size_t i = 0; i < all.size(); ++i) packed::store(bytes.data(), i * sizeof(CatalogRecord), all[i]);
  bytes.resize((bytes.size() + 3) / 4 * 4 + 4, '\0');
  packed::store(bytes.data(), bytes.size() - 4, static_cast<std::uint32_t>(ids.size()));
  return bytes;
}

std::filesystem::path writeFile(const std::string& name, const Bytes& bytes) {
  const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / ("catalog_table_" + name + ".bin");
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file;
}

TEST(CatalogTableFile, ReadsTheCountedRecords) {
  const auto records = ReadCatalogTable(writeFile("sound", tableFile({0x10101100, 0x10101101})));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].registerId(), 0x10101100u);
  EXPECT_EQ(records[1].registerId(), 0x10101101u);
}

struct BrokenTable {
  const char* name;
  Bytes bytes;
};

class BrokenCatalogTable : public ::testing::TestWithParam<BrokenTable> {};

TEST_P(BrokenCatalogTable, IsRefused) {
  const auto file = writeFile(GetParam().name, GetParam().bytes);
  EXPECT_THROW((void)ReadCatalogTable(file), std::runtime_error);
}

Bytes withCount(Bytes bytes, std::uint32_t count) {
  packed::store(bytes.data(), bytes.size() - 4, count);
  return bytes;
}

Bytes withByte(Bytes bytes, std::size_t at, char value) {
  bytes.at(at) = value;
  return bytes;
}

// One word more than the count accounts for, before the count word.
Bytes withWordBeforeCount(Bytes bytes) {
  bytes.insert(bytes.end() - 4, 4, '\0');
  return bytes;
}

// Two records and the end entry take 1062 bytes: two bytes of padding follow.
constexpr std::size_t kPaddingOfTwoRecords = 3 * sizeof(CatalogRecord);
constexpr std::size_t kEndEntryOfOneRecord = sizeof(CatalogRecord);

INSTANTIATE_TEST_SUITE_P(
    CatalogTableFile, BrokenCatalogTable,
    ::testing::Values(BrokenTable{"empty", {}}, BrokenTable{"short", {'\0', '\0', '\0'}},
                      BrokenTable{"count_beyond_file", withCount(tableFile({0x10101100}), 2)},
                      BrokenTable{"no_end_entry", tableFile({0x10101100}, 0x10101101)},
                      BrokenTable{"end_entry_not_zero_after_its_first_word",
                                  withByte(tableFile({0x10101100}), kEndEntryOfOneRecord + 4, 'x')},
                      BrokenTable{"padding_not_zero",
                                  withByte(tableFile({0x10101100, 0x10101101}), kPaddingOfTwoRecords, 'x')},
                      BrokenTable{"longer_than_its_count", withWordBeforeCount(tableFile({0x10101100}))}),
    [](const ::testing::TestParamInfo<BrokenTable>& info) { return std::string(info.param.name); });

TEST(CatalogTableFile, MissingFileIsRefused) {
  EXPECT_THROW((void)ReadCatalogTable(std::filesystem::path(::testing::TempDir()) / "no_such_table.bin"),
               std::runtime_error);
}

}  // namespace
}  // namespace tavrox::tables
