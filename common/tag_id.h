#pragma once
// Splitting a catalogue TagID such as "m32_FC_CB_5_Holding_DailyValue" into
// its parts: "m32", manager code, class code, optional instance number,
// category word and register word.
//
// Only the register word may contain underscores, and a category word never
// begins with a digit, so the split is unambiguous.
#include <cstdint>
#include <optional>
#include <string_view>

namespace tavrox {

struct TagIdParts {
  std::string_view prefix;       // "m32"
  std::string_view managerCode;  // "FC"
  std::string_view classCode;    // "CB"
  // The instance number of the RegisterID, present exactly when the record's
  // Instance field is not 0 (it may differ from that field's value).
  std::optional<std::uint32_t> instance;
  std::string_view categoryWord;  // "Holding"
  // "DailyValue"; underscores included; empty for a Collection tag.
  std::string_view registerWord;

  friend bool operator==(const TagIdParts&, const TagIdParts&) = default;
};

// No value for a text with fewer than three underscores or an instance
// number beyond 32 bits. The parts view into `tagId`.
[[nodiscard]] std::optional<TagIdParts> splitTagId(std::string_view tagId) noexcept;

}  // namespace tavrox
