/*
 * Gathers the four exported getters of each ListKind into one constant table, so that tests can
 * loop over every kind. The target getters take a version text and a target text, and the firmware
 * getters take only a version text. Rows are written in ListKind order because the tests index
 * kGetters by static_cast<std::size_t>(kind), so a row's position must match its kind's value.
 */
#pragma once
// The 44 getters by kind, spelt out by their export names.
#include <array>
#include <cstdint>

#include "catalogue/tavrox_registers.h"
#include "common/list_kind.h"

namespace tavrox::testing {

// The pointer types spell out the exported signatures, so a getter with any other signature fails
// to compile in the table.
struct KindGetters {
  ListKind kind;
  const void* (*targetList)(const char*, const char*);
  std::uint32_t (*targetSize)(const char*, const char*);
  const void* (*firmwareList)(const char*);
  std::uint32_t (*firmwareSize)(const char*);
};

// There are 11 rows of 4 getters each, which makes the 44 exports that library_exports_test also
// counts.
inline constexpr std::array<KindGetters, kListKindCount> kGetters{{
    {ListKind::Command, GetTargetCommandList, GetTargetCommandListSize, GetFirmwareCommandList,
     GetFirmwareCommandListSize},
    {ListKind::SlaveStructure, GetTargetSlaveStructureList, GetTargetSlaveStructureListSize,
     GetFirmwareSlaveStructureList, GetFirmwareSlaveStructureListSize},
    {ListKind::Override, GetTargetOverrideList, GetTargetOverrideListSize, GetFirmwareOverrideList,
     GetFirmwareOverrideListSize},
    {ListKind::Config, GetTargetConfigList, GetTargetConfigListSize, GetFirmwareConfigList,
     GetFirmwareConfigListSize},
    {ListKind::Calibr, GetTargetCalibrList, GetTargetCalibrListSize, GetFirmwareCalibrList,
     GetFirmwareCalibrListSize},
    {ListKind::Collection, GetTargetCollectionList, GetTargetCollectionListSize,
     GetFirmwareCollectionList, GetFirmwareCollectionListSize},
    {ListKind::Ref, GetTargetRefList, GetTargetRefListSize, GetFirmwareRefList,
     GetFirmwareRefListSize},
    {ListKind::TolvaneAddition, GetTargetTolvaneAdditionList, GetTargetTolvaneAdditionListSize,
     GetFirmwareTolvaneAdditionList, GetFirmwareTolvaneAdditionListSize},
    {ListKind::Event, GetTargetEventList, GetTargetEventListSize, GetFirmwareEventList,
     GetFirmwareEventListSize},
    {ListKind::EventFlag, GetTargetEventFlagList, GetTargetEventFlagListSize,
     GetFirmwareEventFlagList, GetFirmwareEventFlagListSize},
    {ListKind::NotLegalRelevantCollection, GetTargetNotLegalRelevantCollection,
     GetTargetNotLegalRelevantCollectionSize, GetFirmwareNotLegalRelevantCollection,
     GetFirmwareNotLegalRelevantCollectionSize},
}};

}  // namespace tavrox::testing
