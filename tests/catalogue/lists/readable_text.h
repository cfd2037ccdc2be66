#pragma once
// Test-case names built from texts that may hold blanks or control
// characters: kept readable and free of characters CTest names choke on.
#include <cstdio>
#include <ostream>
#include <string_view>

namespace tavrox::test {

inline void printReadable(std::string_view text, std::ostream* os) {
  if (text.empty()) {
    *os << "empty";
    return;
  }
  for (const char c : text) {
    const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' ||
                       c == ',' || c == '-' || c == '+';
    if (plain) {
      *os << c;
    } else if (c == ' ') {
      *os << "_";
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "x%02X", static_cast<unsigned char>(c));
      *os << hex;
    }
  }
}

}  // namespace tavrox::test
