#pragma once
// Constant tables shared by the editors, the options, the data services and
// the writers. All texts are UTF-8.
#include <array>
#include <cstdint>
#include <string_view>

namespace tolvane {

// Indexed by the rate period of a UnitConfig word.
extern const std::array<std::string_view, 4> RatePhrases;

// Target text of the generation-1 model; every comparison with the
// generation-1 target is with this text, exactly.
inline constexpr std::string_view DefaultTargetText = "TavroAG1";

struct TavroK_InputTypes {
  std::uint16_t Index;
  std::string_view ShortName;
  std::string_view LongName;
  std::int32_t DefaultCategory;  // unit category
  std::uint8_t Configurable;     // the user may choose the unit category
  std::uint8_t IsAnalog;
  std::uint8_t IsPulse;
};
// Input n (1-14, the Instance of an "Input Block" register) is row n - 1.
inline constexpr std::size_t kInputCount = 14;
extern const std::array<TavroK_InputTypes, kInputCount> InputTypes;

// Instances 1-6 of the control block (entry instance - 1).
extern const std::array<std::string_view, 6> ControlNames;
// Instances 1-2 of the logic HMI fields (entry instance - 1).
extern const std::array<std::string_view, 2> HmiFieldNames;
// "Reserved", then the 21 registers of the loops AC1, AC2 and DC1.
extern const std::array<std::string_view, 64> LoopRegisterNames;

// Class and tag texts of the manual: column 0 new style, column 1 old style.
// Rows 0-11 cell classes, 12-15 paragraph classes, 16-19 old-style texts.
extern const std::array<std::array<std::string_view, 2>, 20> HtmlStyleCodes;

// Unit categories offered for inputs: 0-11 analog inputs, 12-14 pulse
// inputs, 15-17 K-factors on older firmware, 18-20 K-factors otherwise.
extern const std::array<std::int32_t, 21> InputCategoryChoices;

// Indexed by [TavroA INPUT CAL_TYPE] n of a pulse input.
extern const std::array<std::string_view, 3> CalibrationTypeNames;

}  // namespace tolvane
