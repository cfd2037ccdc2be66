/*
 * Loads a catalogue table file whole and splits it by its trailing count word. The file holds that
 * many CatalogRecord-sized records, then an end entry whose first word must be kEndOfListId. Any
 * file whose count does not fit its size, or that lacks the end entry, throws.
 */
#include "modules/image/defaults/generator/catalog_table_file.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "common/packed_field.h"

namespace tavrox::modules::gen {

std::vector<CatalogRecord> ReadCatalogTable(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  if (bytes.size() < 4) throw std::runtime_error(file.string() + ": too short for a count word");
  // The count is always the last four bytes, whatever padding lies before them.
  const std::uint32_t count = packed::load<std::uint32_t>(bytes.data(), bytes.size() - 4);
  // Records, the end entry, then the count word.
  if ((std::uint64_t{count} + 1) * sizeof(CatalogRecord) + 4 > bytes.size())
    throw std::runtime_error(file.string() + ": count " + std::to_string(count) + " does not fit the file");
  // A count of 0 gives an empty vector, but the end entry is still required at offset 0.
  std::vector<CatalogRecord> records(count);
  if (count != 0) std::memcpy(records.data(), bytes.data(), std::size_t{count} * sizeof(CatalogRecord));
  if (packed::load<std::uint32_t>(bytes.data(), std::size_t{count} * sizeof(CatalogRecord)) != kEndOfListId)
    throw std::runtime_error(file.string() + ": no end entry after the counted records");
  return records;
}

}  // namespace tavrox::modules::gen
