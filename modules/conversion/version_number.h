#pragma once
// The version number of a firmware version text: its leading decimal number,
// read as the C library's text-to-number conversion reads it in the "C"
// locale (whatever locale the process runs in), held in single precision.
// Every version threshold is compared in single precision too, so that a
// text reading 2.154 is not above 2.154f.
namespace tavrox::conversion {

// Leading white space, an optional sign and a decimal or hexadecimal number
// (or inf/nan); no number gives 0. A value beyond the single range becomes
// an infinity. A null text gives 0.
[[nodiscard]] float ReadVersionNumber(const char* text) noexcept;

}  // namespace tavrox::conversion
