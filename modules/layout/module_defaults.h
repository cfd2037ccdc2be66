#pragma once
// The defaults of the converter module this code is linked into, as one
// conversion uses them: the image checked once per process, the holder
// filled at the start of each conversion, and each record's default blocks
// written into, then re-sealed in, the record's data (from its 64-byte
// block header on; the region's base is the module's own).
#include <cstddef>
#include <span>
#include <vector>

#include "modules/image/image_block.h"
#include "modules/image/region.h"

namespace tavrox::modules {

class ModuleDefaults {
 public:
  // Runs the one-time check of the module's image; true when it passed.
  bool EnsureImage() noexcept;
  // Fills the holder from the module's image; false when the holder cannot
  // be had or a payload's defaults are not in the image.
  bool FillHolder() noexcept;
  // The region's default blocks stamped with `stamp`, for System also the
  // default entries and names; false when any did not fit `record`.
  bool WriteDefaultBlocks(Region region, std::span<std::byte> record, BlockStamp stamp) noexcept;
  // Recomputes the CRC of every default block of the region in `record`.
  bool RefreshDefaultBlockCrcs(Region region, std::span<std::byte> record) noexcept;

 private:
  std::vector<std::byte> holder_;
};

}  // namespace tavrox::modules
