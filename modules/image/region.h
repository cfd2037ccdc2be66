#pragma once
// The three record images that default blocks are written into, and the
// device address at which each record's data begins.
#include <cstdint>

#include "modules/sdf/block_header.h"

namespace tavrox::modules {

enum class Region : std::uint8_t { System, Network, Archive };

// Device address of the first byte of a record's data: a device address
// minus its region's base is an offset in that record's data.
struct RegionBases {
  std::uint32_t system = 0;
  std::uint32_t archive = 0;
  std::uint32_t network = 0;

  [[nodiscard]] constexpr std::uint32_t of(Region region) const noexcept {
    switch (region) {
      case Region::Network: return network;
      case Region::Archive: return archive;
      case Region::System: break;
    }
    return system;
  }
};

// The block operations name their record by two flags: the network flag
// wins over the archive flag, and neither means the System record.
[[nodiscard]] constexpr Region RegionForFlags(bool networkFlag, bool archiveFlag) noexcept {
  if (networkFlag) return Region::Network;
  if (archiveFlag) return Region::Archive;
  return Region::System;
}

// Id of a record's own 64-byte block header; its default blocks count up from id + 1.
[[nodiscard]] constexpr std::uint32_t RegionBlockId(Region region) noexcept {
  switch (region) {
    case Region::Network: return sdf::kNetworkBlockId;
    case Region::Archive: return sdf::kArchiveBlockId;
    case Region::System: break;
  }
  return sdf::kSystemBlockId;
}

}  // namespace tavrox::modules
