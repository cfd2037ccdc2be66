#include "modules/conversion/version_number.h"

#include <locale.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace tavrox::conversion {
namespace {

locale_t classicLocale() noexcept {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return locale;
}

}  // namespace

float ReadVersionNumber(const char* text) noexcept {
  if (text == nullptr) return 0.0f;
  const locale_t locale = classicLocale();
  const double value =
      locale != static_cast<locale_t>(0) ? strtod_l(text, nullptr, locale) : std::strtod(text, nullptr);
  // Narrowing a double beyond the float range is undefined; such a text reads as an infinity.
  if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
  if (value > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
  if (value < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

}  // namespace tavrox::conversion
