#pragma once
// The one reader of the catalogue's table files, as the data generator writes
// them (catalogue/data/set_files.h): the counted entries, the end entry where
// the kind has one, zero padding to the next four-byte boundary and the u32
// count word as the last four bytes. Every build-time tool that reads a table
// file reads it here.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/catalog_record.h"
#include "tools/table_file/report.h"

namespace tavrox::tables {

struct TableFile {
  std::vector<std::uint8_t> bytes;
  std::uint32_t count = 0;
  std::size_t entryBytes = 0;

  [[nodiscard]] const std::uint8_t* entry(std::size_t i) const { return bytes.data() + i * entryBytes; }
};

// Reads one table file and checks its framing; every fault goes to `report`.
// entryBytes and hasEndEntry are the layout the reader expects of the kind. A
// file that cannot be read, or whose size does not fit its count, comes back
// without bytes and with a count of 0.
TableFile readTableFile(const std::filesystem::path& file, std::size_t entryBytes, bool hasEndEntry,
                        check::Report& report);

// The counted records of a CatalogRecord table, copied out so that they can
// be read through the record's accessors.
std::vector<CatalogRecord> catalogRecords(const TableFile& table);

// The counted records of a table of CatalogRecords with its end entry (Config,
// Collection, Ref, TolvaneAddition), for tools that stop at the first fault:
// throws std::runtime_error naming the file and the fault when the file
// cannot be read or its framing is broken.
[[nodiscard]] std::vector<CatalogRecord> ReadCatalogTable(const std::filesystem::path& file);

}  // namespace tavrox::tables
