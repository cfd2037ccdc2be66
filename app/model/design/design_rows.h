#pragma once
// The rows of a design as the program reads and writes them: its register
// groups (Blocks), their registers (Modbus) and its settings (Settings).
// Plain values, so that what only shows or checks rows (the views, the
// rules, the writers) needs no database; DesignDatabase reads and stores
// them.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace tolvane {

// What a group's startingAddress holds when the stored StartingAddress is
// no whole number: past every map, so that whatever asks whether a map
// holds an address refuses this one too.
inline constexpr std::int64_t kNotANumberAddress = std::numeric_limits<std::int64_t>::max();

// How much of each text a read takes. A design may hold texts of
// megabytes; a view shows a field's width of them, so that it reads only
// the first kShownTextChars characters. Whatever stores a row again or
// writes it out reads it Whole: a text cut for a view is never written.
enum class TextExtent { Whole, Shown };
inline constexpr std::size_t kShownTextChars = 1024;

struct GroupRow {
  std::int64_t blockId = 0;  // set by insertGroup
  std::string blockName;
  std::int64_t startingAddress = 0;    // see addressNotANumber
  std::int32_t dataType = 0;           // register size: 0 16-bit, 1 32-bit
  std::optional<bool> isOverlapping;   // NULL in hand-made files
  // The stored StartingAddress as text when it is no whole number (NULL
  // reads as empty, else text, a fraction, bytes: only a file made by other
  // means holds one); startingAddress is then kNotANumberAddress. Such a
  // group has no place in a map until it is given an address, and the
  // stored value is kept until then.
  std::optional<std::string> addressNotANumber = std::nullopt;
};

struct RegisterRow {
  std::int64_t rowId = 0;  // SQLite rowid: the row's identity; set by insertRegister
  std::int64_t blockId = 0;
  std::int32_t modbusId = 0;  // position within the group, 0-based
  std::uint32_t registerId = 0;
  std::string registerStr;
  std::string tagIdStr;
  std::string registerName;
  std::optional<std::string> fwRegisterName;  // NULL after a migration
  std::uint32_t attributes = 0;
  std::uint32_t modbusFlags = 0;
  std::int32_t dataType = 0;
  std::string unitStr;
  std::int32_t rw = 0;
  std::int32_t size = 0;
  std::int32_t unitConfig = 0;

  // Every column, the rowid too: a column added later is compared with no
  // change here (and is to be copied in withShownTexts).
  bool operator==(const RegisterRow&) const = default;
};

struct SettingRow {
  std::string field;
  std::string value;
};

}  // namespace tolvane
