#pragma once
// The units of a design's registers: input categories, default units and
// storing a register's units.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "app/model/design/design_database.h"

namespace tolvane {

class SettingsFile;

// The attributes of an input register with the unit category of its input
// (input numbers 1-14). Only "Input Block" registers with the input flag
// (bit 7) change; any other value, and an input number outside 1..14, comes
// back unchanged. olderFirmware is isOlderFirmware of the catalogue in use.
[[nodiscard]] std::uint32_t applyInputCategory(std::string_view tag, std::string_view className,
                                               std::int32_t input, std::uint32_t attributes,
                                               const SettingsFile& settings, bool olderFirmware);

// RegisterID -> Class text of the catalogue's rows (see register_classes.h).
using RegisterClasses = std::map<std::uint32_t, std::string>;

// A register's UnitConfig and the matching units text (the row only).
void setRegisterUnitConfig(RegisterRow& row, std::uint16_t unitConfig);
// A register's Attributes and UnitConfig and the matching units text.
void setRegisterAttributes(RegisterRow& row, std::uint16_t unitConfig, std::uint16_t attributes);

// Gives a register its input's category and the default units of its
// category ([TavroK UNITS], else the SI default). A register whose
// category is 39 or more (texts keep their length there) is left alone.
// Returns whether the row changed.
bool applyDefaultUnits(RegisterRow& row, const RegisterClasses& classes, const SettingsFile& settings,
                       bool olderFirmware);
// The same for every register of a group of the design: read and written
// in one transaction, only the rows that change.
void applyDefaultUnits(DesignDatabase& database, std::int64_t blockId, const RegisterClasses& classes,
                       const SettingsFile& settings, bool olderFirmware);

}  // namespace tolvane
