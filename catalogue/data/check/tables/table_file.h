#pragma once
// Reads one emitted table file back and checks its framing: the counted
// entries, the end entry where the kind has one, zero padding to the next
// four-byte boundary and the count word as the last four bytes.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/data/check/tables/report.h"
#include "common/catalog_record.h"

namespace tavrox::check {

struct TableFile {
  std::vector<std::uint8_t> bytes;
  std::uint32_t count = 0;
  std::size_t entryBytes = 0;

  [[nodiscard]] const std::uint8_t* entry(std::size_t i) const { return bytes.data() + i * entryBytes; }
};

// entryBytes and hasEndEntry are the layout the reader expects of the kind.
TableFile readTableFile(const std::filesystem::path& file, std::size_t entryBytes, bool hasEndEntry, Report& report);

// The counted records of a CatalogRecord table, copied out so that they can
// be read through the record's accessors.
std::vector<CatalogRecord> catalogRecords(const TableFile& table);

}  // namespace tavrox::check
