// The list and size getters of a firmware register module: each list getter
// hands out the address of its embedded table, each size getter the count
// word stored behind it. They allocate, copy and check nothing.
#include "modules/exports/register_module.h"

// One list kind: the table's labels and its two getters, named by the
// module's getter head and the kind's list text.
#define TAVROX_MODULE_LIST(Kind, ListText)                                                                \
  extern "C" const unsigned char TAVROX_MODULE_TABLE(Kind)[] __attribute__((visibility("hidden")));       \
  extern "C" const unsigned char TAVROX_MODULE_TABLE_END(Kind)[] __attribute__((visibility("hidden")));   \
  TAVROX_MODULE_EXPORT TavroxModuleListGetter TAVROX_MODULE_JOIN(TAVROX_MODULE_GETTERS, ListText);        \
  TAVROX_MODULE_EXPORT TavroxModuleSizeGetter TAVROX_MODULE_JOIN3(TAVROX_MODULE_GETTERS, ListText, Size); \
  TAVROX_MODULE_EXPORT const void* TAVROX_MODULE_JOIN(TAVROX_MODULE_GETTERS, ListText)() {                \
    return TAVROX_MODULE_TABLE(Kind);                                                                     \
  }                                                                                                       \
  TAVROX_MODULE_EXPORT std::uint32_t TAVROX_MODULE_JOIN3(TAVROX_MODULE_GETTERS, ListText, Size)() {       \
    return tavrox::modules::countBefore(TAVROX_MODULE_TABLE_END(Kind));                                   \
  }

// In the order of the kinds in the module's exports.
#if TAVROX_MODULE_HAS_Command
TAVROX_MODULE_LIST(Command, CommandList)
#endif
#if TAVROX_MODULE_HAS_SlaveStructure
TAVROX_MODULE_LIST(SlaveStructure, SlaveStructureList)
#endif
#if TAVROX_MODULE_HAS_Override
TAVROX_MODULE_LIST(Override, OverrideList)
#endif
#if TAVROX_MODULE_HAS_Config
TAVROX_MODULE_LIST(Config, ConfigList)
#endif
#if TAVROX_MODULE_HAS_Calibr
TAVROX_MODULE_LIST(Calibr, CalibrList)
#endif
#if TAVROX_MODULE_HAS_Collection
TAVROX_MODULE_LIST(Collection, CollectionList)
#endif
#if TAVROX_MODULE_HAS_Ref
TAVROX_MODULE_LIST(Ref, RefList)
#endif
#if TAVROX_MODULE_HAS_TolvaneAddition
TAVROX_MODULE_LIST(TolvaneAddition, TolvaneAdditionList)
#endif
#if TAVROX_MODULE_HAS_NotLegalRelevantCollection
TAVROX_MODULE_LIST(NotLegalRelevantCollection, NotLegalRelevantCollection)
#endif
#if TAVROX_MODULE_HAS_Event
TAVROX_MODULE_LIST(Event, EventList)
#endif
#if TAVROX_MODULE_HAS_EventFlag
TAVROX_MODULE_LIST(EventFlag, EventFlagList)
#endif
