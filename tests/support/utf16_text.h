#pragma once
// Text as a Windows editor saves it as "Unicode": UTF-16 after its
// byte-order mark.
#include <string>
#include <string_view>

namespace tolvane::testing {

inline std::string utf16Bytes(std::u16string_view text, bool littleEndian = true) {
  std::string bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
  for (const char16_t unit : text) {
    const char low = static_cast<char>(unit & 0xFF);
    const char high = static_cast<char>(unit >> 8);
    bytes += littleEndian ? low : high;
    bytes += littleEndian ? high : low;
  }
  return bytes;
}

}  // namespace tolvane::testing
