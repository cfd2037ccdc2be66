#include "common/tag_id.h"

#include <algorithm>
#include <charconv>

namespace tavrox {
namespace {

// Cuts `text` at its first underscore: returns the part before it and leaves
// the part after it in `text`. No value when there is no underscore.
std::optional<std::string_view> takeUntilUnderscore(std::string_view& text) noexcept {
  const std::size_t at = text.find('_');
  if (at == std::string_view::npos) return std::nullopt;
  const std::string_view head = text.substr(0, at);
  text.remove_prefix(at + 1);
  return head;
}

}  // namespace

std::optional<TagIdParts> splitTagId(std::string_view tagId) noexcept {
  TagIdParts parts;
  std::string_view rest = tagId;
  const auto prefix = takeUntilUnderscore(rest);
  const auto manager = prefix ? takeUntilUnderscore(rest) : std::nullopt;
  const auto classCode = manager ? takeUntilUnderscore(rest) : std::nullopt;
  if (!classCode) return std::nullopt;
  parts.prefix = *prefix;
  parts.managerCode = *manager;
  parts.classCode = *classCode;

  // An instance part is a run of digits closed by an underscore.
  const auto digitsEnd = std::find_if(rest.begin(), rest.end(), [](char c) { return c < '0' || c > '9'; });
  const auto digitCount = static_cast<std::size_t>(digitsEnd - rest.begin());
  if (digitCount != 0 && digitCount < rest.size() && rest[digitCount] == '_') {
    std::uint32_t instance = 0;
    const auto result = std::from_chars(rest.data(), rest.data() + digitCount, instance);
    if (result.ec != std::errc{}) return std::nullopt;
    parts.instance = instance;
    rest.remove_prefix(digitCount + 1);
  }

  const std::size_t at = rest.find('_');
  parts.categoryWord = rest.substr(0, at);
  if (at != std::string_view::npos) parts.registerWord = rest.substr(at + 1);
  return parts;
}

}  // namespace tavrox
