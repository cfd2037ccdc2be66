#include "catalogue/lists/build_number.h"

#include <array>
#include <charconv>

#include <boost/algorithm/string/erase.hpp>

namespace tavrox {
namespace {

// The white space atol skips, fixed here rather than taken from the locale.
constexpr bool isAtolSpace(char c) noexcept {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

constexpr bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// atol's reading, with overflow defined: the value wraps modulo 2^32, so a
// number beyond the 32-bit range keeps its low 32 bits.
std::int32_t readLikeAtol(const std::string& text) noexcept {
  std::size_t i = 0;
  while (i < text.size() && isAtolSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  std::uint32_t value = 0;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
  }
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);  // two's complement reinterpretation
}

}  // namespace

std::int32_t ParseFirmwareBuild(const char* versionText) {
  std::string digits = versionText != nullptr ? versionText : "";
  boost::algorithm::erase_all(digits, ".");
  return readLikeAtol(digits);
}

std::int32_t foldBuild(std::int32_t build) noexcept {
  if ((build >= 1066 && build <= 1071) || build == 1100) return 1100;
  if (build >= 1101 && build <= 1103) return 1103;
  if (build >= 1222 && build <= 1224) return 1224;
  if (build >= 1226 && build <= 1227) return 1227;
  if ((build >= 1904 && build <= 1905) || (build >= 2000 && build <= 2002)) return 2002;
  return build;
}

std::int32_t FoldFirmwareBuild(const char* versionText) {
  return foldBuild(ParseFirmwareBuild(versionText));
}

// std::to_chars rather than a stream-based conversion: stream conversions
// consult the global locale, whose digit grouping would change module names.
std::string buildText(std::int32_t build) {
  std::array<char, 16> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), build);
  return std::string(buffer.data(), result.ptr);
}

}  // namespace tavrox
