#pragma once
// Derives a converter module's defaults from its Config and Collection lists:
// the default blocks of every record, the three index tables and the default
// image.
//
// Blocks: every category group of Config registers is one block of the
// record its manager's values live in (Network Manager: Network, Archive
// Manager: Archive, every other: System). The block's header sits 16 bytes
// before the group's first value and its CRC right after the last one, so
// the record-image rule of the catalogue (first group at 80, each further
// group 24 bytes after the last register of the one before) puts the first
// block at 64 and each further block four bytes after the CRC of the one
// before. The groups of the Slave Device class other than its own "Config"
// category hold values read from the slave device: their blocks have no
// defaults and are zero-filled.
//
// Image data, from position 0:
//   - per class of groups (manager and class, per record): the defaults of
//     its groups back to back, then their minimum and their maximum values
//     in the same shape, where the room before the counted entries allows
//     it (earlier classes first); a class without room keeps its defaults
//     only. Table A;
//   - from kCountedEntriesRoom bytes before the end: the defaults of every
//     label text but the master data prefixes, in list order (table B),
//     then the six 16-byte base names of the prefixes (table C), then zeros.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/catalog_record.h"
#include "modules/image/asset_map_index.h"
#include "modules/image/region.h"
#include "modules/layout/target_layout.h"

namespace tavrox::modules::gen {

// Bytes kept at the end of the image data for the counted entries' defaults
// and the base names. Chosen so that the counted entries begin at position
// 0xBE20 of the 52168 data bytes of build 3106; every image keeps the same.
inline constexpr std::uint32_t kCountedEntriesRoom = 3496;

// The base names of the master data prefix ranges, in list order.
inline constexpr std::array<std::string_view, 6> kPrefixBaseNames = {"P1_", "P2_", "P3_", "TCP1_", "TCP2_", "USB1_"};

struct DefaultsProfile {
  std::string name;  // a C++ identifier naming the module's defaults
  float build = 0.0f;
  std::uint32_t imageSize = 0;
  RegionBases bases;
};

struct DefaultsModel {
  std::vector<DefaultBlock> system;
  std::vector<DefaultBlock> network;
  std::vector<DefaultBlock> archive;
  std::vector<GroupRow> groups;      // table A, sorted
  std::vector<CountedRow> counted;   // table B, sorted
  std::vector<RangeRow> ranges;      // table C, sorted
  std::uint32_t holderSize = 0;
  std::vector<std::byte> image;      // framed, ready to embed
};

// Throws std::runtime_error, naming the group or text, when the lists break
// a rule the layout relies on or the defaults do not fit the image.
[[nodiscard]] DefaultsModel GenerateDefaults(const DefaultsProfile& profile, std::span<const CatalogRecord> config,
                                             std::span<const CatalogRecord> collection);

}  // namespace tavrox::modules::gen
