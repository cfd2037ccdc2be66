#pragma once
// Binding of firmware register modules, shared by the list getters and the
// library's conversion and boot-loader flags services.
//
// A module file serves the lists of one build (and, for newer builds, its
// converter and boot-loader code). A loader first tries the module named for
// the requested build in the Registers folder under the current directory;
// when that cannot be loaded it tries the module of its family's current
// build and rewrites the export name to match. The caller owns the one load
// reference of the handle returned and resolves the export name as the loader
// left it.
#include <string>
#include <string_view>

#include "platform/module_loader.h"

namespace tavrox {

using tolvane::platform::ModuleHandle;

// Folder that module file names are loaded from, relative to the current directory.
inline constexpr std::string_view kRegistersFolder = "./Registers/";

// Heads of export names: list, size and boot-loader code getters begin with
// "Get", converters with "ConvertTo" (and have no kind text).
inline constexpr std::string_view kGetterHead = "Get";
inline constexpr std::string_view kConverterHead = "ConvertTo";

// Module file and export names of the target family, for example
// "TavroCG2_FR3541.dll", "GetTavroCG2_FM3541ConfigList" and, with the
// converter head, "ConvertToTavroCG2_FM3541".
[[nodiscard]] std::string targetModuleFileName(std::string_view targetText, std::string_view buildText);
[[nodiscard]] std::string targetExportName(std::string_view targetText, std::string_view buildText,
                                           std::string_view kindText,
                                           std::string_view head = kGetterHead);

// Module file and export names of the firmware family, for example
// "Tavrox_FR3106.dll", "GetTavroAFM3106ConfigList" and, with the converter
// head, "ConvertToTavroAFM3106".
[[nodiscard]] std::string firmwareModuleFileName(std::string_view buildText);
[[nodiscard]] std::string firmwareExportName(std::string_view buildText, std::string_view kindText,
                                             std::string_view head = kGetterHead);

// Whether a module file name names a file directly inside the Registers
// folder: no "/" or "\" that could climb out of it or into a sub-folder, and
// no ":" that could name a drive or stream.
[[nodiscard]] bool isPlainModuleFileName(std::string_view fileName) noexcept;

// Loads the module whose bare file name is `fileName` from the Registers
// folder, with no fallback; `fileName` is rewritten to the path tried. A name
// that is not plain loads nothing. Returns null when nothing was loaded.
ModuleHandle loadFromRegistersFolder(std::string& fileName);

// The export `exportName` of `module`, or null. A module that lacks the export
// is released, giving back the load reference its loader took; one whose
// export is found keeps that reference for the rest of the process, because
// callers keep pointers into its data and code. A null module gives null.
void* bindExport(ModuleHandle module, const std::string& exportName) noexcept;

// Loader of the target family. On entry `fileName` is the bare module file
// name of the requested build and `exportName` its export; on return
// `fileName` holds the path tried last, and after a fallback `exportName`
// holds the current-build export of `kindText`. Returns null when neither
// module could be loaded.
ModuleHandle TargetModuleLoader(std::string& fileName, std::string& exportName,
                                std::string_view kindText, std::string_view targetText);

// Loader of the firmware family; as TargetModuleLoader.
ModuleHandle FirmwareModuleLoader(std::string& fileName, std::string& exportName,
                                  std::string_view kindText);

}  // namespace tavrox
