#pragma once
// The target and firmware texts: a target's display name and code, and a
// firmware text as a number.
#include <cstdint>
#include <string>
#include <string_view>

namespace tolvane {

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

}  // namespace tolvane
