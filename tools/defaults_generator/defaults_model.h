#pragma once
// Derives a converter module's defaults from its Config and Collection lists
// and its set's layout facts: the default blocks of every record, the three
// index tables and the default image.
//
// Blocks: every category group of Config registers is one block of the
// record its manager's values live in (the facts' "image" lines). The
// block's header sits 16 bytes before the group's first value and its CRC
// right after the last one, so the record-image rule of the catalogue (first
// group at 80, each further group 24 bytes after the last register of the
// one before) puts the first block at 64 and each further block four bytes
// after the CRC of the one before. Groups of a zero-filled category have no
// defaults: their blocks are zeros.
//
// Image data, from position 0:
//   - per class of groups (manager and class, per record): the defaults of
//     its groups back to back, then their minimum and their maximum values
//     in the same shape, where the room before the counted entries allows
//     it (earlier classes first); a class without room keeps its defaults
//     only. Table A;
//   - from kCountedEntriesRoom bytes before the end: the default of every
//     label of an "entries" class, in list order (table B): its default text
//     in whole words with its NUL, or, without one, its name filling its
//     width; then the 16-byte base name of every label of a "names" class
//     (table C); then zeros.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/catalog_record.h"
#include "modules/image/asset_map_image.h"
#include "modules/image/asset_map_index.h"
#include "modules/image/region.h"
#include "modules/layout/target_layout.h"
#include "tools/defaults_generator/set_layout_facts.h"

namespace tavrox::modules::gen {

// Bytes kept at the end of the image data for the counted entries' defaults
// and the base names. Chosen so that the counted entries begin at position
// 0xBE20 of the 52168 data bytes of build 3106; every image keeps the same.
inline constexpr std::uint32_t kCountedEntriesRoom = 3496;

struct DefaultsProfile {
  std::string name;  // a C++ identifier naming the module's defaults
  std::uint32_t imageSize = 0;
};

struct DefaultsModel {
  ImageIdentity identity;
  RegionBases bases;
  std::vector<DefaultBlock> system;
  std::vector<DefaultBlock> network;
  std::vector<DefaultBlock> archive;
  std::vector<GroupRow> groups;     // table A, sorted
  std::vector<CountedRow> counted;  // table B, sorted
  std::vector<RangeRow> ranges;     // table C, sorted
  std::uint32_t holderSize = 0;
  std::vector<std::byte> image;  // framed, ready to embed
};

// Throws std::runtime_error, naming the group or text, when the lists break
// a rule the layout relies on, the facts lack the set's build or region
// bases, or the defaults do not fit the image.
[[nodiscard]] DefaultsModel GenerateDefaults(const DefaultsProfile& profile, const SetLayoutFacts& facts,
                                             std::span<const CatalogRecord> config,
                                             std::span<const CatalogRecord> collection);

}  // namespace tavrox::modules::gen
