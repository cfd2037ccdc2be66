/*
 * Turns target and firmware texts into the forms the program compares: a display name with a dash
 * before the last two characters, and a code with every dash removed. A firmware text becomes an
 * integer (dots dropped) or a locale-independent double, and isOlderFirmware compares the integer
 * with a threshold chosen by target.
 */
#include "app/model/registers/firmware_version.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include <boost/algorithm/string/erase.hpp>

#include "app/model/registers/constants.h"
#include "app/model/support/text_encoding.h"

namespace tolvane {

std::string modelDisplayName(std::string_view target) {
  std::string display(target);
  if (display.size() >= 4) display.insert(display.size() - 2, "-");
  return display;
}

std::string modelCodeFromDisplayName(std::string_view displayName) {
  std::string code(displayName);
  boost::algorithm::erase_all(code, "-");
  return code;
}

std::int32_t firmwareNumber(std::string_view firmware) noexcept {
  std::string digits(firmware);
  // Dropping every dot first makes "3.014" and "30.14" both 3014.
  std::erase(digits, '.');
  std::size_t i = 0;
  while (i < digits.size() && (digits[i] == ' ' || digits[i] == '\t')) ++i;
  bool negative = false;
  if (i < digits.size() && (digits[i] == '+' || digits[i] == '-')) negative = digits[i++] == '-';
  std::uint32_t value = 0;
  for (; i < digits.size() && digits[i] >= '0' && digits[i] <= '9'; ++i) {
    value = value * 10u + static_cast<std::uint32_t>(digits[i] - '0');  // wraps to the low 32 bits
  }
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);
}

double firmwareToFloat(std::string_view firmware) {
  std::string_view text = trimBlanksAndControls(firmware);
  const std::string_view original = text;
  // from_chars accepts no leading '+', so it is skipped here, while the error message keeps it.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    throw std::invalid_argument("'" + std::string(original) + "' is not a valid floating point value");
  }
  return value;
}

bool isOlderFirmware(std::string_view deviceModelName, std::int32_t firmwareNumber) noexcept {
  // The threshold is 3014 only when the target equals DefaultTargetText exactly; "tavroag1" uses
  // 3528.
  return firmwareNumber < (deviceModelName == DefaultTargetText ? 3014 : 3528);
}

}  // namespace tolvane
