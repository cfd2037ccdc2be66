#pragma once
// Helpers of the self-check of the small catalogue lists: reading a
// table file back as the library will embed it, and collecting findings.
// The expected numbers live in the checks themselves, never in the
// description the tables were generated from.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/data/set_files.h"
#include "common/list_kind.h"
#include "common/packed_field.h"

namespace tavrox::check {

class Findings {
 public:
  // Findings made quiet are kept to themselves (for tests that break tables on purpose).
  explicit Findings(bool quiet = false) : quiet_(quiet) {}

  // Records a broken rule; returns `ok` so that callers can skip dependent checks.
  bool require(bool ok, const std::string& rule) {
    if (!ok) {
      if (!quiet_) std::fprintf(stderr, "check_fixed_lists: %s\n", rule.c_str());
      if (messages_.size() < 1000) messages_.push_back(rule);
      ++failures_;
    }
    return ok;
  }
  int failures() const { return failures_; }
  const std::vector<std::string>& messages() const { return messages_; }

 private:
  bool quiet_ = false;
  int failures_ = 0;
  std::vector<std::string> messages_;
};

inline std::string hex(std::uint32_t value, int digits = 4) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, static_cast<unsigned>(value));
  return text;
}

inline std::string_view setName(BuiltinSet set) { return set == BuiltinSet::Firmware ? "firmware" : "target"; }
inline constexpr BuiltinSet kSets[] = {BuiltinSet::Firmware, BuiltinSet::Target};

// One table file: the counted entries, the end entry where the kind has one,
// zero padding to a four-byte boundary and the count word.
struct Table {
  std::vector<std::uint8_t> bytes;
  std::uint32_t count = 0;
  std::size_t entryBytes = 0;
  bool readable = false;

  const std::uint8_t* entry(std::size_t index) const { return bytes.data() + index * entryBytes; }
  // Only the counted entries, as the library's size getter bounds them.
  std::size_t size() const { return readable ? count : 0; }
};

// Reads the table of a kind of the named set from the sets folder.
inline Table loadTable(const std::filesystem::path& setsDir, std::string_view set, ListKind kind, Findings& findings) {
  const ListKindInfo& info = listKindInfo(kind);
  const std::string name = std::string(set) + "/" + std::string(data::kindFileName(kind));
  Table table;
  table.entryBytes = info.entryBytes;
  std::ifstream in(data::setTableFile(setsDir, set, kind), std::ios::binary);
  if (!findings.require(static_cast<bool>(in), name + ": table file cannot be read")) return table;
  table.bytes.assign(std::istreambuf_iterator<char>(in), {});
  if (!findings.require(table.bytes.size() >= 4, name + ": no count word")) return table;
  table.count = packed::load<std::uint32_t>(table.bytes.data(), table.bytes.size() - 4);
  const std::size_t body = std::size_t{table.count} * info.entryBytes + (info.hasEndEntry ? info.entryBytes : 0);
  const std::size_t padded = (body + 3) / 4 * 4;
  if (!findings.require(padded + 4 == table.bytes.size(),
                        name + ": file size does not match the count word " + std::to_string(table.count)))
    return table;
  bool zeroTail = true;
  const std::size_t tailFrom = info.hasEndEntry ? std::size_t{table.count} * info.entryBytes + 4 : body;
  for (std::size_t i = tailFrom; i < padded; ++i) zeroTail = zeroTail && table.bytes[i] == 0;
  findings.require(zeroTail, name + ": end entry or padding is not zero");
  if (info.hasEndEntry)
    findings.require(packed::load<std::uint32_t>(table.entry(table.count), 0) == 0xFFFFFFFFu,
                     name + ": end entry does not begin with 0xFFFFFFFF");
  table.readable = true;
  return table;
}

inline Table loadTable(const std::filesystem::path& setsDir, BuiltinSet set, ListKind kind, Findings& findings) {
  return loadTable(setsDir, setName(set), kind, findings);
}

// A text field as every reader expects it: printable ASCII, ended by a NUL
// inside the field, NUL to the end of the field, and not empty unless allowed.
inline bool cleanText(const void* entry, std::size_t offset, std::size_t width, bool allowEmpty = false) {
  const auto* field = static_cast<const unsigned char*>(entry) + offset;
  std::size_t length = 0;
  while (length < width && field[length] != 0) {
    if (field[length] < 0x20 || field[length] > 0x7E) return false;
    ++length;
  }
  if (length == width || (length == 0 && !allowEmpty)) return false;
  for (std::size_t i = length; i < width; ++i)
    if (field[i] != 0) return false;
  return true;
}

// The two checks of the small lists, on the sets folder.
void checkFixedLists(const std::filesystem::path& setsDir, Findings& findings);
void checkEventLists(const std::filesystem::path& setsDir, Findings& findings);

}  // namespace tavrox::check
