#pragma once
// Texts derived from a register's Attributes word and its row: what the
// grids, the register-group editor, the manual and the map file show.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/model/design/design_rows.h"

namespace tolvane {

class SettingsFile;

// Longest register name a design stores, in characters.
inline constexpr std::size_t kRegisterNameMaxChars = 60;

// The RegisterID a pseudo register (stored by the group editor for some
// command and archive registers) carries.
inline constexpr std::uint32_t kPseudoRegisterId = 0xFFFFFFFFu;

// "INT32", "Float", "Register Tag", "Units" or "String[n]" ("String[4]"
// when n is 0) by data kind; kinds 5-7 read as integers. Date and time
// registers (category 19 and 20) show "Float"; a text keeps its type.
[[nodiscard]] std::string dataTypeText(std::uint32_t attributes);

// Unit category code ("NONE", "UGVOL", ...); "NONE" for texts and
// "- UNKNOWN -" for a category outside 0..38.
[[nodiscard]] std::string categoryText(std::uint32_t attributes);

// A tag naming an Enron archive request: it holds "PMIh_FA", "PMIh_SA" or
// "PMIh_TR" (case-sensitive).
[[nodiscard]] bool isArchiveRequestTag(std::string_view tag) noexcept;

// A pseudo register standing for an Enron archive request register.
[[nodiscard]] bool isArchivePseudoRegister(std::uint32_t registerId, std::string_view tag) noexcept;

// "RO" when RW is 0, else "R/W".
[[nodiscard]] std::string_view accessText(std::int32_t rw) noexcept;

// Modbus address of a register: ModbusID x 2 in a 16-bit group (DataType
// 0), x 1 otherwise, plus the group's starting address (see addressPlus in
// register_size.h: never wrapped past the ends of the 64-bit range).
[[nodiscard]] std::int64_t trueModbusAddress(std::int32_t modbusId, std::int32_t groupDataType,
                                             std::int64_t startingAddress) noexcept;

// The name to show: FWRegisterName when neither NULL nor empty, else RegisterName.
[[nodiscard]] const std::string& realRegisterName(const RegisterRow& row) noexcept;

// The row as a view keeps it: each text cut to its first kShownTextChars
// characters, as a read with TextExtent::Shown gives it. Never stored.
[[nodiscard]] RegisterRow withShownTexts(const RegisterRow& row);

// The calculated fields of a register row in its group.
struct RegisterDisplayFields {
  std::string dataTypeStr;    // "INT16" for archive pseudo registers
  std::string rwStr;
  std::string categoryStr;
  std::int64_t trueModbusId = 0;
  std::string realRegisterName;
  // The group's starting address is not a number: trueModbusId is past
  // every map and tells nothing.
  bool groupAddressNotANumber = false;
};
[[nodiscard]] RegisterDisplayFields registerDisplayFields(const RegisterRow& row, const GroupRow& group);

// The name a catalogue register gets when the user adds it to a group,
// from its Attributes, Class, Map (category) text, Instance and Register
// text: e.g. "FR1: CFluid: Base Temperature", "Diff Press: Config: Mode".
// Input registers take the input's name from [TavroA INPUT NAME]; at most
// kRegisterNameMaxChars characters. settings may be null (defaults only).
[[nodiscard]] std::string composeRegisterName(std::uint32_t attributes, std::string_view className,
                                              std::string_view map, std::int32_t instance,
                                              std::string_view registerText, const SettingsFile* settings);

// The first maxChars code points of a UTF-8 text; never cuts inside a
// sequence.
[[nodiscard]] std::string_view cutToCodePoints(std::string_view utf8, std::size_t maxChars) noexcept;

// Sets archive for "PMIh_FA", "PMIh_SA" and "PMIh_TR" tags, archiveTr for
// "PMIh_TR"; never clears a flag.
void checkHistoryTag(std::string_view tag, bool& archive, bool& archiveTr) noexcept;

}  // namespace tolvane
