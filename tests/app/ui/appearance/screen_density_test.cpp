#include "app/ui/appearance/screen_density.h"

#include <gtest/gtest.h>

#include <limits>

namespace tolvane {
namespace {

TEST(ScaleForDpi, RoundsToTheNearestPixelHalvesAwayFromZero) {
  constexpr std::int32_t max = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t min = std::numeric_limits<std::int32_t>::min();
  struct Case {
    std::int32_t ppi;
    std::int32_t x;
    std::int32_t scaled;
  };
  const Case cases[] = {
      // The layout density and "not captured" leave every value alone.
      {96, 55, 55},   {96, -11, -11}, {96, max, max},  {96, min, min},
      {0, 55, 55},    {0, -11, -11},  {0, max, max},   {-120, 55, 55},
      // 120 ppi: 68.75 -> 69, 62.5 -> 63, -13.75 -> -14, -62.5 -> -63.
      {120, 55, 69},  {120, 328, 410}, {120, -11, -14}, {120, 50, 63},
      {120, -50, -63}, {120, 15, 19}, {120, 21, 26},   {120, 32, 40},
      {120, 0, 0},    {120, 1, 1},    {120, 2, 3},     {120, -2, -3},
      // 144 ppi: 82.5 -> 83, -13.5 -> -14, 31.5 -> 32.
      {144, 55, 83},  {144, -9, -14}, {144, 21, 32},   {144, 230, 345},
      // 72 ppi scales down.
      {72, 55, 41},   {72, -11, -8},
      // Products beyond 32 bits are computed exactly and the result clamped.
      {120, 1 << 30, 1342177280}, {120, max, max}, {144, min, min}, {192, 1 << 29, 1 << 30},
  };
  for (const auto& c : cases) EXPECT_EQ(ScaleForDpi(c.x, c.ppi), c.scaled) << c.x << " at " << c.ppi;
}

TEST(ScaleForDpi, UsesTheDensityCapturedAtStartUp) {
  const std::int32_t before = ScreenPpi();
  CaptureScreenPpi(0);
  EXPECT_EQ(ScaleForDpi(55), 55);
  CaptureScreenPpi(120);
  EXPECT_EQ(ScreenPpi(), 120);
  EXPECT_EQ(ScaleForDpi(55), 69);
  // Scaling a scaled value scales it again: each window scales its sizes once.
  EXPECT_EQ(ScaleForDpi(ScaleForDpi(55)), 86);
  CaptureScreenPpi(before);
}

}  // namespace
}  // namespace tolvane
