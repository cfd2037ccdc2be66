/*
 * Holds the fixed unit catalogue and turns a register's Attributes and UnitConfig words into
 * display text. Four arrays indexed by unit category must stay in step, and each packed info word
 * names the category's numerator and denominator unit kinds. A unit code is kind * 256 plus a unit
 * index. UnitCategoryIndex maps each kind to its contiguous rows of UnitTable, which FindUnitRow
 * uses for a direct lookup while GetUnitName scans the table. GetUnitsText and categoryUnitsText
 * build codes from the category's kinds plus the UnitConfig unit fields, then add a rate suffix or
 * phrase taken from its rate period.
 */
#include "app/model/registers/units.h"

#include "app/model/registers/constants.h"
#include "app/model/registers/register_attributes.h"
#include "common/catalog_record.h"

namespace tolvane {

namespace {

// Composes a UnitCategoryInfo word.
constexpr std::uint32_t info(bool rate, std::uint32_t numeratorKind, std::uint32_t denominatorKind,
                             std::uint32_t usNumerator, std::uint32_t usDenominator) {
  // Fields are shifted but not masked, so each argument must be below 64 or it spills into the
  // next field. Example: info(true, 1, 0, 5, 0) = 1 | 5 << 14 | 1 << 26 = 0x04014001, which
  // numeratorKind reads back as 1 and usNumeratorIndex as 5.
  return (rate ? 1u : 0u) | (usDenominator << 8) | (usNumerator << 14) | (denominatorKind << 20) |
         (numeratorKind << 26);
}

}  // namespace

// Indexed by the category that RegisterAttributes::category() yields in GetUnitsText.
// UnitCategoryCodes, UnitCategoryInfo and DefaultUnitConfig use the same index, so an entry added
// or moved here must be added or moved in all four. A list shorter than kUnitCategoryCount still
// compiles and leaves the tail as empty views, so the compiler does not check the counts.
const std::array<std::string_view, kUnitCategoryCount> UnitCategoryNames = {
    "No Units",
    "Uncorrected Gas Volume",
    "Uncorrected Liquid Volume",
    "Gas Volume",
    "Liquid Volume",
    "Static Pressure (absolute)",
    "Static Pressure (gauge)",
    "Differential Pressure",
    "Temperature",
    "Mass",
    "Energy",
    "Length",
    "Frequency",
    "Resistance",
    "Current",
    "Voltage",
    "Fraction",
    "Time",
    "System Ticks",
    "Real Date",
    "Real Time",
    "Viscosity",
    "Density (Absolute)",
    "Molar Density",
    "Molar Mass",
    "Mass heating value",
    "Volume heating value",
    "Energy per Mol (Molar heat values)",
    "Thermal Expansion Factor",
    "Pulses per Liquid Volume (Vol. K-factor)",
    "Pulses per Mass (Mass K-factor)",
    "Percent",
    "Mole Fraction",
    "Factor",
    "Base Sediment and Water",
    "Power",
    "Charge",
    "Pulses per Gas Volume (Vol. K-factor)",
    "Relative Density (Specific Gravity)",
};

// Same category order as UnitCategoryNames, ten per line: category 8, the ninth entry, is TEMP.
const std::array<std::string_view, kUnitCategoryCount> UnitCategoryCodes = {
    "NONE", "UGVOL", "ULVOL", "GVOL", "LVOL", "SPA",   "SPG",   "DP",    "TEMP", "MASS",
    "ENER", "LEN",   "FREQ",  "REST", "CUR",  "VOLT",  "FRAC",  "TIME",  "STIC", "RDAT",
    "RTIM", "VISC",  "DENSA", "MDENS", "MMASS", "MHV", "VHV",   "EPM",   "TEXP", "PPLV",
    "PPM",  "PRCNT", "MFRAC", "FACT", "BSW",  "POW",   "CHRG",  "PPGV",  "DENSR",
};

// rate allowed, numerator kind, denominator kind, US customary numerator
// and denominator index.
const std::array<std::uint32_t, kUnitCategoryCount> UnitCategoryInfo = {
    info(true, 0, 0, 0, 0),     // 0 none
    info(true, 1, 0, 5, 0),     // 1 ft³
    info(true, 1, 0, 9, 0),     // 2 bbl
    info(true, 1, 0, 3, 0),     // 3 MCF
    info(true, 1, 0, 9, 0),     // 4 bbl
    info(false, 2, 0, 3, 0),    // 5 psia
    info(false, 3, 0, 3, 0),    // 6 psig
    info(false, 4, 0, 5, 0),    // 7 "H2O@68F
    info(false, 5, 0, 2, 0),    // 8 °F
    info(true, 6, 0, 1, 0),     // 9 lbm
    info(true, 7, 0, 4, 0),     // 10 Btu
    info(true, 10, 0, 4, 0),    // 11 inch
    info(false, 11, 0, 0, 0),   // 12 Hz
    info(false, 12, 0, 0, 0),   // 13 Ohm
    info(false, 13, 0, 1, 0),   // 14 mA
    info(false, 8, 0, 0, 0),    // 15 V
    info(false, 20, 0, 0, 0),   // 16 fraction
    info(false, 14, 0, 0, 0),   // 17 s
    info(false, 21, 0, 2, 0),   // 18 ms
    info(false, 22, 0, 0, 0),   // 19 date
    info(false, 23, 0, 0, 0),   // 20 time of day
    info(false, 17, 0, 3, 0),   // 21 lbm/ft·s
    info(false, 6, 1, 1, 5),    // 22 lbm/ft³
    info(false, 18, 1, 1, 5),   // 23 lb·mol/ft³
    info(false, 9, 0, 1, 0),    // 24 lb/lb·mol
    info(false, 7, 6, 6, 1),    // 25 MMBtu/lbm
    info(false, 7, 1, 6, 5),    // 26 MMBtu/ft³
    info(false, 7, 18, 6, 1),   // 27 MMBtu/lb·mol
    info(false, 24, 5, 0, 2),   // 28 1/°F
    info(false, 16, 1, 0, 8),   // 29 pulses/gal
    info(false, 16, 6, 0, 1),   // 30 pulses/lbm
    info(false, 15, 0, 0, 0),   // 31 %
    info(false, 20, 0, 0, 0),   // 32 fraction
    info(false, 0, 0, 0, 0),    // 33 none
    info(false, 15, 0, 0, 0),   // 34 %
    info(true, 25, 0, 0, 0),    // 35 W
    info(true, 26, 0, 0, 0),    // 36 Ah
    info(false, 16, 1, 0, 5),   // 37 pulses/ft³
    info(false, 0, 0, 0, 0),    // 38 none
};

// Each value is a UnitConfig word read by numeratorUnit, denominatorUnit and ratePeriod. Example:
// categories 1 to 4 hold 0x4C00. Its unit indexes are 0 and its rate period is (0x4C00 >> 10) & 3
// = 3, so GetUnitsText shows a Gas Volume rate register with this word as m³/day.
const std::array<std::int32_t, kUnitCategoryCount> DefaultUnitConfig = {
    0x4000, 0x4C00, 0x4C00, 0x4C00, 0x4C00, 0x2001, 0x2001, 0x4001, 0x2001, 0x4C00,
    0x4C02, 0x6002, 0x2000, 0x2000, 0x6001, 0x6000, 0xA000, 0x4000, 0x0002, 0x0000,
    0x0000, 0xA002, 0x4000, 0x6000, 0x4000, 0x6002, 0x6002, 0x6002, 0xC000, 0x6000,
    0x6000, 0x6000, 0xC000, 0xA000, 0x4000, 0x6000, 0x6000, 0x6000, 0xA000,
};

// ratePeriod masks two bits, so its index is always 0 to 3 and these four entries cover every
// value.
const std::array<std::string_view, 4> RateSuffixes = {"s", "min", "h", "day"};

// Factor and Offset convert from the kind's first unit; the program itself
// never converts, they travel with the table for completeness.
const std::array<UnitStruct, kUnitCount> UnitTable = {{
    {0x0000, -1, 1.0, 0.0, "", "NONE"},  // 0
    {0x0100, 203, 1.0, 0.0, "m³", "M3"},  // 1
    {0x0101, -1, 1.0, 0.0, "E3m³", "E3M3"},  // 2
    {0x0102, -1, 1.0, 0.0, "E6m³", "E6M3"},  // 3
    {0x0103, -1, 1.0, 0.0, "MCF", "MCF"},  // 4
    {0x0104, -1, 1.0, 0.0, "MMCF", "MMCF"},  // 5
    {0x0105, -1, 1.0, 0.0, "ft³", "CF"},  // 6
    {0x0106, -1, 1.0, 0.0, "l", "L"},  // 7
    {0x0107, -1, 1.0, 0.0, "igal", "IMPG"},  // 8
    {0x0108, -1, 1.0, 0.0, "gal", "USG"},  // 9
    {0x0109, -1, 1.0, 0.0, "bbl", "BBL"},  // 10
    {0x010A, -1, 1.0, 0.0, "SCF", "SCF"},  // 11
    {0x010B, -1, 1.0, 0.0, "cm³", "CC"},  // 12
    {0x010C, -1, 1.0, 0.0, "10m³", "10M3"},  // 13
    {0x010D, -1, 1.0, 0.0, "100m³", "100M3"},  // 14
    {0x0200, -1, 1.0, 0.0, "Pa", "PA"},  // 15
    {0x0201, -1, 1.0, 0.0, "kPa", "KPA"},  // 16
    {0x0202, -1, 1.0, 0.0, "MPa", "MPA"},  // 17
    {0x0203, -1, 1.0, 0.0, "psia", "PSI"},  // 18
    {0x0204, -1, 1.0, 0.0, "\"Hg", "IHGA"},  // 19
    {0x0205, -1, 1.0, 0.0, "\"H2O@68F", "IWC"},  // 20
    {0x0206, -1, 1.0, 0.0, "ftH2O@68F", "FWC"},  // 21
    {0x0207, -1, 1.0, 0.0, "atm", "ATM"},  // 22
    {0x0208, -1, 1.0, 0.0, "bar", "BAR"},  // 23
    {0x0209, -1, 1.0, 0.0, "mbar", "MBAR"},  // 24
    {0x020A, -1, 1.0, 0.0, "kg/cm²", "KG/CM2"},  // 25
    {0x020B, -1, 1.0, 0.0, "\"H2O@60F", "INWC"},  // 26
    {0x020C, -1, 1.0, 0.0, "\"H2O@39.167F", "INH20"},  // 27
    {0x0300, -1, 1.0, 0.0, "Pa(g)", "PAG"},  // 28
    {0x0301, -1, 1.0, 0.0, "kPa(g)", "KPAG"},  // 29
    {0x0302, -1, 1.0, 0.0, "MPa(g)", "MPAG"},  // 30
    {0x0303, -1, 1.0, 0.0, "psig", "PSIG"},  // 31
    {0x0304, -1, 1.0, 0.0, "\"Hg(g)", "IHGAG"},  // 32
    {0x0305, -1, 1.0, 0.0, "\"H2O(g)@68F", "IWCG"},  // 33
    {0x0306, -1, 1.0, 0.0, "ftH2O(g)@68F", "FWCG"},  // 34
    {0x0307, -1, 1.0, 0.0, "atm(g)", "ATMG"},  // 35
    {0x0308, -1, 1.0, 0.0, "bar(g)", "BARG"},  // 36
    {0x0309, -1, 1.0, 0.0, "mbar(g)", "MBARG"},  // 37
    {0x030A, -1, 1.0, 0.0, "kg/cm²(g)", "KG/CM2G"},  // 38
    {0x030B, -1, 1.0, 0.0, "\"H2O(g)@60F", "INWCG"},  // 39
    {0x030C, -1, 1.0, 0.0, "\"H2O(g)@39.167F", "INH20G"},  // 40
    {0x0400, -1, 1.0, 0.0, "Pa", "PA"},  // 41
    {0x0401, -1, 1.0, 0.0, "kPa", "KPA"},  // 42
    {0x0402, -1, 1.0, 0.0, "MPa", "MPA"},  // 43
    {0x0403, -1, 1.0, 0.0, "psi", "PSI"},  // 44
    {0x0404, -1, 1.0, 0.0, "\"Hg", "IHGA"},  // 45
    {0x0405, -1, 1.0, 0.0, "\"H2O@68F", "IWC"},  // 46
    {0x0406, -1, 1.0, 0.0, "ftH2O@68F", "FWC"},  // 47
    {0x0407, -1, 1.0, 0.0, "mmH2O@68F", "MMWC"},  // 48
    {0x0408, -1, 1.0, 0.0, "atm", "ATM"},  // 49
    {0x0409, -1, 1.0, 0.0, "bar", "BAR"},  // 50
    {0x040A, -1, 1.0, 0.0, "mbar", "MBAR"},  // 51
    {0x040B, -1, 1.0, 0.0, "\"H2O@60F", "INWC"},  // 52
    {0x040C, -1, 1.0, 0.0, "\"H2O@39.167F", "INH20"},  // 53
    {0x040D, -1, 1.0, 0.0, "mmH2O@60F", "MMW"},  // 54
    {0x040E, -1, 1.0, 0.0, "mmHg", "MMHG"},  // 55
    {0x040F, -1, 1.0, 0.0, "kg/cm²", "KG/CM2"},  // 56
    {0x0500, 503, 1.0, 0.0, "K", "K"},  // 57
    {0x0501, 502, 1.0, -273.15, "°C", "C"},  // 58
    {0x0502, 501, 1.8, -255.3722222, "°F", "F"},  // 59
    {0x0503, 504, 1.8, 0.0, "°R", "R"},  // 60
    {0x0600, -1, 1.0, 0.0, "kg", "KG"},  // 61
    {0x0601, -1, 1.0, 0.0, "lbm", "LBM"},  // 62
    {0x0602, -1, 1.0, 0.0, "g", "G"},  // 63
    {0x0700, -1, 1.0, 0.0, "J", "J"},  // 64
    {0x0701, -1, 1.0, 0.0, "kJ", "KJ"},  // 65
    {0x0702, -1, 1.0, 0.0, "MJ", "MJ"},  // 66
    {0x0703, -1, 1.0, 0.0, "GJ", "GJ"},  // 67
    {0x0704, -1, 1.0, 0.0, "Btu", "BTU"},  // 68
    {0x0705, -1, 1.0, 0.0, "MBtu", "MBTU"},  // 69
    {0x0706, -1, 1.0, 0.0, "MMBtu", "MMBTU"},  // 70
    {0x0707, -1, 1.0, 0.0, "kWh", "KWH"},  // 71
    {0x0708, -1, 1.0, 0.0, "kcal", "KCAL"},  // 72
    {0x0709, -1, 1.0, 0.0, "10MJ", "10MJ"},  // 73
    {0x070A, -1, 1.0, 0.0, "100MJ", "100MJ"},  // 74
    {0x070B, -1, 1.0, 0.0, "BtuC", "BTUC"},  // 75
    {0x0800, -1, 1.0, 0.0, "V", "V"},  // 76
    {0x0801, -1, 1.0, 0.0, "mV", "MV"},  // 77
    {0x0900, -1, 1.0, 0.0, "kg/kg·mol", "KG/KGMOL"},  // 78
    {0x0901, -1, 1.0, 0.0, "lb/lb·mol", "LB/LBMOL"},  // 79
    {0x0902, -1, 1.0, 0.0, "g/g·mol", "G/GMOL"},  // 80
    {0x0A00, -1, 1.0, 0.0, "m", "M"},  // 81
    {0x0A01, -1, 1.0, 0.0, "cm", "CM"},  // 82
    {0x0A02, -1, 1.0, 0.0, "mm", "MM"},  // 83
    {0x0A03, -1, 1.0, 0.0, "km", "KM"},  // 84
    {0x0A04, -1, 1.0, 0.0, "inch", "IN"},  // 85
    {0x0A05, -1, 1.0, 0.0, "ft", "FT"},  // 86
    {0x0A06, -1, 1.0, 0.0, "yard", "Y"},  // 87
    {0x0A07, -1, 1.0, 0.0, "mile", "MILE"},  // 88
    {0x0B00, -1, 1.0, 0.0, "Hz", "HZ"},  // 89
    {0x0B01, -1, 1.0, 0.0, "kHz", "KHZ"},  // 90
    {0x0B02, -1, 1.0, 0.0, "MHz", "MHZ"},  // 91
    {0x0C00, -1, 1.0, 0.0, "Ohm", "OHMS"},  // 92
    {0x0C01, -1, 1.0, 0.0, "kOhm", "KILOOHMS"},  // 93
    {0x0C02, -1, 1.0, 0.0, "MOhm", "MEGAOHMS"},  // 94
    {0x0D00, -1, 1.0, 0.0, "A", "A"},  // 95
    {0x0D01, -1, 1.0, 0.0, "mA", "MA"},  // 96
    {0x0E00, -1, 1.0, 0.0, "s", "S"},  // 97
    {0x0E01, -1, 1.0, 0.0, "ms", "MSEC"},  // 98
    {0x0E02, -1, 1.0, 0.0, "mins", "M"},  // 99
    {0x0E03, -1, 1.0, 0.0, "hours", "H"},  // 100
    {0x0E04, -1, 1.0, 0.0, "days", "D"},  // 101
    {0x0E05, -1, 1.0, 0.0, "weeks", "W"},  // 102
    {0x0E06, -1, 1.0, 0.0, "months", "MONTH"},  // 103
    {0x0E07, -1, 1.0, 0.0, "years", "YEAR"},  // 104
    {0x0F00, -1, 1.0, 0.0, "%", "PERC"},  // 105
    {0x0F01, -1, 1.0, 0.0, "", "FRAC"},  // 106
    {0x1000, -1, 1.0, 0.0, "pulses", "PULSE"},  // 107
    {0x1100, -1, 1.0, 0.0, "kg/m·sec", "KG/M*SEC"},  // 108
    {0x1101, -1, 1.0, 0.0, "P", "P"},  // 109
    {0x1102, -1, 1.0, 0.0, "cP", "CP"},  // 110
    {0x1103, -1, 1.0, 0.0, "lbm/ft·s", "LBM/FT*S"},  // 111
    {0x1200, -1, 1.0, 0.0, "kg·mol", "KGMOL"},  // 112
    {0x1201, -1, 1.0, 0.0, "lb·mol", "LBMOL"},  // 113
    {0x1202, -1, 1.0, 0.0, "g·mol", "GMOL"},  // 114
    {0x1300, -1, 1.0, 0.0, "ADen", "ADEN"},  // 115
    {0x1301, -1, 1.0, 0.0, "RDL", "RDL"},  // 116
    {0x1302, -1, 1.0, 0.0, "RDG", "RDG"},  // 117
    {0x1400, -1, 1.0, 0.0, "", "FRAC"},  // 118
    {0x1401, -1, 1.0, 0.0, "%", "PERC"},  // 119
    {0x1500, -1, 1.0, 0.0, "ticks", "TICK"},  // 120
    {0x1501, -1, 1.0, 0.0, "µs", "µS"},  // 121
    {0x1502, -1, 1.0, 0.0, "ms", "MS"},  // 122
    {0x1503, -1, 1.0, 0.0, "s", "S"},  // 123
    {0x1600, -1, 1.0, 0.0, "YYYYMMDD", "REALDATE"},  // 124
    {0x1700, -1, 1.0, 0.0, "HHMMSSCC", "REALTIME"},  // 125
    {0x1800, -1, 1.0, 0.0, "1", "UNITY"},  // 126
    {0x1900, -1, 1.0, 0.0, "W", "W"},  // 127
    {0x1901, -1, 1.0, 0.0, "mW", "MW"},  // 128
    {0x1902, -1, 1.0, 0.0, "kW", "KW"},  // 129
    {0x1A00, -1, 1.0, 0.0, "Ah", "AHOUR"},  // 130
    {0x1A01, -1, 1.0, 0.0, "mAh", "MAHOUR"},  // 131
    {0x1A02, -1, 1.0, 0.0, "C", "C"},  // 132
}};

// Entry k covers unit kind k, whose rows run from first to first + count - 1 in UnitTable. The
// ranges follow each other with no gap, and the last ends at row 133 = kUnitCount. This holds only
// while UnitTable keeps each kind's rows together and in low-byte order. Example: kind 5 is {57,
// 4}, rows 57 to 60, codes 0x0500 to 0x0503. A uint8_t first limits the table to row 255.
const std::array<UnitKindRange, kUnitKindCount> UnitCategoryIndex = {{
    {0, 1}, {1, 14}, {15, 13}, {28, 13}, {41, 16}, {57, 4}, {61, 3}, {64, 12}, {76, 2}, {78, 3}, {81, 8}, {89, 3}, {92, 3}, {95, 2}, {97, 8}, {105, 2}, {107, 1}, {108, 4}, {112, 3}, {115, 3}, {118, 2}, {120, 4}, {124, 1}, {125, 1}, {126, 1}, {127, 3}, {130, 3}
}};

// Finds a row without scanning: the high byte picks the kind's range and the low byte the offset
// into it. Example: 0x0502 gives kind 5, index 2, row 57 + 2 = 59 (°F), while 0x0510 fails the
// count check (16 ≥ 4) and gives 0. Row 0 is the NONE unit with code 0, so 0 means both that unit
// and not found.
std::size_t FindUnitRow(std::uint16_t code) noexcept {
  const std::size_t kind = code >> 8;
  if (kind >= kUnitKindCount) return 0;
  const std::size_t index = code & 0xFFu;
  if (index >= UnitCategoryIndex[kind].count) return 0;
  const std::size_t row = UnitCategoryIndex[kind].first + index;
  // If a row's stored Code disagrees with its position, this returns 0 rather than a wrong unit.
  return UnitTable[row].Code == code ? row : 0;
}

// Scans every row and returns at the first match. Each code occurs once in the table, so the first
// match is the only one, and no kind ranges are needed.
std::string GetUnitName(std::uint16_t code) {
  for (const auto& unit : UnitTable) {
    if (unit.Code != code) continue;
    // The date and time rows are matched by abbreviation, so their stored names YYYYMMDD and
    // HHMMSSCC never reach the caller.
    if (unit.Abbreviation == "REALDATE") return "MMDDYY";
    if (unit.Abbreviation == "REALTIME") return "HHMMSS";
    return std::string(unit.Name);
  }
  // An unknown code gives an empty string, and so does code 0, whose NONE row has an empty name.
  return {};
}

// Categories 19 and 20 are Real Date and Real Time in UnitCategoryNames. For them the whole text
// is replaced, whatever it held.
std::string DateTimeUnitText(std::uint16_t category, std::string_view text) {
  if (category == 19) return "MMDDYY";
  if (category == 20) return "HHMMSS";
  return std::string(text);
}

// Builds each code with the category's unit kind in the high byte and adds the UnitConfig unit
// index unless the register has fixed units. It looks both codes up in UnitTable, joins the names
// with a slash, and appends a rate suffix when the attributes ask for a rate.
std::string GetUnitsText(std::uint16_t attributes, std::uint16_t unitConfig) {
  const RegisterAttributes word(attributes);
  if (word.isText()) return {};
  const auto category = static_cast<std::uint16_t>(word.category());
  if (category >= kUnitCategoryCount) return {};
  const std::uint32_t categoryInfo = UnitCategoryInfo[category];
  std::uint32_t numeratorCode = numeratorKind(categoryInfo) << 8;
  std::uint32_t denominatorCode = denominatorKind(categoryInfo) << 8;
  // With fixed units the index stays 0, so the kind's first unit shows. Example: Temperature
  // (category 8, kind 5) with UnitConfig 0x2001 gives code 0x0501, row 58, °C. With fixed units it
  // gives 0x0500, K.
  const bool fixedUnits = word.hasFixedUnits();
  if (!fixedUnits) {
    // A kind of 0 means the category lacks that part, so the part is skipped below. The 5-bit unit
    // field reaches 31 while no kind has more than 16 units; FindUnitRow rejects an index the kind
    // lacks, which leaves that part out.
    if (numeratorCode != 0) numeratorCode += numeratorUnit(unitConfig);
    if (denominatorCode != 0) denominatorCode += denominatorUnit(unitConfig);
  }
  std::string text;
  if (numeratorCode != 0) {
    if (const std::size_t row = FindUnitRow(static_cast<std::uint16_t>(numeratorCode)); row != 0) {
      text = UnitTable[row].Name;
    }
  }
  bool denominatorFound = false;
  if (denominatorCode != 0) {
    if (const std::size_t row = FindUnitRow(static_cast<std::uint16_t>(denominatorCode)); row != 0) {
      // The slash goes in only after a numerator name. Example: category 22 (kind 6 over kind 1)
      // with both unit indexes 0 gives kg/m³.
      if (!text.empty()) text += '/';
      text += UnitTable[row].Name;
      denominatorFound = true;
    }
  }
  // A rate with a denominator cannot come from the tables; "/" serves there
  // as it does without one.
  if (word.isRate() && !denominatorFound) {
    // Example: a Gas Volume rate register with UnitConfig 0x4C00 has the text m³, which becomes
    // m³/day with RateSuffixes[3].
    text += '/';
    text += RateSuffixes[ratePeriod(unitConfig)];
  }
  // For categories 19 and 20 this discards everything built above, rate suffix included.
  return DateTimeUnitText(category, text);
}

// Takes no attributes, so fixed units and a register's rate flag play no part. Names come through
// GetUnitName, which also supplies MMDDYY and HHMMSS for the date and time kinds.
std::string categoryUnitsText(std::uint32_t category, std::uint16_t unitConfig) {
  if (category >= UnitCategoryInfo.size()) return {};
  const std::uint32_t info = UnitCategoryInfo[category];
  const std::uint32_t numerator = numeratorKind(info);
  const std::uint32_t denominator = denominatorKind(info);
  // Categories 0, 33 and 38 have numerator kind 0, and their denominator kind is 0 as well, so
  // they give empty text.
  if (numerator == 0) return {};
  std::string text = GetUnitName(static_cast<std::uint16_t>(numerator * 256 + numeratorUnit(unitConfig)));
  if (denominator != 0) {
    text += "/";
    text += GetUnitName(static_cast<std::uint16_t>(denominator * 256 + denominatorUnit(unitConfig)));
  }
  return text;
}

std::string categoryRateText(std::uint32_t category, std::uint16_t unitConfig) {
  // The rate permission comes from the category's info bit, not a register's attributes, so such a
  // category reads n/a for any UnitConfig. The phrase index from ratePeriod is always 0 to 3.
  if (category >= UnitCategoryInfo.size() || !categoryAllowsRate(UnitCategoryInfo[category])) return "n/a";
  return std::string(RatePhrases[ratePeriod(unitConfig)]);
}

}  // namespace tolvane
