// A stand-in firmware register module for the binding and getter tests.
//
// Built once per module file with these definitions:
//   FAKE_EXPORT_PREFIX  the export names' head, e.g. GetTavroAFM1100
//   FAKE_MARK           a number that tells this module's answers apart
//   FAKE_ANSWERS_ZERO   every list getter returns null and every size getter 0
//   FAKE_WITHOUT_EVENT_LISTS  no TolvaneAddition, Event, EventFlag and
//                       NotLegalRelevantCollection exports, as older builds
//
// Both getters of the kind with index i answer FAKE_MARK * 100 + i: the size
// getter as its count, the list getter as the first u32 of its list.
#include <cstdint>

#include "tests/catalogue/fake_module_trace.h"

#define FAKE_JOIN2(a, b) a##b
#define FAKE_JOIN(a, b) FAKE_JOIN2(a, b)
#define FAKE_API extern "C" __attribute__((visibility("default")))

#ifdef FAKE_ANSWERS_ZERO
#define FAKE_LIST(entry) nullptr
#define FAKE_SIZE(value) 0u
#else
#define FAKE_LIST(entry) (entry)
#define FAKE_SIZE(value) (value)
#endif

#define FAKE_KIND(index, ListText)                                                                 \
  namespace {                                                                                      \
  [[maybe_unused]] const std::uint32_t FAKE_JOIN(kEntry, index)[1] = {FAKE_MARK * 100u + (index)}; \
  }                                                                                                \
  FAKE_API const void* FAKE_JOIN(FAKE_EXPORT_PREFIX, ListText)() {                                 \
    return FAKE_LIST(FAKE_JOIN(kEntry, index));                                                    \
  }                                                                                                \
  FAKE_API std::uint32_t FAKE_JOIN(FAKE_EXPORT_PREFIX, FAKE_JOIN(ListText, Size))() {              \
    return FAKE_SIZE(FAKE_MARK * 100u + (index));                                                  \
  }

FAKE_KIND(0, CommandList)
FAKE_KIND(1, SlaveStructureList)
FAKE_KIND(2, OverrideList)
FAKE_KIND(3, ConfigList)
FAKE_KIND(4, CalibrList)
FAKE_KIND(5, CollectionList)
FAKE_KIND(6, RefList)
#ifndef FAKE_WITHOUT_EVENT_LISTS
FAKE_KIND(7, TolvaneAdditionList)
FAKE_KIND(8, EventList)
FAKE_KIND(9, EventFlagList)
FAKE_KIND(10, NotLegalRelevantCollection)
#endif
