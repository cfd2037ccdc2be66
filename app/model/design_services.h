#pragma once
// Editing services on the open design and the loaded catalogue:
// renumbering a group, storing a register's units, input categories,
// default units, overlap flags, and the target and firmware texts.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "app/model/design_database.h"

namespace tolvane {

class CatalogueTable;
class SettingsFile;

// --- target and firmware texts ---

// "TavroAG1" -> "TavroA-G1": "-" before the last two characters of a text
// of four or more characters; shorter texts are returned unchanged.
[[nodiscard]] std::string modelDisplayName(std::string_view target);
// The display text with every "-" removed.
[[nodiscard]] std::string modelCodeFromDisplayName(std::string_view displayName);

// Every "." removed, then the leading decimal number (leading blanks and a
// sign allowed; 0 when no digit follows; the low 32 bits when it overflows):
// "3.538" -> 3538, "3.5.38" -> 3538, "GenerateFile" -> 0.
[[nodiscard]] std::int32_t firmwareNumber(std::string_view firmware) noexcept;

// The firmware text as a number with "." as decimal point, whatever the
// locale. Throws std::invalid_argument when the whole text (blanks around it
// aside) is not a number.
[[nodiscard]] double firmwareToFloat(std::string_view firmware);

// Firmware before 3.014 on the generation-1 target, before 3.528 on others.
// The target is compared exactly, with case.
[[nodiscard]] bool isOlderFirmware(std::string_view deviceModelName, std::int32_t firmwareNumber) noexcept;

// --- inputs and units ---

// Settings sections read by the unit services.
inline constexpr std::string_view kUnitsSection = "TavroK UNITS";
inline constexpr std::string_view kInputCategorySection = "TavroA INPUT CATEGORY";
inline constexpr std::string_view kInputCalibrationSection = "TavroA INPUT CAL_TYPE";

// The attributes of an input register with the unit category of its input
// (input numbers 1-14). Only "Input Block" registers with the input flag
// (bit 7) change; any other value, and an input number outside 1..14, comes
// back unchanged. olderFirmware is isOlderFirmware of the catalogue in use.
[[nodiscard]] std::uint32_t applyInputCategory(std::string_view tag, std::string_view className,
                                               std::int32_t input, std::uint32_t attributes,
                                               const SettingsFile& settings, bool olderFirmware);

// RegisterID -> Class text of the catalogue's rows (a later row with the
// same id replaces an earlier one).
using RegisterClasses = std::map<std::uint32_t, std::string>;
[[nodiscard]] RegisterClasses buildRegisterClasses(const CatalogueTable& catalogue);

// The units a register of a category starts with: [TavroK UNITS] of the
// category, else the category's SI default; a category outside 0..38 has
// no default and takes 0.
[[nodiscard]] std::uint16_t defaultUnitConfig(std::uint32_t category, const SettingsFile& settings);

// Stores a register's UnitConfig and the matching units text.
void setRegisterUnitConfig(DesignDatabase& database, RegisterRow& row, std::uint16_t unitConfig);
// Stores a register's Attributes and UnitConfig and the matching units text.
void setRegisterAttributes(DesignDatabase& database, RegisterRow& row, std::uint16_t unitConfig,
                           std::uint16_t attributes);

// Gives every register of a group its input's category and the default
// units of its category ([TavroK UNITS], else the SI default). Registers
// whose category is 39 or more (texts keep their length there) are left
// alone. One transaction.
void applyDefaultUnits(DesignDatabase& database, std::int64_t blockId, const RegisterClasses& classes,
                       const SettingsFile& settings, bool olderFirmware);

// ModbusID 0, 1, 2, ... in the group's current order. One transaction;
// rows already numbered right are not written.
void renumberRegisters(DesignDatabase& database, std::int64_t blockId);

// Last Modbus address a group occupies: two addresses per register in a
// 16-bit group (DataType 0), one in a 32-bit group. No value for a group
// without registers.
[[nodiscard]] std::optional<std::int64_t> groupEndAddress(std::int64_t startingAddress, std::int32_t dataType,
                                                          std::size_t registerCount) noexcept;

// Sets IsOverlapping of every group: a group overlaps when it starts at or
// below the highest end of all groups before it in address order. Only
// changed flags are written (one transaction, none when nothing changes).
void updateOverlapFlags(DesignDatabase& database);

// --- manual support ---

// Sets archive for "PMIh_FA", "PMIh_SA" and "PMIh_TR" tags, archiveTr for
// "PMIh_TR"; never clears a flag.
void checkHistoryTag(std::string_view tag, bool& archive, bool& archiveTr) noexcept;
// Whether any group holds an archive pseudo register.
[[nodiscard]] bool hasHistoryRegisters(DesignDatabase& database);

// Units of a category without rate suffix and ignoring fixed units; empty
// for a category outside 0..38 or without units.
[[nodiscard]] std::string categoryUnitsText(std::uint32_t category, std::uint16_t unitConfig);
// "per second" ... "per day" for a category that allows rates, else "n/a".
[[nodiscard]] std::string categoryRateText(std::uint32_t category, std::uint16_t unitConfig);

}  // namespace tolvane
