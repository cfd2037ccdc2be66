#pragma once
// The Attributes word of a register, as the catalogue gives it and a design
// stores it, read through named parts instead of masks at every use.
//
//   bits 0-5   a value's unit category; a text's length (its low six bits)
//   bit 7      the unit follows the source (an input's category applies)
//   bits 8-10  the data kind
//   bit 14     a rate
//   bit 15     fixed units: the category's first units, whatever is chosen
#include <algorithm>
#include <cstdint>

#include "common/catalog_record.h"

namespace tolvane {

class RegisterAttributes {
 public:
  constexpr RegisterAttributes() noexcept = default;
  constexpr explicit RegisterAttributes(std::uint32_t bits) noexcept : bits_(bits) {}

  // The whole word, as stored.
  [[nodiscard]] constexpr std::uint32_t bits() const noexcept { return bits_; }
  // Its low 16 bits, the part the unit rules read.
  [[nodiscard]] constexpr std::uint16_t word() const noexcept { return static_cast<std::uint16_t>(bits_ & 0xFFFFu); }

  [[nodiscard]] constexpr tavrox::DataKind dataKind() const noexcept { return tavrox::attributes::dataKind(bits_); }
  [[nodiscard]] constexpr bool isText() const noexcept { return dataKind() == tavrox::DataKind::Text; }

  // Bits 0-5: the unit category of a value. A text keeps the low bits of
  // its length there instead.
  [[nodiscard]] constexpr std::uint32_t category() const noexcept {
    return bits_ & tavrox::attributes::kUnitCategoryMask;
  }
  // The length a text shows: bits 0-5, 0 standing for one word of four.
  [[nodiscard]] constexpr std::uint32_t shownTextLength() const noexcept {
    return category() == 0 ? 4u : category();
  }
  // The registers a text takes in a design, one per four characters of
  // bits 0-5, at least one.
  [[nodiscard]] constexpr std::uint32_t textElements() const noexcept {
    return std::max<std::uint32_t>(1u, category() >> 2);
  }

  [[nodiscard]] constexpr bool unitFollowsSource() const noexcept {
    return tavrox::attributes::unitFollowsSource(bits_);
  }
  [[nodiscard]] constexpr bool isRate() const noexcept { return tavrox::attributes::isRate(bits_); }
  [[nodiscard]] constexpr bool hasFixedUnits() const noexcept { return tavrox::attributes::hasFixedUnits(bits_); }

  // The same word with bits 0-5 taken from `category`.
  [[nodiscard]] constexpr RegisterAttributes withCategory(std::uint32_t category) const noexcept {
    const std::uint32_t mask = tavrox::attributes::kUnitCategoryMask;
    return RegisterAttributes((bits_ & ~mask) | (category & mask));
  }
  // The same word with the rate bit set or cleared.
  [[nodiscard]] constexpr RegisterAttributes withRate(bool rate) const noexcept {
    const std::uint32_t bit = tavrox::attributes::kRateBit;
    return RegisterAttributes(rate ? bits_ | bit : bits_ & ~bit);
  }

  friend constexpr bool operator==(RegisterAttributes, RegisterAttributes) noexcept = default;

 private:
  std::uint32_t bits_ = 0;
};

}  // namespace tolvane
