#pragma once
// The program-wide options of the General Options dialog: default units of
// every unit category, the fourteen device inputs (name, unit category,
// calibration type), the default folders and the map's manual switch.
//
// The dialog holds one GeneralOptions while it is shown: load() fills it
// from the settings file, the grids show its texts and offer its editor
// items, every user edit goes through a setter (which marks the options
// changed, enabling OK), and save() writes every key back in one rewrite of
// the settings file. Nothing is written before save().
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/registers/constants.h"
#include "app/model/registers/units.h"
#include "app/model/settings/settings_file.h"

namespace tolvane {

// Shown for a unit category outside 0..38.
inline constexpr std::string_view kUnknownCategoryText = "- UNKNOWN -";
// Shown, and offered, for the rate of a category that has none.
inline constexpr std::string_view kNoRateText = "n/a";

// A [TavroK UNITS] value taken apart.
struct UnitDefaultsRow {
  std::int32_t category = 0;
  std::int32_t numerator = 0;    // UnitConfig bits 0-4
  std::int32_t denominator = 0;  // bits 5-9
  std::int32_t rate = 0;         // bits 10-11: second, minute, hour, day
  std::int32_t highField = 0;    // bits 13-15, carried to the device
  std::int32_t flag = 0;         // bit 12, carried to the device
  bool operator==(const UnitDefaultsRow&) const = default;
};
[[nodiscard]] UnitDefaultsRow unitDefaultsFromConfig(std::int32_t category, std::int32_t unitConfig) noexcept;
// Every field masked to its width, so the result is 0..65535.
[[nodiscard]] std::int32_t unitConfigFromDefaults(const UnitDefaultsRow& row) noexcept;

// The UnitConfig word the settings give a unit category: [TavroK UNITS] of
// the category, else the category's SI default; a category outside 0..38
// has no default and takes 0. New registers, the map's units block and the
// manual's units table all start from it.
[[nodiscard]] std::uint16_t defaultUnitConfig(std::uint32_t category, const SettingsFile& settings);

enum class UnitSystem { Si = 0, UsCustomary = 1 };

// The "Unit Changes" choice, offered while a design is open.
enum class UnitChanges { NewRegistersOnly = 0, AllRegisters = 1 };
inline constexpr std::string_view kUnitChangesItems[] = {"Apply to New Registers Only", "Apply to All Registers"};

// The category name, with " Rate" for the volume and mass categories an
// analog input can only measure as a rate (3, 4, 9).
[[nodiscard]] std::string InputCategoryText(std::int32_t category);
// "K-Factor", "Meter Factor", "Polynomial"; below 0 reads as 0, above 2 as 1.
[[nodiscard]] std::string_view CalibrationTypeText(std::int32_t type) noexcept;

// A folder picked in the folder chooser, stored with its trailing "/" as the
// default folders are, so that file names can be appended to it.
[[nodiscard]] std::string chosenFolderText(const std::filesystem::path& folder);

class GeneralOptions {
 public:
  GeneralOptions();

  // Reads every option (missing keys give their defaults) and leaves the
  // options unchanged: OK is not available until an edit.
  void load(const SettingsFile& settings);
  // Every key, changed or not, in the order they are written.
  [[nodiscard]] std::vector<SettingsValue> settingsValues() const;
  // Writes settingsValues() with one rewrite of the file.
  void save(SettingsFile& settings) const;

  // Some edit happened since load(): OK is enabled and the default button.
  [[nodiscard]] bool changed() const noexcept { return changed_; }

