#include "catalogue/data/generator/list_builders.h"
#include "catalogue/data/generator/event_lists.h"
#include "catalogue/data/generator/fixed_lists.h"
#include "catalogue/data/generator/record_lists.h"

#include <array>

namespace tavrox::gen {
namespace {

// One builder per kind, called once per built-in set.
// ---- list builder table ----
constexpr std::array<ListBuilder, kListKindCount> kBuilders{
    /* Command */ &buildCommandList,
    /* SlaveStructure */ &buildSlaveStructureList,
    /* Override */ &buildOverrideList,
    /* Config */ &buildConfigList,
    /* Calibr */ &buildCalibrList,
    /* Collection */ &buildCollectionList,
    /* Ref */ &buildRefList,
    /* TolvaneAddition */ &buildTolvaneAdditionList,
    /* Event */ &buildEventList,
    /* EventFlag */ &buildEventFlagList,
    /* NotLegalRelevantCollection */ &buildNotLegalRelevantCollection,
};
// ---- end of list builder table ----

}  // namespace

ListBuilder listBuilder(ListKind kind) { return kBuilders[static_cast<std::size_t>(kind)]; }

}  // namespace tavrox::gen
