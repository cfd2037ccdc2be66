#pragma once
// The design as the register manual, its CSV twin and the build-check header
// see it: groups in table order, each with its register rows in order, every
// display text already calculated. The writers are pure functions over this
// snapshot, so they can be tested without a database.
//
// Texts are UTF-8; the savers turn them into the 8-bit code page.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvane::manual {

// How the manual treats a register row.
enum class RowKind {
  Ordinary,         // a resolved catalogue register: one row, one header line
  Invalid,          // RegisterID 0xEEEEEEEE: left out everywhere, takes no address
  Pseudo,           // RegisterID -1 without an archive tag: one row, no header line
  Archive,          // archive pseudo register: its row and an interval-request row
  ArchiveReserved,  // archive pseudo register tagged PMIh_TR: its row and a reserved row
};

struct RegisterRow {
  RowKind kind = RowKind::Ordinary;
  std::string tagId;         // TagIDStr
  std::string registerText;  // RegisterStr, "0x" and eight upper-case hex digits
  std::string name;          // RealRegisterName
  std::string dataType;      // DataTypeStr
  std::string units;         // UnitStr
  std::string category;      // CategoryStr
  std::string access;        // RWStr
};

struct Group {
  std::string name;                // BlockName
  std::int64_t startingAddress = 0;  // as stored, also outside 0 to 65535
  int dataType = 0;                // 0: 16-bit registers (two addresses each), else 32-bit
  std::vector<RegisterRow> rows;
  // What the design stores in place of a starting address that is not a
  // number (startingAddress then lies past every map address).
  std::optional<std::string> addressNotANumber = std::nullopt;
};

// One row of the archive record units table: category name, units, rate.
struct UnitsRow {
  std::string category;
  std::string units;
  std::string rate;
};

struct Design {
  std::string mapName;          // Settings row "MapName", empty when there is none
  std::vector<Group> groups;    // in table order: StartingAddress, then BlockID
  // The 39 rows of the units table; used only when the design holds an
  // archive pseudo register.
  std::vector<UnitsRow> unitsTable;
};

enum class Style { New = 0, Old = 1 };

// Which texts a run produces besides the HTML body.
struct Options {
  Style style = Style::New;
  bool includeDescriptionTagId = false;  // [Generate] IncludeDescriptionTagID
  bool saveCsv = false;                  // [Generate] SaveManualCSV
  std::string createdDate;               // e.g. "December 14, 2026"
  bool pageString = true;                // make the page string too
};

// What the build-check header needs from the job file.
struct ValidationJob {
  std::string outputFile;                 // the map path of the job
  std::string firmware;                   // e.g. "3.541"
  bool includeManual = true;
  std::string assetXmlCode = "0xFFFFFFFF";
};

[[nodiscard]] inline bool isArchive(RowKind kind) noexcept {
  return kind == RowKind::Archive || kind == RowKind::ArchiveReserved;
}

}  // namespace tolvane::manual
