/*
 * Implements the editing services declared in design_services.h on the open DesignDatabase: target
 * and firmware texts, unit categories of input registers, default units, register renumbering and
 * group overlap flags. For units, applyDefaultUnits calls applyInputCategory, which reads [TavroA
 * INPUT CATEGORY] and, for pulse inputs, [TavroA INPUT CAL_TYPE]. It then calls defaultUnitConfig
 * and setRegisterUnitConfig or setRegisterAttributes, which reach storeUnits, all inside one
 * transaction. renumberRegisters and updateOverlapFlags read everything first, then write only the
 * rows that change. The units text is rebuilt from the low 16 bits of the attributes, so the
 * attributes must be set before it is built.
 */
#include "app/model/design_services.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

#include <SQLiteCpp/SQLiteCpp.h>
#include <boost/algorithm/string/erase.hpp>

#include "app/model/catalogue_table.h"
#include "app/model/constants.h"
#include "app/model/register_fields.h"
#include "app/model/settings_file.h"
#include "app/model/units.h"

namespace tolvane {

// --- target and firmware texts ---

std::string modelDisplayName(std::string_view target) {
  std::string display(target);
  // The dash goes two characters from the end, and a text needs at least four characters to get
  // one; "ABC" comes back unchanged.
  if (display.size() >= 4) display.insert(display.size() - 2, "-");
  return display;
}

std::string modelCodeFromDisplayName(std::string_view displayName) {
  std::string code(displayName);
  boost::algorithm::erase_all(code, "-");
  return code;
}

// Example: " -1.2" becomes "-12" once the dots go, then -12; "3.014" gives 3014.
std::int32_t firmwareNumber(std::string_view firmware) noexcept {
  std::string digits(firmware);
  std::erase(digits, '.');
  std::size_t i = 0;
  while (i < digits.size() && (digits[i] == ' ' || digits[i] == '\t')) ++i;
  bool negative = false;
  if (i < digits.size() && (digits[i] == '+' || digits[i] == '-')) negative = digits[i++] == '-';
  // The value builds up unsigned so that overflow wraps instead of being signed overflow; the
  // negation below also works on the unsigned value.
  std::uint32_t value = 0;
  for (; i < digits.size() && digits[i] >= '0' && digits[i] <= '9'; ++i) {
    value = value * 10u + static_cast<std::uint32_t>(digits[i] - '0');  // wraps to the low 32 bits
  }
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);
}

double firmwareToFloat(std::string_view firmware) {
  std::string_view text = trimBlanksAndControls(firmware);
  const std::string_view original = text;
  // std::from_chars accepts no leading '+', so it is skipped here; original keeps it for the error
  // text. from_chars also ignores the locale.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check rejects trailing text such as "3.5a". isfinite rejects "inf" and "nan", which
  // from_chars accepts, and an out-of-range value arrives as an error code.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    throw std::invalid_argument("'" + std::string(original) + "' is not a valid floating point value");
  }
  return value;
}

bool isOlderFirmware(std::string_view deviceModelName, std::int32_t firmwareNumber) noexcept {
  // Example: "3.100" gives 3100, which is older on every target except DefaultTargetText, where
  // 3100 is at least 3014.
  return firmwareNumber < (deviceModelName == DefaultTargetText ? 3014 : 3528);
}

// --- inputs and units ---

