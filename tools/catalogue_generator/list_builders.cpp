/*
 * Maps each list kind to the function that builds its table, and works out which kinds a set has.
 * kBuilders is indexed by the numeric value of ListKind, so its entries must stay in the order of
 * the enumeration and number kListKindCount. setListKinds reads the set's lists= property from the
 * cached description and turns each comma-separated file name into a kind; main then builds each
 * kind through listBuilder.
 */
#include "tools/catalogue_generator/list_builders.h"

#include <array>
#include <stdexcept>

#include "catalogue/data/set_files.h"
#include "tools/catalogue_generator/description.h"
#include "tools/catalogue_generator/event_lists.h"
#include "tools/catalogue_generator/fixed_lists.h"
#include "tools/catalogue_generator/record_lists.h"

namespace tavrox::gen {
namespace {

// One builder per kind, called once per set.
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

std::vector<ListKind> setListKinds(const std::string& set, const std::filesystem::path& descriptionDir) {
  const auto lists = cachedDescription(descriptionDir).setProperty(set, "lists");
  std::vector<ListKind> kinds;
  // With no lists= property the set gets every kind, in the order of kListKinds.
  if (!lists) {
    for (const ListKindInfo& info : kListKinds) kinds.push_back(info.kind);
    return kinds;
  }
  const std::string text = *lists + ",";
  // The appended comma makes the last name end at a comma too: "Config,Ref" yields Config then
  // Ref, in the order written, each name resolved by kindByFileName.
  for (std::size_t at = 0, comma; (comma = text.find(',', at)) != std::string::npos; at = comma + 1) {
    const auto kind = data::kindByFileName(text.substr(at, comma - at));
    if (!kind) throw std::runtime_error("set " + set + ": lists= names no list kind '" + text.substr(at, comma - at) + "'");
    kinds.push_back(*kind);
  }
  return kinds;
}

}  // namespace tavrox::gen
