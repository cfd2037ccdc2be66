#pragma once
// Binding of firmware register modules.
//
// A module file serves the lists of one build. A loader first tries the module
// named for the requested build in the Registers folder under the current
// directory; when that cannot be loaded it tries the module of its family's
// current build and rewrites the export name to match. The caller owns the one
// load reference of the handle returned and resolves the export name as the
// loader left it.
#include <string>
#include <string_view>

#include "platform/module_loader.h"

namespace tavrox {

using tolvane::platform::ModuleHandle;

// Folder that module file names are loaded from, relative to the current directory.
inline constexpr std::string_view kRegistersFolder = "./Registers/";

// Module file and export names of the target family, for example
// "TavroCG2_FR3541.dll" and "GetTavroCG2_FM3541ConfigList".
[[nodiscard]] std::string targetModuleFileName(std::string_view targetText, std::string_view buildText);
[[nodiscard]] std::string targetExportName(std::string_view targetText, std::string_view buildText,
                                           std::string_view kindText);

// Module file and export names of the firmware family, for example
// "Tavrox_FR3106.dll" and "GetTavroAFM3106ConfigList".
[[nodiscard]] std::string firmwareModuleFileName(std::string_view buildText);
[[nodiscard]] std::string firmwareExportName(std::string_view buildText, std::string_view kindText);

// Whether a module file name names a file directly inside the Registers
// folder: no "/" or "\" that could climb out of it or into a sub-folder, and
// no ":" that could name a drive or stream.
[[nodiscard]] bool isPlainModuleFileName(std::string_view fileName) noexcept;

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