namespace {

// Bit 7 of Attributes marks a register whose unit follows its input's category.
constexpr std::uint32_t kInputFlag = 0x80u;
constexpr std::int32_t kFrequencyCategory = 12;
constexpr std::int32_t kGasVolumeCategory = 1;
constexpr std::int32_t kLiquidVolumeCategory = 2;
constexpr std::int32_t kMassCategory = 9;
constexpr std::int32_t kPulsesPerLiquidVolume = 29;
constexpr std::int32_t kPulsesPerMass = 30;
constexpr std::int32_t kPulsesPerGasVolume = 37;
// These are values of [TavroA INPUT CAL_TYPE]; 0 is a plain K-factor.
constexpr std::int32_t kCalibrationMeterFactor = 1;
constexpr std::int32_t kCalibrationPolynomial = 2;

bool contains(std::string_view text, std::string_view part) noexcept {
  return text.find(part) != std::string_view::npos;
}

// Inputs 9-11 are InputTypes rows 8-10, the rows marked IsPulse.
bool isPulseInput(std::int32_t input) noexcept { return input >= 9 && input <= 11; }

// Category of a pulse input's register, by what its tag says it holds.
std::int32_t pulseRegisterCategory(std::string_view tag, std::int32_t inputCategory, std::int32_t calibration,
                                   bool olderFirmware) {
  // Order matters here. Cutoff and unitless tags are checked first, then input factors; only the
  // four factor tags further down become K-factors, and any other tag keeps the input's own
  // category.
  if (contains(tag, "Config_LowInputCutoff") || contains(tag, "_UnitlessInput")) return kFrequencyCategory;
  if (contains(tag, "_InputFactor")) return calibration == kCalibrationPolynomial ? 0 : kFrequencyCategory;
  bool nominal = false;
  if (contains(tag, "_NominalFactor")) {
    nominal = true;
  } else if (!contains(tag, "_OutputFactor") && !contains(tag, "_AsFound") && !contains(tag, "_Uncorrected")) {
    return inputCategory;
  }
  // A K-factor: pulses per unit of the input's quantity.
  std::int32_t category = 0;
  if (inputCategory == kLiquidVolumeCategory) category = kPulsesPerLiquidVolume;
  else if (inputCategory == kMassCategory) category = kPulsesPerMass;
  else if (inputCategory == kGasVolumeCategory) category = olderFirmware ? kPulsesPerLiquidVolume : kPulsesPerGasVolume;
  // Example: a liquid-volume input (2) with an "_OutputFactor" tag gets 29 under a plain K-factor
  // and 0 under Meter Factor. A "_NominalFactor" tag keeps 29 under Meter Factor, and Polynomial
  // gives 0 for both. Input categories other than 1, 2 and 9 give 0.
  if ((calibration == kCalibrationMeterFactor && !nominal) || calibration == kCalibrationPolynomial) category = 0;
  return category;
}

}  // namespace

std::uint32_t applyInputCategory(std::string_view tag, std::string_view className, std::int32_t input,
                                 std::uint32_t attributes, const SettingsFile& settings, bool olderFirmware) {
  // The class is trimmed before it is compared, and a register with no class (an empty text) never
  // matches.
  if (trimBlanksAndControls(className) != "Input Block" || (attributes & kInputFlag) == 0) return attributes;
  // InputTypes has 14 rows and input n reads row n - 1, so 0, negative inputs and inputs of 15 or
  // more are left unchanged.
  if (input < 1 || input > static_cast<std::int32_t>(InputTypes.size())) return attributes;
  const std::string key = std::to_string(input);
  std::int32_t category =
      settings.readInteger(kInputCategorySection, key, InputTypes[static_cast<std::size_t>(input - 1)].DefaultCategory);
  if (isPulseInput(input)) {
    const std::int32_t calibration = settings.readInteger(kInputCalibrationSection, key, 0);
    category = pulseRegisterCategory(tag, category, calibration, olderFirmware);
  }
  // Only bits 0-5 change. Example: attributes 0x0080 on input 9, whose default category is 2, with
  // a plain tag give 0x0082.
  return (attributes & ~0x3Fu) | (static_cast<std::uint32_t>(category) & 0x3Fu);
}

RegisterClasses buildRegisterClasses(const CatalogueTable& catalogue) {
  RegisterClasses classes;
  for (const CatalogueRow& row : catalogue.rows()) classes[row.registerId] = std::string(row.className);
  return classes;
}

namespace {

// Writes the unit columns of a row and nothing else.
void storeUnits(DesignDatabase& database, const RegisterRow& row) {
  // A new statement is prepared on each call. It writes only the unit columns, so the row's other
  // columns stay as they are.
  SQLite::Statement update(database.connection(),
                           "UPDATE Modbus SET Attributes = ?, UnitStr = ?, UnitConfig = ? WHERE rowid = ?");
  update.bind(1, toStoredInt32(row.attributes));
  update.bind(2, row.unitStr);
  update.bind(3, row.unitConfig);
  update.bind(4, static_cast<std::int64_t>(row.rowId));
  update.exec();
}

}  // namespace

