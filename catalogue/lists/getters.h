#pragma once
// The catalogue list getters of the TavroxRegisters library.
//
// For each of the eleven list kinds a list getter returns the address of the
// first entry of a read-only array and a size getter the number of counted
// entries. The target family takes a firmware version text and a target text,
// the firmware family (model TavroAG1) a version text only. An answer comes
// from the firmware register module of the requested build, else from that
// of the family's current build, else from the library's built-in set of the
// family. The arrays live as long as the process; callers never free them.
// A null text counts as the empty text. No getter throws.
#include <cstdint>

#include "common/export.h"

extern "C" {

// Target family: version text, then target text ("TavroCG2", "TavroBG2").
TAVROX_EXPORT const void* GetTargetCommandList(const char* version, const char* target) noexcept;
TAVROX_EXPORT const void* GetTargetSlaveStructureList(const char* version, const char* target) noexcept;
TAVROX_EXPORT const void* GetTargetOverrideList(const char* version, const char* target) noexcept;
TAVROX_EXPORT const void* GetTargetConfigList(const char* version, const char* target) noexcept;
TAVROX_EXPORT const void* GetTargetCalibrList(const char* version, const char* target) noexcept;
TAVROX_EXPORT const void* GetTargetCollectionList(const char* version, const char* target) noexcept;
TAVROX_EXPORT const void* GetTargetRefList(const char* version, const char* target) noexcept;
TAVROX_EXPORT const void* GetTargetTolvaneAdditionList(const char* version, const char* target) noexcept;
TAVROX_EXPORT const void* GetTargetEventList(const char* version, const char* target) noexcept;
TAVROX_EXPORT const void* GetTargetEventFlagList(const char* version, const char* target) noexcept;
TAVROX_EXPORT const void* GetTargetNotLegalRelevantCollection(const char* version, const char* target) noexcept;
TAVROX_EXPORT std::uint32_t GetTargetCommandListSize(const char* version, const char* target) noexcept;
TAVROX_EXPORT std::uint32_t GetTargetSlaveStructureListSize(const char* version, const char* target) noexcept;
TAVROX_EXPORT std::uint32_t GetTargetOverrideListSize(const char* version, const char* target) noexcept;
TAVROX_EXPORT std::uint32_t GetTargetConfigListSize(const char* version, const char* target) noexcept;
TAVROX_EXPORT std::uint32_t GetTargetCalibrListSize(const char* version, const char* target) noexcept;
TAVROX_EXPORT std::uint32_t GetTargetCollectionListSize(const char* version, const char* target) noexcept;
TAVROX_EXPORT std::uint32_t GetTargetRefListSize(const char* version, const char* target) noexcept;
TAVROX_EXPORT std::uint32_t GetTargetTolvaneAdditionListSize(const char* version, const char* target) noexcept;
TAVROX_EXPORT std::uint32_t GetTargetEventListSize(const char* version, const char* target) noexcept;
TAVROX_EXPORT std::uint32_t GetTargetEventFlagListSize(const char* version, const char* target) noexcept;
TAVROX_EXPORT std::uint32_t GetTargetNotLegalRelevantCollectionSize(const char* version, const char* target) noexcept;

// Firmware family: version text.
TAVROX_EXPORT const void* GetFirmwareCommandList(const char* version) noexcept;
TAVROX_EXPORT const void* GetFirmwareSlaveStructureList(const char* version) noexcept;
TAVROX_EXPORT const void* GetFirmwareOverrideList(const char* version) noexcept;
TAVROX_EXPORT const void* GetFirmwareConfigList(const char* version) noexcept;
TAVROX_EXPORT const void* GetFirmwareCalibrList(const char* version) noexcept;
TAVROX_EXPORT const void* GetFirmwareCollectionList(const char* version) noexcept;
TAVROX_EXPORT const void* GetFirmwareRefList(const char* version) noexcept;
TAVROX_EXPORT const void* GetFirmwareTolvaneAdditionList(const char* version) noexcept;
TAVROX_EXPORT const void* GetFirmwareEventList(const char* version) noexcept;
TAVROX_EXPORT const void* GetFirmwareEventFlagList(const char* version) noexcept;
TAVROX_EXPORT const void* GetFirmwareNotLegalRelevantCollection(const char* version) noexcept;
TAVROX_EXPORT std::uint32_t GetFirmwareCommandListSize(const char* version) noexcept;
TAVROX_EXPORT std::uint32_t GetFirmwareSlaveStructureListSize(const char* version) noexcept;
TAVROX_EXPORT std::uint32_t GetFirmwareOverrideListSize(const char* version) noexcept;
TAVROX_EXPORT std::uint32_t GetFirmwareConfigListSize(const char* version) noexcept;
TAVROX_EXPORT std::uint32_t GetFirmwareCalibrListSize(const char* version) noexcept;
TAVROX_EXPORT std::uint32_t GetFirmwareCollectionListSize(const char* version) noexcept;
TAVROX_EXPORT std::uint32_t GetFirmwareRefListSize(const char* version) noexcept;
TAVROX_EXPORT std::uint32_t GetFirmwareTolvaneAdditionListSize(const char* version) noexcept;
TAVROX_EXPORT std::uint32_t GetFirmwareEventListSize(const char* version) noexcept;
TAVROX_EXPORT std::uint32_t GetFirmwareEventFlagListSize(const char* version) noexcept;
TAVROX_EXPORT std::uint32_t GetFirmwareNotLegalRelevantCollectionSize(const char* version) noexcept;

}  // extern "C"
