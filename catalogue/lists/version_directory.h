#pragma once
// The version directory of the catalogue library: the targets and firmware
// versions it knows, the current version of each, and a target's model id.
// Constant answers; nothing here looks at the Registers folder.
//
// A target text matches only when it is exactly "TavroCG2", "TavroBG2" or
// "TavroAG1" (case-sensitive, no trimming, not the "TavroA-G1" display form).
// Any other text, or a null pointer, gets the empty text or 0, never null.
#include <cstdint>

#include "common/export.h"

extern "C" {

TAVROX_EXPORT const char* GetSupportedTargets();
TAVROX_EXPORT const char* GetSupportedTargetFirmwareVersions(const char* target);
TAVROX_EXPORT const char* GetSupportedFirmwareVersions();
TAVROX_EXPORT const char* GetCurrentFirmwareVersion();
TAVROX_EXPORT const char* GetCurrentTargetFirmwareVersion();
TAVROX_EXPORT const char* GetCurrentFirmwareVersionByTarget(const char* target);
TAVROX_EXPORT const char* GetCurrentTargetModelName();
TAVROX_EXPORT std::uint32_t GetModelID(const char* target);

}
