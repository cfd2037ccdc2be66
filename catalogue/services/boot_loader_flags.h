#pragma once
// The boot-loader flags version code of a firmware build, for outside callers.
//
// Each firmware register module of build 2156 or later exports its code
// through a function without arguments; the library finds the module of the
// folded build in the Registers folder and passes its code on bit for bit.
// 0xFFFFFFFF means "no code": a build below 2156 (nothing is loaded then), no
// module, a module without the code export (it is released again), or a null
// argument. A module whose code was read stays loaded.
#include <cstdint>

#include "common/export.h"

extern "C" {

// Firmware family: "Tavrox_FR<build>.dll" and
// "GetTavroAFM<build>BootLoaderFlagsVersionCode"; when that module cannot be
// loaded, the module of the family's current version and its export.
TAVROX_EXPORT std::uint32_t GetFirmwareBootLoaderFlagsVersion(const char* version) noexcept;

// Target family: "<target>_FR<build>.dll" and
// "Get<target>_FM<build>BootLoaderFlagsVersionCode" only; there is no second
// module to try. A target text holding "/", "\" or ":" loads nothing.
TAVROX_EXPORT std::uint32_t GetTargetBootLoaderFlagsVersion(const char* version, const char* target) noexcept;

}  // extern "C"