std::uint16_t defaultUnitConfig(std::uint32_t category, const SettingsFile& settings) {
  // A category past the end of DefaultUnitConfig falls back to 0. The setting is cut to its low 16
  // bits, so 65537 becomes 1.
  const std::int32_t fallback = category < DefaultUnitConfig.size() ? DefaultUnitConfig[category] : 0;
  return static_cast<std::uint16_t>(settings.readInteger(kUnitsSection, std::to_string(category), fallback) & 0xFFFF);
}

void setRegisterUnitConfig(DesignDatabase& database, RegisterRow& row, std::uint16_t unitConfig) {
  // The text comes from the row's current attributes, which is why setRegisterAttributes stores
  // the attributes before calling here.
  row.unitStr = GetUnitsText(static_cast<std::uint16_t>(row.attributes), unitConfig);
  row.unitConfig = unitConfig;
  storeUnits(database, row);
}

void setRegisterAttributes(DesignDatabase& database, RegisterRow& row, std::uint16_t unitConfig,
                           std::uint16_t attributes) {
  row.attributes = attributes;
  setRegisterUnitConfig(database, row, unitConfig);
}

void applyDefaultUnits(DesignDatabase& database, std::int64_t blockId, const RegisterClasses& classes,
                       const SettingsFile& settings, bool olderFirmware) {
  database.inTransaction([&] {
    for (RegisterRow& row : database.registers(blockId)) {
      const auto found = classes.find(row.registerId);
      // A register missing from classes gets an empty class, so applyInputCategory leaves its
      // attributes alone, but its default units are still applied.
      const std::string_view className = found != classes.end() ? std::string_view(found->second) : std::string_view();
      // The input number is bits 12-19 of RegisterID; for example, 0x9123 gives 9.
      const auto input = static_cast<std::int32_t>((row.registerId >> 12) & 0xFFu);
      const std::uint32_t attributes =
          applyInputCategory(row.tagIdStr, className, input, row.attributes, settings, olderFirmware);
      const std::uint32_t category = attributes & 0x3Fu;
      // Texts hold their length in the category bits; they have no units.
      if (category >= DefaultUnitConfig.size()) continue;
      const std::uint16_t unitConfig = defaultUnitConfig(category, settings);
      const std::string unitStr = GetUnitsText(static_cast<std::uint16_t>(attributes), unitConfig);
      // A row whose attributes, units and text already match is not written.
      if (attributes == row.attributes && unitConfig == row.unitConfig && unitStr == row.unitStr) continue;
      // When only the units differ, the attributes are kept and only the units are set.
      if (attributes == row.attributes) {
        setRegisterUnitConfig(database, row, unitConfig);
      } else {
        setRegisterAttributes(database, row, unitConfig, static_cast<std::uint16_t>(attributes));
      }
    }
  });
}

void renumberRegisters(DesignDatabase& database, std::int64_t blockId) {
  std::vector<RegisterRow> rows = database.registers(blockId);
  // The mutable counter checks that the ModbusIDs run 0, 1, 2, ... in the order registers()
  // returns the rows; if they do, no transaction opens.
  const bool numbered = std::ranges::all_of(rows, [i = 0](const RegisterRow& r) mutable { return r.modbusId == i++; });
  if (numbered) return;
  database.inTransaction([&] {
    SQLite::Statement update(database.connection(), "UPDATE Modbus SET ModbusID = ? WHERE rowid = ?");
    std::int32_t next = 0;
    for (RegisterRow& row : rows) {
      // Example: IDs 0, 1, 3, 4 rewrite only the last two rows, to 2 and 3.
      if (row.modbusId != next) {
        row.modbusId = next;
        update.bind(1, next);
        update.bind(2, static_cast<std::int64_t>(row.rowId));
        update.exec();
        // The reset lets the same prepared statement run again with new bindings.
        update.reset();
      }
      ++next;
    }
  });
}

