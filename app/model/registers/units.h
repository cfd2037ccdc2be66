#pragma once
// The program's catalogue of units of measure. A register's Attributes name
// its unit category (bits 0-5); a 16-bit UnitConfig word picks the units
// within that category:
//   bits 0-4 numerator unit, 5-9 denominator unit, 10-11 rate period
//   (second, minute, hour, day), 12-15 carried to the device as they are.
// A unit code is the unit kind in the high byte and the index within the
// kind in the low byte.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tolvane {

inline constexpr std::size_t kUnitCategoryCount = 39;
inline constexpr std::size_t kUnitKindCount = 27;
inline constexpr std::size_t kUnitCount = 133;

struct UnitStruct {
  std::uint16_t Code;
  std::int16_t SecondaryCode;  // -1 where none
  double Factor;               // value = (value in the kind's first unit + Offset) * Factor
  double Offset;
  std::string_view Name;          // UTF-8
  std::string_view Abbreviation;  // upper-case code name
};

struct UnitKindRange {
  std::uint8_t first;  // row of the kind's first unit in UnitTable
  std::uint8_t count;
};

extern const std::array<std::string_view, kUnitCategoryCount> UnitCategoryNames;
extern const std::array<std::string_view, kUnitCategoryCount> UnitCategoryCodes;
// bit 0 rate allowed; bits 8-13 US customary denominator index; 14-19 US
// customary numerator index; 20-25 denominator kind; 26-31 numerator kind.
extern const std::array<std::uint32_t, kUnitCategoryCount> UnitCategoryInfo;
// The SI default UnitConfig of each category.
extern const std::array<std::int32_t, kUnitCategoryCount> DefaultUnitConfig;
extern const std::array<UnitKindRange, kUnitKindCount> UnitCategoryIndex;
extern const std::array<UnitStruct, kUnitCount> UnitTable;
// Indexed by the rate period: "s", "min", "h", "day".
extern const std::array<std::string_view, 4> RateSuffixes;

// Fields of a UnitCategoryInfo word.
[[nodiscard]] constexpr bool categoryAllowsRate(std::uint32_t info) noexcept { return (info & 1u) != 0; }
[[nodiscard]] constexpr std::uint32_t usDenominatorIndex(std::uint32_t info) noexcept { return (info >> 8) & 0x3Fu; }
[[nodiscard]] constexpr std::uint32_t usNumeratorIndex(std::uint32_t info) noexcept { return (info >> 14) & 0x3Fu; }
[[nodiscard]] constexpr std::uint32_t denominatorKind(std::uint32_t info) noexcept { return (info >> 20) & 0x3Fu; }
[[nodiscard]] constexpr std::uint32_t numeratorKind(std::uint32_t info) noexcept { return (info >> 26) & 0x3Fu; }

// Fields of a UnitConfig word.
[[nodiscard]] constexpr std::uint32_t numeratorUnit(std::uint32_t unitConfig) noexcept { return unitConfig & 0x1Fu; }
[[nodiscard]] constexpr std::uint32_t denominatorUnit(std::uint32_t unitConfig) noexcept { return (unitConfig >> 5) & 0x1Fu; }
[[nodiscard]] constexpr std::uint32_t ratePeriod(std::uint32_t unitConfig) noexcept { return (unitConfig >> 10) & 0x3u; }

// (value << shift) & mask; callers clear the field first and add the result.
[[nodiscard]] constexpr std::uint32_t MakeBitField(std::uint32_t value, std::uint32_t mask, std::uint32_t shift) noexcept {
  return (value << shift) & mask;
}

// The row of a unit code in UnitTable, or 0 when the table has no such unit.
[[nodiscard]] std::size_t FindUnitRow(std::uint16_t code) noexcept;
// Display text of a unit; the date and time units read "MMDDYY" and "HHMMSS".
[[nodiscard]] std::string GetUnitName(std::uint16_t code);
// "MMDDYY" for category 19, "HHMMSS" for category 20, else text.
[[nodiscard]] std::string DateTimeUnitText(std::uint16_t category, std::string_view text);
// Units text of a register (stored as UnitStr): numerator, "/" and
// denominator, or the rate suffix for rate registers; empty for texts.
[[nodiscard]] std::string GetUnitsText(std::uint16_t attributes, std::uint16_t unitConfig);

// Units of a category without rate suffix and ignoring fixed units; empty
// for a category outside 0..38 or without units.
[[nodiscard]] std::string categoryUnitsText(std::uint32_t category, std::uint16_t unitConfig);
// "per second" ... "per day" for a category that allows rates, else "n/a".
[[nodiscard]] std::string categoryRateText(std::uint32_t category, std::uint16_t unitConfig);

}  // namespace tolvane
