#pragma once
// Firmware version texts and build numbers.
//
// A version text such as "3.541" becomes build 3541 by dropping every "."
// and reading the rest as a decimal number. Some builds are served by the
// register module of a later build; folding maps them onto that build. The
// folded build, written as decimal text, is what module file and export
// names carry.
#include <cstdint>
#include <string>

namespace tavrox {

// The build number of a version text: every "." removed, the rest read like
// atol (leading white space, one optional sign, digits up to the first
// non-digit; none give 0), keeping the low 32 bits of a larger value. Never
// fails; a null text counts as empty.
[[nodiscard]] std::int32_t ParseFirmwareBuild(const char* versionText);

// The build whose module serves a version text: ParseFirmwareBuild, then folding.
[[nodiscard]] std::int32_t FoldFirmwareBuild(const char* versionText);

// The folding step alone, for a build number already parsed.
[[nodiscard]] std::int32_t foldBuild(std::int32_t build) noexcept;

// A build as decimal text: fewest digits, "-" for a negative value, no grouping.
[[nodiscard]] std::string buildText(std::int32_t build);

}  // namespace tavrox
