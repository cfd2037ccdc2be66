/*
 * Tests the unit tables and the functions that turn a register's attributes and unit configuration
 * into a unit text. checkUnitTable walks UnitCategoryIndex kind by kind and checks that each
 * kind's rows are contiguous, in order, and coded as (kind << 8) | index. It then checks that
 * every category names known kinds. The text cases show the configuration word's layout: numerator
 * index in bits 0 to 4, denominator index in bits 5 to 9, and the rate choice from bit 10 up. The
 * date and time categories, text registers and unknown categories ignore all of that.
 */
#include "app/model/registers/units.h"

#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace tolvane {
namespace {

// The unit table's shape: every row sits at first + index of its kind, the
// kinds cover all rows without gaps, codes are contiguous per kind. An
// empty text when sound, else what is wrong.
std::string checkUnitTable() {
  // Each kind must start at the row where the previous kind ended. Kind 0 must start at row 0.
  std::size_t expectedRow = 0;
  for (std::size_t kind = 0; kind < kUnitKindCount; ++kind) {
    const auto& range = UnitCategoryIndex[kind];
    if (range.first != expectedRow) {
      return fmt::format("unit kind {} starts at row {}, expected {}", kind, range.first, expectedRow);
    }
    // A kind with no units is an error even though its start row is right.
    if (range.count == 0) return fmt::format("unit kind {} has no units", kind);
    for (std::size_t index = 0; index < range.count; ++index) {
      const std::size_t row = range.first + index;
      // This check comes before UnitTable is read, so a count too large for the table reports an
      // error instead of reading past the end.
      if (row >= kUnitCount) return fmt::format("unit kind {} runs past the table", kind);
      // For example, kind 5 index 2 must hold code 0x0502.
      const auto expectedCode = static_cast<std::uint16_t>((kind << 8) | index);
      if (UnitTable[row].Code != expectedCode) {
        return fmt::format("row {} holds code 0x{:04X}, expected 0x{:04X}", row, UnitTable[row].Code, expectedCode);
      }
    }
    expectedRow += range.count;
  }
  // After the last kind, the counts together must cover exactly kUnitCount rows, with none left
  // over.
  if (expectedRow != kUnitCount) return fmt::format("the unit kinds cover {} rows of {}", expectedRow, kUnitCount);
  for (std::size_t category = 0; category < kUnitCategoryCount; ++category) {
    const std::uint32_t categoryInfo = UnitCategoryInfo[category];
    // Each category's info word names a numerator and a denominator kind. Both must be below
    // kUnitKindCount.
    if (numeratorKind(categoryInfo) >= kUnitKindCount || denominatorKind(categoryInfo) >= kUnitKindCount) {
      return fmt::format("unit category {} names an unknown kind", category);
    }
  }
  // An empty string means the table passed every check.
  return {};
}

// These are the same bits RegisterAttributes reads as rate (0x4000) and fixed units (0x8000).
constexpr std::uint16_t kRate = 0x4000;
constexpr std::uint16_t kFixed = 0x8000;

TEST(UnitTable, IsWellFormed) {
  EXPECT_EQ(checkUnitTable(), "");
}

TEST(UnitsText, ComposesNumeratorDenominatorAndRate) {
  struct Case {
    std::uint16_t attributes;
    std::uint16_t unitConfig;
    const char* text;
  };
  // As an example, 0x00A1 has numerator 1 and denominator 5, giving "lbm/ft³". 0x0C03 has
  // numerator 3 and rate 3, giving "MCF/day". Categories 19 and 20 show the same date or time text
  // whatever the configuration or rate.
  const Case cases[] = {
      {3, 0x0003, "MCF"},
      {3 | kRate, 0x0C03, "MCF/day"},
      {8, 2, "°F"},
      {22, 0x00A1, "lbm/ft³"},
      {19, 0x0000, "MMDDYY"},
      {19 | kRate, 0x1F1F, "MMDDYY"},
      {20, 0x0000, "HHMMSS"},
      {0 | kRate, 0x0800, "/h"},
      {3 | kFixed, 0x0003, "m³"},     // fixed units: the kind's first unit
      {1, 20, ""},                    // beyond the 14 volume units
      {16, static_cast<std::uint16_t>(DefaultUnitConfig[16]), ""},  // the fraction has no name
      {16, 1, "%"},
      {0x0400 | 3, 0x0003, ""},       // a text register
      {0x0400 | 19, 0x0000, ""},
      {39, 0, ""},                    // no such category
      {7, 5, "\"H2O@68F"},
      {1 | kRate, 0x0005, "ft³/s"},
      {28, 0x0040, "1/°F"},
      {29, 0x0100, "pulses/gal"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetUnitsText(c.attributes, c.unitConfig), c.text)
        << "attributes 0x" << std::hex << c.attributes << " config 0x" << c.unitConfig;
  }
}

TEST(UnitsText, DefaultsSelectTheTabledSiUnits) {
  struct Case {
    std::uint16_t category;
    const char* text;
  };
  const Case cases[] = {{1, "m³"},  {5, "kPa"},   {6, "kPa(g)"},  {8, "°C"},   {10, "MJ"},
                        {11, "mm"}, {14, "mA"},   {18, "ms"},     {21, "cP"},  {22, "kg/m³"},
                        {23, "kg·mol/m³"}, {25, "MJ/kg"}, {27, "MJ/kg·mol"}, {28, "1/K"},
                        {29, "pulses/m³"}, {35, "W"}, {36, "Ah"}};
  for (const auto& c : cases) {
    // DefaultUnitConfig, indexed by category, is passed in as the configuration word unchanged.
    EXPECT_EQ(GetUnitsText(c.category, static_cast<std::uint16_t>(DefaultUnitConfig[c.category])), c.text)
        << "category " << c.category;
  }
}

TEST(UnitsText, UsCustomaryIndicesSelectTheTabledUnits) {
  struct Case {
    std::size_t category;
    const char* text;
  };
  const Case cases[] = {{1, "ft³"},  {2, "bbl"},  {3, "MCF"},        {5, "psia"},      {7, "\"H2O@68F"},
                        {8, "°F"},   {9, "lbm"},  {10, "Btu"},       {11, "inch"},     {21, "lbm/ft·s"},
                        {22, "lbm/ft³"}, {25, "MMBtu/lbm"}, {27, "MMBtu/lb·mol"}, {28, "1/°F"},
                        {29, "pulses/gal"}, {37, "pulses/ft³"}};
  for (const auto& c : cases) {
    const std::uint32_t info = UnitCategoryInfo[c.category];
    // The US indices are packed as the configuration word lays them out: numerator in the low five
    // bits and denominator shifted left by five.
    const auto config = static_cast<std::uint16_t>(usNumeratorIndex(info) | (usDenominatorIndex(info) << 5));
    EXPECT_EQ(GetUnitsText(static_cast<std::uint16_t>(c.category), config), c.text) << "category " << c.category;
  }
}

TEST(UnitLookup, FindsRowsAndNames) {
  // Code 0x0100 is row 1, so kind 0 has a single row and kind 1 starts right after it.
  EXPECT_EQ(FindUnitRow(0x0100), 1u);
  EXPECT_EQ(FindUnitRow(0x0502), 59u);
  EXPECT_EQ(FindUnitRow(0x1A02), 132u);
  // Unknown codes give row 0. Two examples are kind 0x1B, past the kinds, and index 0x10 of kind
  // 1. Row 0 is also the answer for code 0x0000.
  EXPECT_EQ(FindUnitRow(0x1B00), 0u);
  EXPECT_EQ(FindUnitRow(0x0110), 0u);
  EXPECT_EQ(GetUnitName(0x1600), "MMDDYY");
  EXPECT_EQ(GetUnitName(0x1700), "HHMMSS");
  EXPECT_EQ(GetUnitName(0x0F01), "");
  EXPECT_EQ(GetUnitName(0x0000), "");
  EXPECT_EQ(GetUnitName(0x1501), "µs");
  EXPECT_EQ(DateTimeUnitText(3, "MCF"), "MCF");
  // The value is shifted and then cut to the mask. 3 << 10 is 0x0C00, and 7 << 10 is 0x1C00, which
  // masks to 0x0C00 as well.
  EXPECT_EQ(MakeBitField(0x3, 0x0C00, 10), 0x0C00u);
  EXPECT_EQ(MakeBitField(0x7, 0x0C00, 10), 0x0C00u);
}

}  // namespace
}  // namespace tolvane
