#pragma once
// The answer of a converter that cannot convert.
#include <cstring>

namespace tavrox::modules {

inline constexpr char kConversionNotSupported[] = "Conversion is not supported";

// Copies the message, with its NUL, into `error` (when there is one) and
// answers failure; touches no file.
inline int refuseConversion(char* error) noexcept {
  if (error != nullptr) std::memcpy(error, kConversionNotSupported, sizeof kConversionNotSupported);
  return 0;
}

}  // namespace tavrox::modules
