/*
 * Keeps the General Options dialog's state in memory and converts it to and from the settings
 * file. load() reads each key, using a built-in default when the key is missing. The setters
 * change only the in-memory copy and call markChanged(). settingsValues() turns every field back
 * into section, key and text triples, and save() passes them to writeStrings in one call. Each
 * category's UnitConfig word is unpacked into a UnitDefaultsRow on read and packed again on write,
 * so the flag and high-field bits, which the dialog never edits, survive the round trip. The
 * editor lists come from lookup tables, and the index getters find the stored value in those
 * lists.
 */
#include "app/model/settings/general_options.h"

#include <algorithm>
#include <span>
#include <stdexcept>

#include "app/model/registers/units.h"
#include "app/model/settings/paths.h"
#include "app/model/settings/settings_keys.h"

namespace tolvane {

namespace {

// Runs of InputCategoryChoices: the categories an analog input may measure,
// and those of a pulse input.
std::span<const std::int32_t> analogCategories() { return std::span(InputCategoryChoices).subspan(0, 12); }
// The three entries after the twelve analog ones, so InputCategoryChoices needs at least fifteen
// entries for both spans to be valid.
std::span<const std::int32_t> pulseCategories() { return std::span(InputCategoryChoices).subspan(12, 3); }

// Input numbers start at 1. An input of 0 wraps to the largest size_t, so at() throws for it just
// as it does for a number past the end.
const TavroK_InputTypes& inputType(int input) { return InputTypes.at(static_cast<std::size_t>(input - 1)); }

bool isKnownCategory(std::int32_t category) noexcept {
  // Accepts 0 up to kUnitCategoryCount - 1, the indices UnitCategoryNames is read with below.
  return category >= 0 && static_cast<std::size_t>(category) < kUnitCategoryCount;
}

std::string plainCategoryText(std::int32_t category) {
  // A category outside the table shows kUnknownCategoryText instead of being used as an index.
  if (!isKnownCategory(category)) return std::string(kUnknownCategoryText);
  return std::string(UnitCategoryNames[static_cast<std::size_t>(category)]);
}

int indexOf(const std::vector<std::string>& items, const std::string& text) {
  const auto found = std::find(items.begin(), items.end(), text);
  // The first exact match wins, and -1 means the text is not offered. The index getters use this
  // to pick an editor item by its shown text.
  return found == items.end() ? -1 : static_cast<int>(found - items.begin());
}

// at() throws for a category past the end of UnitCategoryInfo, so callers with an unchecked
// category get an exception rather than a stray read.
std::uint32_t categoryInfo(std::size_t category) { return UnitCategoryInfo.at(category); }

// Unit names of a unit kind, index 0 upwards; UnitConfig holds 5 bits of index.
std::vector<std::string> unitNamesOfKind(std::uint32_t kind) {
  std::vector<std::string> names;
  // A unit code has the kind in its high byte and the index in its low byte, so kind 2 with index
  // 3 is 0x0203. The list ends at the first empty name, so any gap also ends it.
  for (std::uint32_t index = 0; index < 32; ++index) {
    std::string name = GetUnitName(static_cast<std::uint16_t>(kind << 8 | index));
    if (name.empty()) break;
    names.push_back(std::move(name));
  }
  return names;
}

std::string decimal(std::int32_t value) { return std::to_string(value); }

}  // namespace

std::uint16_t defaultUnitConfig(std::uint32_t category, const SettingsFile& settings) {
  // Categories without an entry in DefaultUnitConfig fall back to 0.
  const std::int32_t fallback = category < DefaultUnitConfig.size() ? DefaultUnitConfig[category] : 0;
  // Only the low 16 bits are kept, so a stored 70000 (0x11170) reads as 0x1170, which is 4464.
  return static_cast<std::uint16_t>(settings.readInteger(kUnitsSection, std::to_string(category), fallback) & 0xFFFF);
}

UnitDefaultsRow unitDefaultsFromConfig(std::int32_t category, std::int32_t unitConfig) noexcept {
  // Worked example: 1125 is 0x465. That gives numerator 5 (bits 0-4), denominator 3 (bits 5-9),
  // rate 1 (bits 10-11), and 0 for both flag and highField.
  const auto bits = static_cast<std::uint32_t>(unitConfig);
  return UnitDefaultsRow{category,
                         static_cast<std::int32_t>(bits & 0x1Fu),
                         static_cast<std::int32_t>((bits >> 5) & 0x1Fu),
                         static_cast<std::int32_t>((bits >> 10) & 0x3u),
                         static_cast<std::int32_t>((bits >> 13) & 0x7u),
                         static_cast<std::int32_t>((bits >> 12) & 0x1u)};
}

std::int32_t unitConfigFromDefaults(const UnitDefaultsRow& row) noexcept {
  // Packs the fields back: 5 + 3*32 + 1*1024 gives 1125 again. A field wider than its mask loses
  // its extra bits, so a numerator of 33 packs as 1.
  return (row.numerator & 0x1F) + (row.denominator & 0x1F) * 32 + (row.rate & 3) * 1024 + (row.flag & 1) * 4096 +
         (row.highField & 7) * 8192;
}

std::string InputCategoryText(std::int32_t category) {
  std::string text = plainCategoryText(category);
  // " Rate" is added after the name, whether the name came from the table or is the unknown text.
  if (category == 3 || category == 4 || category == 9) text += " Rate";
  return text;
}

std::string_view CalibrationTypeText(std::int32_t type) noexcept {
  if (type < 0) type = 0;
  // A stored 5 reads as index 1. CalibrationTypeNames therefore needs three entries.
  if (type > 2) type = 1;
  return CalibrationTypeNames[static_cast<std::size_t>(type)];
}

std::string chosenFolderText(const std::filesystem::path& folder) {
  std::string text = folder.string();
  // Empty text stays empty, so clearing a folder does not turn it into "/".
  if (!text.empty() && text.back() != '/') text.push_back('/');
  return text;
}

// Built only from built-in tables, so no settings are needed. DefaultUnitConfig and InputTypes are
// indexed with [] and must cover every category and every input. Calibration types stay 0 from
// value-initialisation.
GeneralOptions::GeneralOptions() {
  for (std::size_t category = 0; category < kUnitCategoryCount; ++category) {
    units_[category] = unitDefaultsFromConfig(static_cast<std::int32_t>(category), DefaultUnitConfig[category]);
  }
  for (std::size_t i = 0; i < kInputCount; ++i) {
    inputNames_[i] = InputTypes[i].LongName;
    inputCategories_[i] = InputTypes[i].DefaultCategory;
  }
  dataFolder_ = defaultConfigurationsFolder();
  mapFolder_ = defaultMapsFolder();
}

void GeneralOptions::load(const SettingsFile& settings) {
  for (std::size_t category = 0; category < kUnitCategoryCount; ++category) {
    units_[category] = unitDefaultsFromConfig(static_cast<std::int32_t>(category),
                                              defaultUnitConfig(static_cast<std::uint32_t>(category), settings));
  }
  for (std::size_t i = 0; i < kInputCount; ++i) {
    // Input keys are "1" upwards, one more than the array slot.
    const std::string key = std::to_string(i + 1);
    inputCategories_[i] = settings.readInteger(kInputCategorySection, key, InputTypes[i].DefaultCategory);
    inputCalTypes_[i] = settings.readInteger(kInputCalibrationSection, key, kInputCalibrationDefault);
    inputNames_[i] = settings.readString(kInputNameSection, key, InputTypes[i].LongName);
  }
  dataFolder_ = settings.readString(kCommonSection, kConfigurationsDirectoryKey, defaultConfigurationsFolder());
  mapFolder_ = settings.readString(kCommonSection, kMapsDirectoryKey, defaultMapsFolder());
  // These two options are not read from the file. Every load resets them to false and
  // NewRegistersOnly.
  includeCustomNames_ = false;
  includeManual_ = settings.readBool(kGenerateSection, kIncludeManualKey, kIncludeManualDefault);
  unitChanges_ = UnitChanges::NewRegistersOnly;
  // Assigned last, so an object reloaded after earlier edits starts unchanged again with OK
  // disabled.
  changed_ = false;
}

std::vector<SettingsValue> GeneralOptions::settingsValues() const {
  std::vector<SettingsValue> values;
  // One value per category, three per input and four trailing values, matching the pushes below.
  values.reserve(kUnitCategoryCount + 3 * kInputCount + 4);
  for (std::size_t category = 0; category < kUnitCategoryCount; ++category) {
    // Each row is packed again, so keys are the category numbers "0" upwards, the same keys
    // defaultUnitConfig reads.
    values.push_back({std::string(kUnitsSection), std::to_string(category),
                      decimal(unitConfigFromDefaults(units_[category]))});
  }
  for (std::size_t i = 0; i < kInputCount; ++i) {
    const std::string key = std::to_string(i + 1);
    values.push_back({std::string(kInputCategorySection), key, decimal(inputCategories_[i])});
    values.push_back({std::string(kInputNameSection), key, inputNames_[i]});
    values.push_back({std::string(kInputCalibrationSection), key, decimal(inputCalTypes_[i])});
  }
  values.push_back({std::string(kCommonSection), std::string(kMapsDirectoryKey), mapFolder_});
  values.push_back({std::string(kCommonSection), std::string(kConfigurationsDirectoryKey), dataFolder_});
  // Boolean options are written as "1" or "0".
  values.push_back(
      {std::string(kGenerateSection), std::string(kIncludeCustomNamesKey), includeCustomNames_ ? "1" : "0"});
  values.push_back({std::string(kGenerateSection), std::string(kIncludeManualKey), includeManual_ ? "1" : "0"});
  return values;
}

// Every key is written, not only the edited ones, in the order of settingsValues().
void GeneralOptions::save(SettingsFile& settings) const { settings.writeStrings(settingsValues()); }

// --- default units ---

std::string_view GeneralOptions::categoryName(std::size_t category) { return UnitCategoryNames.at(category); }

std::string GeneralOptions::unitsText(std::size_t category) const {
  // The row is packed into a UnitConfig word again because categoryUnitsText works on the word.
  // The packed value fits 16 bits, so the cast keeps all of it.
  return categoryUnitsText(static_cast<std::uint32_t>(category),
                           static_cast<std::uint16_t>(unitConfigFromDefaults(units_.at(category))));
}

std::string GeneralOptions::rateText(std::size_t category) const {
  return categoryRateText(static_cast<std::uint32_t>(category),
                          static_cast<std::uint16_t>(unitConfigFromDefaults(units_.at(category))));
}

bool GeneralOptions::allowsRate(std::size_t category) { return categoryAllowsRate(categoryInfo(category)); }

std::vector<std::string> GeneralOptions::numeratorItems(std::size_t category) {
  const std::uint32_t kind = numeratorKind(categoryInfo(category));
  std::vector<std::string> names;
  // A kind outside the UnitCategoryIndex table offers no items.
  if (kind >= kUnitKindCount) return names;
  // The count comes from UnitCategoryIndex. denominatorItems instead stops at the first empty
  // name.
  for (std::uint32_t index = 0; index < UnitCategoryIndex[kind].count; ++index) {
    names.push_back(GetUnitName(static_cast<std::uint16_t>(kind << 8 | index)));
  }
  return names;
}

std::vector<std::string> GeneralOptions::denominatorItems(std::size_t category) {
  const std::uint32_t kind = denominatorKind(categoryInfo(category));
  // Kind 0 means the category has no denominator, and the empty list lets the numerator editor
  // take the whole cell.
  if (kind < 1) return {};
  return unitNamesOfKind(kind);
}

std::vector<std::string> GeneralOptions::rateItems(std::size_t category) {
  // A single "n/a" item gives the rate editor something to show and select. rateIndex returns 0 to
  // select it.
  if (!allowsRate(category)) return {std::string(kNoRateText)};
  return {RatePhrases.begin(), RatePhrases.end()};
}

int GeneralOptions::numeratorIndex(std::size_t category) const {
  const int index = units_.at(category).numerator;
  // Builds the full item list only to check the stored index against its size. An index the list
  // does not reach selects nothing.
  return index < static_cast<int>(numeratorItems(category).size()) ? index : -1;
}

int GeneralOptions::denominatorIndex(std::size_t category) const {
  const int index = units_.at(category).denominator;
  return index < static_cast<int>(denominatorItems(category).size()) ? index : -1;
}

int GeneralOptions::rateIndex(std::size_t category) const {
  return allowsRate(category) ? units_.at(category).rate : 0;
}

void GeneralOptions::setUnits(std::size_t category, int numerator, int denominator) {
  UnitDefaultsRow& row = units_.at(category);
  // Marks the options changed even when both arguments are negative and nothing is stored.
  markChanged();
  if (numerator >= 0) row.numerator = numerator;
  // The denominator is stored only when the category has a denominator list. A nonnegative value
  // is stored as given, and packing keeps its low five bits.
  if (denominator >= 0 && !denominatorItems(category).empty()) row.denominator = denominator;
}

bool GeneralOptions::setRate(std::size_t category, int rate) {
  UnitDefaultsRow& row = units_.at(category);
  // Rejected cases return false before markChanged(), so picking the current rate again leaves OK
  // as it was.
  if (!allowsRate(category) || rate < 0 || rate >= static_cast<int>(RatePhrases.size()) || rate == row.rate) {
    return false;
  }
  markChanged();
  row.rate = rate;
  return true;
}

void GeneralOptions::fillDefaultUnits(UnitSystem system) {
  for (std::size_t category = 0; category < kUnitCategoryCount; ++category) {
    // Each row starts from the SI word, so rate, flag and highField are always the SI values.
    UnitDefaultsRow row = unitDefaultsFromConfig(static_cast<std::int32_t>(category), DefaultUnitConfig[category]);
    if (system == UnitSystem::UsCustomary) {
      // For US units, only numerator and denominator are replaced, with indices taken from
      // UnitCategoryInfo.
      row.numerator = static_cast<std::int32_t>(usNumeratorIndex(UnitCategoryInfo[category]));
      row.denominator = static_cast<std::int32_t>(usDenominatorIndex(UnitCategoryInfo[category]));
    }
    units_[category] = row;
  }
  // Marked once after the loop, even if every row ends up as it was.
  markChanged();
}

// --- inputs ---

std::size_t GeneralOptions::slot(int input) {
  // Every per-input accessor goes through this check, so an input outside 1..kInputCount throws
  // std::out_of_range instead of indexing.
  if (input < 1 || input > static_cast<int>(kInputCount)) throw std::out_of_range("input number out of range");
  return static_cast<std::size_t>(input - 1);
}

std::string_view GeneralOptions::inputShortName(int input) { return InputTypes.at(slot(input)).ShortName; }

void GeneralOptions::setInputName(int input, std::string name) {
  inputNames_.at(slot(input)) = std::move(name);
  markChanged();
}

std::string GeneralOptions::inputCategoryText(int input) const {
  const std::int32_t category = inputCategories_.at(slot(input));
  // Only analog inputs get the " Rate" suffix, which matches the lists categoryItems builds.
  return inputType(input).IsAnalog ? InputCategoryText(category) : plainCategoryText(category);
}

std::string GeneralOptions::inputCalibrationText(int input) const {
  if (!inputType(input).IsPulse) return {};
  // The stored type is clamped by CalibrationTypeText, so a stored 2 shows "Polynomial" even
  // though it is not offered.
  return std::string(CalibrationTypeText(inputCalTypes_.at(slot(input))));
}

bool GeneralOptions::categoryEditable(int input) { return InputTypes.at(slot(input)).Configurable != 0; }

std::vector<std::string> GeneralOptions::categoryItems(int input) const {
  // A fixed input offers exactly its current text, so categoryIndex finds item 0 for it.
  if (!categoryEditable(input)) return {inputCategoryText(input)};
  std::vector<std::string> items;
  if (inputType(input).IsAnalog) {
    for (const std::int32_t category : analogCategories()) items.push_back(InputCategoryText(category));
  } else {
    for (const std::int32_t category : pulseCategories()) items.push_back(plainCategoryText(category));
  }
  return items;
}

// The match is by shown text. A stored category that the offered list lacks gives -1.
int GeneralOptions::categoryIndex(int input) const { return indexOf(categoryItems(input), inputCategoryText(input)); }

void GeneralOptions::setCategoryIndex(int input, int index) {
  if (!categoryEditable(input)) return;
  // The same span categoryItems listed, so item i maps to list[i].
  const auto list = inputType(input).IsAnalog ? analogCategories() : pulseCategories();
  // An out-of-range index is ignored without marking a change.
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return;
  markChanged();
  inputCategories_[slot(input)] = list[static_cast<std::size_t>(index)];
}

bool GeneralOptions::calibrationEditable(int input) { return InputTypes.at(slot(input)).IsPulse != 0; }

std::vector<std::string> GeneralOptions::calibrationItems(int input) {
  if (!calibrationEditable(input)) return {};
  // Only the first two types are offered. A stored "Polynomial" therefore gives calibrationIndex
  // -1 through the text match.
  return {std::string(CalibrationTypeText(0)), std::string(CalibrationTypeText(1))};
}

int GeneralOptions::calibrationIndex(int input) const {
  return indexOf(calibrationItems(input), inputCalibrationText(input));
}

void GeneralOptions::setCalibrationIndex(int input, int index) {
  const std::size_t at = slot(input);
  // The list is empty for non-pulse inputs, so every index returns here for them.
  if (index < 0 || index >= static_cast<int>(calibrationItems(input).size())) return;
  markChanged();
  inputCalTypes_[at] = calibrationEditable(input) ? index : 0;
}

// --- folders, map contents, unit changes ---

void GeneralOptions::setDataFolder(std::string folder) {
  // Stored as given, with no trailing "/" added. The options are marked changed even when the text
  // is the same.
  dataFolder_ = std::move(folder);
  markChanged();
}

void GeneralOptions::setMapFolder(std::string folder) {
  mapFolder_ = std::move(folder);
  markChanged();
}

void GeneralOptions::setIncludeManual(bool include) {
  includeManual_ = include;
  markChanged();
}

void GeneralOptions::setIncludeCustomNames(bool include) {
  includeCustomNames_ = include;
  markChanged();
}

// Marks a change even when the same choice is picked again, unlike setRate.
void GeneralOptions::setUnitChanges(UnitChanges choice) {
  unitChanges_ = choice;
  markChanged();
}

}  // namespace tolvane
