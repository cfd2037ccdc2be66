#pragma once
// The "Selected Register" panel of the register-group editor: which unit
// category an input register may take, what the unit editors offer and
// show for a register, and how a choice in them changes the register's
// Attributes or UnitConfig.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvane {

// The categories offered for an input register (Attributes bit 7), by its
// RegisterID: none for the fixed inputs (manager 2, class 4, instances
// 1-4); the analog list for analog inputs (instances 5-8) and for manager
// 4 class 15; the K-factor list of the firmware for pulse inputs
// (instances 9-11); every category 0..38 for any other register. A list
// may name a category twice.
[[nodiscard]] std::vector<std::int32_t> inputCategoryChoices(std::uint32_t registerId, bool olderFirmware);

// The category chooser laid over the category text.
struct CategoryChooser {
  bool visible = false;  // an input register whose category may be chosen
  std::vector<std::int32_t> categories;   // items, in order
  std::vector<std::string> names;         // their texts
  int selected = -1;                      // first item of the register's category; -1 when none
};
[[nodiscard]] CategoryChooser categoryChooser(std::uint16_t attributes, std::uint32_t registerId, bool olderFirmware);

// Left edge of the rate chooser, in pixels: beside the numerator when the
// category has no denominator, else after the denominator.
inline constexpr int kRateLeftWithoutDenominator = 82;
inline constexpr int kRateLeftWithDenominator = 158;

// The unit editors for a register's Attributes, the category whose units
// they offer and the register's UnitConfig. A category of 0 (no units)
// shows none of them and decides nothing else.
struct UnitEditors {
  bool visible = false;          // "Units:", the unit choosers and "Include Rate?"
  bool choosersEnabled = false;  // units are not fixed (bit 15 clear)
  std::vector<std::string> numerators;
  int numerator = -1;
  bool denominatorVisible = false;
  std::vector<std::string> denominators;
  int denominator = -1;
  bool rateVisible = false;
  int rate = 0;
  int rateLeft = kRateLeftWithoutDenominator;
  bool includeRateVisible = false;  // an input register
  bool includeRateEnabled = false;  // its category allows a rate
  bool includeRateChecked = false;
};
[[nodiscard]] UnitEditors unitEditors(std::uint16_t attributes, std::uint32_t category, std::uint16_t unitConfig);

// The field of UnitConfig a unit chooser sets.
enum class UnitField { Numerator, Denominator, Rate };

// UnitConfig with one field set to the chosen item; no value when no item
// is chosen (index -1).
[[nodiscard]] std::optional<std::uint16_t> withUnitField(std::uint16_t unitConfig, UnitField field, int index);

}  // namespace tolvane