  // --- default units, one row per unit category 0..38 ---
  [[nodiscard]] const UnitDefaultsRow& unitDefaults(std::size_t category) const { return units_.at(category); }
  [[nodiscard]] static std::string_view categoryName(std::size_t category);
  // Numerator, then "/" and denominator; empty for a category without units.
  [[nodiscard]] std::string unitsText(std::size_t category) const;
  // The rate phrase, or "n/a" for a category without rate.
  [[nodiscard]] std::string rateText(std::size_t category) const;
  // The units of the numerator's unit kind.
  [[nodiscard]] static std::vector<std::string> numeratorItems(std::size_t category);
  // The units of the denominator's unit kind; empty when the category has
  // none, and the numerator editor then takes the whole cell.
  [[nodiscard]] static std::vector<std::string> denominatorItems(std::size_t category);
  // The four rate phrases, or "n/a" alone for a category without rate.
  [[nodiscard]] static std::vector<std::string> rateItems(std::size_t category);
  [[nodiscard]] static bool allowsRate(std::size_t category);
  // Item to select in the editors; -1 when the stored index has no item.
  [[nodiscard]] int numeratorIndex(std::size_t category) const;
  [[nodiscard]] int denominatorIndex(std::size_t category) const;
  [[nodiscard]] int rateIndex(std::size_t category) const;
  // The user picked units (a denominator below 0 leaves it as it is).
  void setUnits(std::size_t category, int numerator, int denominator);
  // The user picked a rate; a category without rate, or the same rate,
  // changes nothing. True when the rate changed.
  bool setRate(std::size_t category, int rate);
  // Every category gets its SI (or US customary) units; rate, flag and the
  // high field come from the SI defaults.
  void fillDefaultUnits(UnitSystem system);

  // --- inputs 1..14 ---
  [[nodiscard]] static std::string_view inputShortName(int input);
  [[nodiscard]] const std::string& inputName(int input) const { return inputNames_.at(slot(input)); }
  void setInputName(int input, std::string name);
  [[nodiscard]] std::int32_t inputCategory(int input) const { return inputCategories_.at(slot(input)); }
  [[nodiscard]] std::int32_t inputCalibrationType(int input) const { return inputCalTypes_.at(slot(input)); }
  // The "Categories" cell.
  [[nodiscard]] std::string inputCategoryText(int input) const;
  // The "Calibration Type" cell; empty for an input that is not a pulse input.
  [[nodiscard]] std::string inputCalibrationText(int input) const;
  // The user may choose the category of inputs 5..14; the fixed inputs
  // offer their own category text alone.
  [[nodiscard]] static bool categoryEditable(int input);
  [[nodiscard]] std::vector<std::string> categoryItems(int input) const;
  [[nodiscard]] int categoryIndex(int input) const;
  void setCategoryIndex(int input, int index);
  // Pulse inputs offer "K-Factor" and "Meter Factor" ("Polynomial" is only
  // shown when stored); other inputs offer nothing.
  [[nodiscard]] static bool calibrationEditable(int input);
  [[nodiscard]] static std::vector<std::string> calibrationItems(int input);
  [[nodiscard]] int calibrationIndex(int input) const;
  void setCalibrationIndex(int input, int index);

  // --- folders, map contents, unit changes ---
  [[nodiscard]] const std::string& dataFolder() const noexcept { return dataFolder_; }
  [[nodiscard]] const std::string& mapFolder() const noexcept { return mapFolder_; }
  void setDataFolder(std::string folder);
  void setMapFolder(std::string folder);
  [[nodiscard]] bool includeManual() const noexcept { return includeManual_; }
  void setIncludeManual(bool include);
  [[nodiscard]] bool includeCustomNames() const noexcept { return includeCustomNames_; }
  void setIncludeCustomNames(bool include);
  [[nodiscard]] UnitChanges unitChanges() const noexcept { return unitChanges_; }
  void setUnitChanges(UnitChanges choice);

 private:
  [[nodiscard]] static std::size_t slot(int input);
  void markChanged() noexcept { changed_ = true; }

  std::array<UnitDefaultsRow, kUnitCategoryCount> units_{};
  std::array<std::string, kInputCount> inputNames_{};
  std::array<std::int32_t, kInputCount> inputCategories_{};
  std::array<std::int32_t, kInputCount> inputCalTypes_{};
  std::string dataFolder_;
  std::string mapFolder_;
  bool includeManual_ = true;
  bool includeCustomNames_ = false;
  UnitChanges unitChanges_ = UnitChanges::NewRegistersOnly;
  bool changed_ = false;
};

}  // namespace tolvane
