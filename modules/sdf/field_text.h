#pragma once
// A fixed-width text field of a file, copied into a buffer of its own that
// always ends with a NUL. File texts are untrusted: a field filled to its
// last byte has no terminator, so it is never handed on in place.
#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace tavrox::sdf {

template <std::size_t Width>
class FieldText {
 public:
  FieldText() noexcept { text_.fill('\0'); }
  explicit FieldText(std::span<const std::byte> field) noexcept {
    text_.fill('\0');
    const std::size_t n = std::min(field.size(), Width);
    for (std::size_t i = 0; i < n; ++i) text_[i] = static_cast<char>(field[i]);
  }

  // The text up to its first NUL; at most Width characters.
  [[nodiscard]] const char* c_str() const noexcept { return text_.data(); }
  [[nodiscard]] std::string_view view() const noexcept { return text_.data(); }

 private:
  std::array<char, Width + 1> text_;
};

}  // namespace tavrox::sdf
