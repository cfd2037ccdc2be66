/*
 * Chooses the unit category and unit configuration of register rows. applyInputCategory replaces
 * the category of an input's register with the one the settings give that input. For pulse inputs,
 * pulseRegisterCategory adjusts it by the register's tag and the input's calibration.
 * applyDefaultUnits derives the row's input from its RegisterID and takes the default unit
 * configuration for the resulting category. It writes attributes, units and their text back only
 * when one of them changed; the database overload does this for every row of a group in one
 * transaction.
 */
#include "app/model/design/register_units.h"

#include "app/model/registers/constants.h"
#include "app/model/registers/register_attributes.h"
#include "app/model/registers/units.h"
#include "app/model/settings/general_options.h"
#include "app/model/settings/settings_file.h"
#include "app/model/settings/settings_keys.h"
#include "app/model/support/text_encoding.h"

namespace tolvane {

namespace {

// Unit category codes as stored in the category bits of the Attributes word, and the calibration
// methods read from the input calibration settings.
constexpr std::int32_t kFrequencyCategory = 12;
constexpr std::int32_t kGasVolumeCategory = 1;
constexpr std::int32_t kLiquidVolumeCategory = 2;
constexpr std::int32_t kMassCategory = 9;
constexpr std::int32_t kPulsesPerLiquidVolume = 29;
constexpr std::int32_t kPulsesPerMass = 30;
constexpr std::int32_t kPulsesPerGasVolume = 37;
constexpr std::int32_t kCalibrationMeterFactor = 1;
constexpr std::int32_t kCalibrationPolynomial = 2;

bool contains(std::string_view text, std::string_view part) noexcept {
  return text.find(part) != std::string_view::npos;
}

bool isPulseInput(std::int32_t input) noexcept { return input >= 9 && input <= 11; }

// Category of a pulse input's register, by what its tag says it holds.
std::int32_t pulseRegisterCategory(std::string_view tag, std::int32_t inputCategory, std::int32_t calibration,
                                   bool olderFirmware) {
  // The tag tests run in this order, so a tag holding both "_InputFactor" and "_NominalFactor"
  // takes the InputFactor result.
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
  // Meter-factor calibration keeps the K-factor category only for the nominal factor, and
  // polynomial calibration keeps none. On newer firmware, a gas input's "_NominalFactor" gives 37
  // under meter factor, while its "_OutputFactor" gives 0.
  if ((calibration == kCalibrationMeterFactor && !nominal) || calibration == kCalibrationPolynomial) category = 0;
  return category;
}

}  // namespace

std::uint32_t applyInputCategory(std::string_view tag, std::string_view className, std::int32_t input,
                                 std::uint32_t attributes, const SettingsFile& settings, bool olderFirmware) {
  // The bit that lets a register's units follow its source marks an input's register.
  const RegisterAttributes word(attributes);
  // The class text is trimmed before comparing, so " Input Block " still matches. Any other class,
  // or a clear follow bit, returns the attributes unchanged.
  if (trimBlanksAndControls(className) != "Input Block" || !word.unitFollowsSource()) return attributes;
  if (input < 1 || input > static_cast<std::int32_t>(InputTypes.size())) return attributes;
  const std::string key = std::to_string(input);
  std::int32_t category =
      settings.readInteger(kInputCategorySection, key, InputTypes[static_cast<std::size_t>(input - 1)].DefaultCategory);
  if (isPulseInput(input)) {
    const std::int32_t calibration = settings.readInteger(kInputCalibrationSection, key, kInputCalibrationDefault);
    category = pulseRegisterCategory(tag, category, calibration, olderFirmware);
  }
  return word.withCategory(static_cast<std::uint32_t>(category)).bits();
}

void setRegisterUnitConfig(RegisterRow& row, std::uint16_t unitConfig) {
  // The text is derived from row.attributes as it stands, so the attributes must be set before
  // this call.
  row.unitStr = GetUnitsText(RegisterAttributes(row.attributes).word(), unitConfig);
  row.unitConfig = unitConfig;
}

void setRegisterAttributes(RegisterRow& row, std::uint16_t unitConfig, std::uint16_t attributes) {
  row.attributes = attributes;
  setRegisterUnitConfig(row, unitConfig);
}

bool applyDefaultUnits(RegisterRow& row, const RegisterClasses& classes, const SettingsFile& settings,
                       bool olderFirmware) {
  const auto found = classes.find(row.registerId);
  const std::string_view className = found != classes.end() ? std::string_view(found->second) : std::string_view();
  // The input number is bits 12..19 of RegisterID: 0x3005 gives input 3. A register missing from
  // classes gets an empty class and so keeps its category.
  const auto input = static_cast<std::int32_t>((row.registerId >> 12) & 0xFFu);
  const std::uint32_t attributes =
      applyInputCategory(row.tagIdStr, className, input, row.attributes, settings, olderFirmware);
  const std::uint32_t category = RegisterAttributes(attributes).category();
  // Texts hold their length in the category bits; they have no units.
  if (category >= DefaultUnitConfig.size()) return false;
  const std::uint16_t unitConfig = defaultUnitConfig(category, settings);
  const std::string unitStr = GetUnitsText(RegisterAttributes(attributes).word(), unitConfig);
  // Reports no change when all three already match, so callers write only rows that differ.
  if (attributes == row.attributes && unitConfig == row.unitConfig && unitStr == row.unitStr) return false;
  if (attributes == row.attributes) {
    setRegisterUnitConfig(row, unitConfig);
  } else {
    setRegisterAttributes(row, unitConfig, static_cast<std::uint16_t>(attributes));
  }
  return true;
}

void applyDefaultUnits(DesignDatabase& database, std::int64_t blockId, const RegisterClasses& classes,
                       const SettingsFile& settings, bool olderFirmware) {
  database.inTransaction([&] {
    for (RegisterRow& row : database.registers(blockId)) {
      if (applyDefaultUnits(row, classes, settings, olderFirmware)) database.updateRegisterUnits(row);
    }
  });
}

}  // namespace tolvane
