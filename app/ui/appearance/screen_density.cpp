/*
 * Keeps the captured density in a single file-wide value, and scales sizes by it or by a given
 * density.
 */
#include "app/ui/appearance/screen_density.h"

#include <limits>

namespace tolvane {

namespace {

constinit std::int32_t capturedPpi = 0;

}  // namespace

std::int32_t ScaleForDpi(std::int32_t x, std::int32_t ppi) noexcept {
  if (ppi <= 0 || ppi == kLayoutPpi) return x;
  const std::int64_t product = static_cast<std::int64_t>(x) * ppi;
  // Adding 48 before dividing by 96 rounds the magnitude half up. For x=2 at 120 ppi, 240+48=288
  // and 288/96 gives 3 from 2.5; x=-2 gives -3.
  const std::int64_t magnitude = (product < 0 ? -product : product) + kLayoutPpi / 2;
  std::int64_t scaled = magnitude / kLayoutPpi;
  if (product < 0) scaled = -scaled;
  if (scaled > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (scaled < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(scaled);
}

std::int32_t ScreenPpi() noexcept { return capturedPpi; }

void CaptureScreenPpi(std::int32_t ppi) noexcept { capturedPpi = ppi; }

std::int32_t ScaleForDpi(std::int32_t x) noexcept { return ScaleForDpi(x, capturedPpi); }

}  // namespace tolvane
