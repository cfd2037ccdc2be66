#pragma once
// Conversion of a device configuration file (SDF) to a firmware build, for
// outside callers.
//
// The library reads no configuration data itself: it loads the firmware
// register module of exactly the requested build (never folded, no fallback
// module, no built-in answer) from the Registers folder and hands the
// caller's arguments unchanged to that module's converter, whose result it
// passes back. A module that answered stays loaded.
//
// Results: 1 success, 0 failure. The error-text buffer, at least 256 bytes,
// receives "File: <module file> - Does not exist" when the module cannot be
// loaded (cut to 255 characters and a NUL), the converter's own message when
// the conversion fails, and nothing when the module lacks its converter. A
// null argument gives 0 and nothing is written.
#include "common/export.h"

extern "C" {

// Firmware family: module "Tavrox_FR<build>.dll", converter "ConvertToTavroAFM<build>".
TAVROX_EXPORT int ConvertToFirmwareVersion(const char* inputPath, const char* outputPath,
                                           const char* version, char* errorText) noexcept;

// Target family: module "<target>_FR<build>.dll", converter
// "ConvertTo<target>_FM<build>", called with the target text as its source
// model. A target text holding "/", "\" or ":" names no loadable module.
TAVROX_EXPORT int ConvertToTargetVersion(const char* inputPath, const char* outputPath,
                                         const char* version, const char* target,
                                         char* errorText) noexcept;

}  // extern "C"
