#pragma once
// The module's default record contents, as the conversion driver uses them:
// the default image checked once per process, a holder of every default
// block's payload filled once per conversion, and the default blocks of a
// region written into, and re-sealed in, the record image being built.
// Every operation answers false when the module's defaults do not fit its
// own layout: a broken module build, which no conversion may go on with.
#include <cstddef>
#include <span>

namespace tavrox::conversion {

enum class LayoutRegion { System, Network, Archive };

class DefaultLayout {
 public:
  virtual ~DefaultLayout() = default;
  // Loads and verifies the default image on the first call of the process;
  // every call answers whether it verified.
  [[nodiscard]] virtual bool EnsureImage() = 0;
  [[nodiscard]] virtual bool FillHolder() = 0;
  // Writes the region's default blocks (for System also the default entries
  // and names) into `record`, the region's data from its block header on.
  [[nodiscard]] virtual bool WriteDefaultBlocks(LayoutRegion region, std::span<std::byte> record) = 0;
  // Recomputes the CRC of every default block of the region as it now stands.
  [[nodiscard]] virtual bool RefreshDefaultBlockCrcs(LayoutRegion region, std::span<std::byte> record) = 0;
};

}  // namespace tavrox::conversion
