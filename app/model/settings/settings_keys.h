#pragma once
// Every section and key of the program's settings file (Tolvane.INI), with
// the default a missing or unreadable value stands for. Defaults that are a
// single value are given here; those that differ from key to key come from
// the table or the function named beside their section.
#include <cstdint>
#include <string_view>

namespace tolvane {

// [Common]: the folders the file dialogs start in, with their trailing "/"
// (defaults: defaultConfigurationsFolder() and defaultMapsFolder(),
// settings/paths.h), and the user manual that Help, Manual opens.
inline constexpr std::string_view kCommonSection = "Common";
inline constexpr std::string_view kConfigurationsDirectoryKey = "ConfigurationsDirectory";
inline constexpr std::string_view kMapsDirectoryKey = "MapsDirectory";
inline constexpr std::string_view kManualFileKey = "ManualFile";
// Relative to the program's folder.
inline constexpr std::string_view kManualFileDefault = "Manual/Tolvane User Manual.pdf";

// [Generate]: what a map holds besides its registers, and what the manual shows.
inline constexpr std::string_view kGenerateSection = "Generate";
inline constexpr std::string_view kIncludeManualKey = "IncludeManual";
inline constexpr bool kIncludeManualDefault = true;
// Not offered by the General Options: set by hand.
inline constexpr std::string_view kIncludeDatabaseZipKey = "IncludeDatabaseZip";
inline constexpr bool kIncludeDatabaseZipDefault = true;
inline constexpr std::string_view kIncludeDescriptionTagIdKey = "IncludeDescriptionTagID";
inline constexpr bool kIncludeDescriptionTagIdDefault = false;
inline constexpr std::string_view kSaveManualCsvKey = "SaveManualCSV";
inline constexpr bool kSaveManualCsvDefault = false;
// Written with the General Options; nothing reads it.
inline constexpr std::string_view kIncludeCustomNamesKey = "IncludeCustomNames";

// [Debug]: what a maintainer sets by hand.
inline constexpr std::string_view kDebugSection = "Debug";
// Widens the catalogue's admission (kAccessConversionManager, kAccessEverything).
inline constexpr std::string_view kDebugAccessKey = "Access";
inline constexpr std::int32_t kDebugAccessDefault = 0;
// A map is made with the registers the catalogue lacks left out.
inline constexpr std::string_view kAllowInvalidRegisterKey = "AllowInvalidRegister";
inline constexpr bool kAllowInvalidRegisterDefault = false;

// [TavroK UNITS]: key the unit category 0..38, value its UnitConfig word
// (default: DefaultUnitConfig[category], registers/constants.h).
inline constexpr std::string_view kUnitsSection = "TavroK UNITS";

// The device inputs, key the input 1..14 (defaults: InputTypes[input - 1],
// registers/constants.h, its DefaultCategory and LongName).
inline constexpr std::string_view kInputCategorySection = "TavroA INPUT CATEGORY";
inline constexpr std::string_view kInputNameSection = "TavroA INPUT NAME";
inline constexpr std::string_view kInputCalibrationSection = "TavroA INPUT CAL_TYPE";
inline constexpr std::int32_t kInputCalibrationDefault = 0;  // K-Factor

// [Recent Files]: H0, H1, ... newest first.
inline constexpr std::string_view kRecentFilesSection = "Recent Files";
inline constexpr std::string_view kRecentFileKeyPrefix = "H";

}  // namespace tolvane
