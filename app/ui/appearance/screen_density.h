#pragma once
// The windows are laid out at 96 pixels per inch. Grid column widths, row
// heights and the grids' font heights are given in pixels at that density
// and scaled once, when each window is built, to the screen's density as
// captured at start-up.
//
// Under the toolkit's own high-density scaling the captured density is the
// logical one, which stays about 96 while the toolkit scales everything by
// its device pixel ratio: sizes are then left alone here, so that nothing is
// scaled twice.
#include <cstdint>

namespace tolvane {

inline constexpr std::int32_t kLayoutPpi = 96;

// x * ppi / 96 rounded to the nearest integer, halves away from zero, in
// 64-bit arithmetic and clamped to the 32-bit range; x itself at 96 ppi.
// A density of 0 (not captured yet) or below is taken as 96.
[[nodiscard]] std::int32_t ScaleForDpi(std::int32_t x, std::int32_t ppi) noexcept;

// The screen's pixels per inch as captured at start-up; 0 until then.
[[nodiscard]] std::int32_t ScreenPpi() noexcept;
// Called once, after the application object exists and before any window is
// built; a later change of the screen's density is not followed.
void CaptureScreenPpi(std::int32_t ppi) noexcept;

// ScaleForDpi with the captured density.
[[nodiscard]] std::int32_t ScaleForDpi(std::int32_t x) noexcept;

}  // namespace tolvane