std::optional<std::int64_t> groupEndAddress(std::int64_t startingAddress, std::int32_t dataType,
                                            std::size_t registerCount) noexcept {
  if (registerCount == 0) return std::nullopt;
  // Example: start 100 with three registers ends at 105 in a 16-bit group (DataType 0) and at 102
  // in any other.
  return startingAddress + (dataType == 0 ? 2 : 1) * static_cast<std::int64_t>(registerCount) - 1;
}

void updateOverlapFlags(DesignDatabase& database) {
  std::unordered_map<std::int64_t, std::size_t> counts;
  {
    SQLite::Statement query(database.connection(), "SELECT BlockID, COUNT(*) FROM Modbus GROUP BY BlockID");
    while (query.executeStep()) {
      // Rows with a NULL BlockID belong to no group and are not counted.
      if (query.getColumn(0).isNull()) continue;
      counts[query.getColumn(0).getInt64()] = static_cast<std::size_t>(query.getColumn(1).getInt64());
    }
  }
  std::vector<std::pair<std::int64_t, bool>> changes;
  std::optional<std::int64_t> highestEnd;
  for (const GroupRow& group : database.groups()) {
    // Groups are taken in the order groups() returns them, and the first group never overlaps.
    // Example: A at 0, 16-bit, with 10 registers ends at 19. B at 15 overlaps; if B ends at 16, a
    // group C at 20 still does not overlap, since highestEnd stays 19.
    const bool overlapping = highestEnd.has_value() && group.startingAddress <= *highestEnd;
    if (group.isOverlapping != overlapping) changes.emplace_back(group.blockId, overlapping);
    const auto count = counts.find(group.blockId);
    const auto end =
        groupEndAddress(group.startingAddress, group.dataType, count != counts.end() ? count->second : 0);
    // A group with no registers has no end and leaves highestEnd unchanged.
    if (end && (!highestEnd || *end > *highestEnd)) highestEnd = end;
  }
  // The changes are gathered before any write, so no transaction opens when every flag is already
  // right.
  if (changes.empty()) return;
  database.inTransaction([&] {
    for (const auto& [blockId, overlapping] : changes) database.setGroupOverlapping(blockId, overlapping);
  });
}

// --- manual support ---

void checkHistoryTag(std::string_view tag, bool& archive, bool& archiveTr) noexcept {
  // The flags are only ever set, so a caller can run this over many tags and keep the result for
  // all of them.
  if (isArchiveRequestTag(tag)) archive = true;
  if (contains(tag, "PMIh_TR")) archiveTr = true;
}

bool hasHistoryRegisters(DesignDatabase& database) {
  for (const GroupRow& group : database.groups()) {
    for (const RegisterRow& row : database.registers(group.blockId)) {
      // The search stops at the first archive pseudo register it finds.
      if (isArchivePseudoRegister(row.registerId, row.tagIdStr)) return true;
    }
  }
  return false;
}

std::string categoryUnitsText(std::uint32_t category, std::uint16_t unitConfig) {
  if (category >= UnitCategoryInfo.size()) return {};
  const std::uint32_t info = UnitCategoryInfo[category];
  const std::uint32_t numerator = numeratorKind(info);
  const std::uint32_t denominator = denominatorKind(info);
  // The result is empty for a category past the end of UnitCategoryInfo or one whose numerator
  // kind is 0.
  if (numerator == 0) return {};
  // A unit code is the unit kind times 256 plus the unit index taken from unitConfig; kind 3 with
  // unit 2 gives 770.
  std::string text = GetUnitName(static_cast<std::uint16_t>(numerator * 256 + numeratorUnit(unitConfig)));
  if (denominator != 0) {
    text += "/";
    text += GetUnitName(static_cast<std::uint16_t>(denominator * 256 + denominatorUnit(unitConfig)));
  }
  return text;
}

std::string categoryRateText(std::uint32_t category, std::uint16_t unitConfig) {
  if (category >= UnitCategoryInfo.size() || !categoryAllowsRate(UnitCategoryInfo[category])) return "n/a";
  // RatePhrases holds four phrases, indexed by the rate period read from unitConfig.
  return std::string(RatePhrases[ratePeriod(unitConfig)]);
}

}  // namespace tolvane
