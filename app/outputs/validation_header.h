#pragma once
// The build-check header "_Validation.h": compiled together with the
// firmware's own definitions of FirmwareVersion_Int, AssetXmlCode and one
// macro per register tag, it stops the build with #error when the installed
// map was made for another firmware, without the manual, for another asset
// XML code, or with a register id that differs from the firmware's.
#include <string>
#include <vector>

#include "app/outputs/manual_design.h"

namespace tolvane::manual {

// The opening lines, up to the "Register Validation" banner.
void AppendValidationOpening(std::vector<std::string>& header, const ValidationJob& job);

// The lines before the register comparisons of a group.
void AppendValidationGroupOpening(std::vector<std::string>& header, const Group& group);

// The comparison line of one register; only ordinary rows get one.
[[nodiscard]] std::string ValidationRegisterLine(const RegisterRow& row);

// The lines after the register comparisons of a group.
void AppendValidationGroupClosing(std::vector<std::string>& header);

// "Plant" for ".../Plant.pmap".
[[nodiscard]] std::string MapBaseName(const std::string& outputFile);

}  // namespace tolvane::manual
