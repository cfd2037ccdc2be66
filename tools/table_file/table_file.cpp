/*
 * Formats numbers for check messages and reads table files, checking their framing. readTableFile
 * reports each fault to a Report, and catalogRecords copies out the entries. ReadCatalogTable
 * chains the two with a quiet report and turns the first fault into an exception.
 */
#include "tools/table_file/table_file.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tavrox::check {

std::string hex(unsigned long long v) {
  char text[24];
  // Pads to at least eight upper-case digits, so 255 prints as 0x000000FF.
  std::snprintf(text, sizeof text, "0x%08llX", v);
  return text;
}

}  // namespace tavrox::check

namespace tavrox::tables {

TableFile readTableFile(const std::filesystem::path& file, std::size_t entryBytes, bool hasEndEntry,
                        check::Report& report) {
  const std::string where = file.filename().string();
  TableFile t;
  t.entryBytes = entryBytes;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    report.fail(where, "cannot read the table file");
    return t;
  }
  t.bytes.assign(std::istreambuf_iterator<char>(in), {});
  if (t.bytes.size() < 4 || t.bytes.size() % 4 != 0) {
    report.fail(where, "size " + std::to_string(t.bytes.size()) + " is not a whole number of words");
    t.bytes.clear();
    return t;
  }
  // The count is copied from the last four bytes in host byte order.
  std::memcpy(&t.count, t.bytes.data() + t.bytes.size() - 4, 4);
  // With 12-byte entries, a count of 2 and an end entry, used is 36, already a multiple of 4, so
  // the file must be 40 bytes.
  const std::size_t used = (t.count + (hasEndEntry ? 1u : 0u)) * entryBytes;
  const std::size_t padded = (used + 3) / 4 * 4;
  report.equal(where, "file size", t.bytes.size(), padded + 4);
  // Clearing the bytes on a mismatch keeps entry() and catalogRecords from reading past the data.
  if (t.bytes.size() != padded + 4) {
    t.bytes.clear();
    t.count = 0;
    return t;
  }
  if (hasEndEntry) {
    // The end entry sits right after the counted entries.
    const std::uint8_t* end = t.entry(t.count);
    std::uint32_t first = 0;
    std::memcpy(&first, end, 4);
    report.require(where, first == 0xFFFFFFFFu, "end entry does not start with 0xFFFFFFFF");
    bool zero = true;
    for (std::size_t i = 4; i < entryBytes; ++i) zero = zero && end[i] == 0;
    report.require(where, zero, "end entry has non-zero bytes after its first word");
  }
  bool padZero = true;
  for (std::size_t i = used; i < padded; ++i) padZero = padZero && t.bytes[i] == 0;
  report.require(where, padZero, "padding before the count word is not zero");
  return t;
}

std::vector<CatalogRecord> catalogRecords(const TableFile& table) {
  // When the entry size differs from CatalogRecord, count default-constructed records come back.
  std::vector<CatalogRecord> records(table.count);
  if (table.entryBytes == sizeof(CatalogRecord) && !table.bytes.empty())
    std::memcpy(static_cast<void*>(records.data()), table.bytes.data(), table.count * sizeof(CatalogRecord));
  return records;
}

std::vector<CatalogRecord> ReadCatalogTable(const std::filesystem::path& file) {
  // Quiet, so nothing is printed; the first message goes into the exception instead.
  check::Report report(/*quiet=*/true);
  const TableFile table = readTableFile(file, sizeof(CatalogRecord), /*hasEndEntry=*/true, report);
  if (report.failures() != 0) throw std::runtime_error(file.string() + ": " + report.messages().front());
  return catalogRecords(table);
}

}  // namespace tavrox::tables
