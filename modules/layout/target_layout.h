#pragma once
// Where the default blocks of one target build lie in its System, Network
// and Archive records, what fills each, and where each block's payload
// sits in the default holder.
#include <cstdint>
#include <span>

#include "modules/image/image_block.h"
#include "modules/image/region.h"

namespace tavrox::modules {

// Source of a block whose payload is all zeros.
inline constexpr std::uint32_t kZeroFilled = 0;

struct DefaultBlock {
  std::uint32_t start;         // device address of the block header
  std::uint32_t end;           // device address of the block CRC
  std::uint32_t blockId;       // region block id + 1, + 2, ... in address order
  std::uint32_t sourceGroup;   // table A group whose defaults fill the payload, or kZeroFilled
  std::uint32_t holderOffset;  // of the payload in the default holder

  [[nodiscard]] constexpr std::uint32_t payloadLength() const noexcept { return end - start - kImageBlockHeaderBytes; }
};

static_assert(sizeof(DefaultBlock) == 20);

// One table of blocks per region, each in address order: the first block
// begins 64 bytes into the record's data, every further one four bytes
// after the CRC of the one before.
struct TargetLayout {
  std::span<const DefaultBlock> system;
  std::span<const DefaultBlock> network;
  std::span<const DefaultBlock> archive;
  std::uint32_t holderSize = 0;  // every payload once: System, then Network, then Archive

  [[nodiscard]] constexpr std::span<const DefaultBlock> blocks(Region region) const noexcept {
    switch (region) {
      case Region::Network: return network;
      case Region::Archive: return archive;
      case Region::System: break;
    }
    return system;
  }
};

}  // namespace tavrox::modules
