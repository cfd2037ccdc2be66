/*
 * Works out what the groups and registers panes show and accept: the text and hints of Address
 * cells, the starting address Add Group suggests, the check of a typed starting address, the
 * group-count label, whether a group's register size may change and which rows are drawn invalid.
 * Used addresses are kept as decimal text, so their set order is text order. suggestGroupAddress
 * takes its base from the last entry in that order. checkStartingAddress compares typed numbers
 * through the same text.
 */
#include "app/model/rules/group_rules.h"

#include <algorithm>
#include <charconv>

#include "app/model/design/register_fields.h"
#include "app/model/texts/window_texts.h"

namespace tolvane {

namespace {

constexpr std::int64_t kAddressStep = 100;
constexpr std::int64_t kFirstSuggestionBase = 6900;
constexpr std::int64_t kEnronEventLogAddress = 32;
// RegisterStr of a row that re-resolution did not find.
constexpr std::string_view kInvalidRegisterStr = "0xEEEEEEEE";
// Pseudo registers whose flag field reaches this value are Enron archive
// requests.
constexpr std::uint32_t kArchiveRequestField = 440;

// Reads a whole decimal text. Empty text, trailing characters or a value too large for int64 give
// no value.
std::optional<std::int64_t> parseAddress(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A text such as "7000x" parses up to the 'x' but is refused, because the whole text must be
  // used.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

StartingAddressCheck refuse(std::string_view editorText, std::string_view boxText) {
  return {false, 0, editorText, boxText};
}

}  // namespace

std::string_view registerSizeText(std::int32_t dataType) noexcept {
  // A negative DataType or one of 2 or more would index past the two-entry table, so it gives an
  // empty text.
  if (dataType < 0 || static_cast<std::size_t>(dataType) >= std::size(kRegisterSizeTexts)) return {};
  return kRegisterSizeTexts[dataType];
}

std::string usedAddressText(std::int64_t address) { return std::to_string(address); }

std::string registerAddressText(const RegisterDisplayFields& shown) {
  // The cell cannot show a register address when its group has no numeric base, so it shows the
  // fixed "not a number" text.
  if (shown.groupAddressNotANumber) return std::string(texts::kAddressOfNoNumber);
  return registerAddressText(shown.trueModbusId);
}

std::string_view registerAddressHint(const RegisterDisplayFields& shown) {
  if (shown.groupAddressNotANumber) return texts::kAddressNotANumberHint;
  return isMapAddress(shown.trueModbusId) ? std::string_view() : texts::kAddressOutsideMapHint;
}

std::string groupAddressText(const GroupRow& group) {
  // A stored non-numeric address is shown as it stands, in place of the number.
  return group.addressNotANumber ? *group.addressNotANumber : std::to_string(group.startingAddress);
}

std::string_view groupAddressHint(const GroupRow& group) {
  if (group.addressNotANumber) return texts::kAddressNotANumberHint;
  return isMapAddress(group.startingAddress) ? std::string_view() : texts::kAddressOutsideMapHint;
}

UsedStartingAddresses usedStartingAddresses(std::span<const GroupRow> groups) {
  UsedStartingAddresses used;
  for (const GroupRow& group : groups) {
    // Each numeric address is keyed by its decimal text, so 701 sorts after 7000.
    if (!group.addressNotANumber) used.insert(usedAddressText(group.startingAddress));
  }
  return used;
}

std::string registerAddressText(std::int64_t address) {
  if (isMapAddress(address)) return std::to_string(address);
  return std::string(address < 0 ? texts::kAddressBelowMap : texts::kAddressAboveMap);
}

std::optional<std::int64_t> suggestGroupAddress(const UsedStartingAddresses& used,
                                                const LastRegisterAddress& lastRegisterAddress) {
  std::int64_t base = kFirstSuggestionBase;
  if (!used.empty()) {
    // An entry that does not parse leaves the base at 6900.
    if (const auto last = parseAddress(*used.rbegin())) {
      base = *last;
      if (lastRegisterAddress) {
        if (const auto end = lastRegisterAddress(base)) base = *end;
      }
    }
    // A base of 32 would give a suggestion of 200. Counting it as 6900 makes the first suggestion
    // 7000, if that is free.
    if (base == kEnronEventLogAddress) base = kFirstSuggestionBase;
  }
  // Past the top already: every candidate would be too.
  if (base > kHighestModbusAddress) return std::nullopt;
  // Rounded up to the next multiple of 100 (a negative base, which only a
  // crafted file holds, rounds towards zero).
  std::int64_t address = base >= 0 ? (base + kAddressStep - 1) / kAddressStep * kAddressStep
                                   : base / kAddressStep * kAddressStep;
  // At least one step is always taken, so the rounded base itself is never suggested. A base of
  // 7000 gives 7100; a base of 701 rounds to 800 and gives 900.
  do {
    address += kAddressStep;
    // A base of 65450 rounds to 65500 and steps to 65600, so there is no suggestion.
    if (address > kHighestModbusAddress) return std::nullopt;
  } while (used.contains(usedAddressText(address)));
  return address;
}

StartingAddressCheck checkStartingAddress(std::string_view typed, const UsedStartingAddresses& used,
                                          std::optional<std::int64_t> currentAddress) {
  // The editor lets only digits through; anything else counts as nothing.
  const bool digitsOnly =
      !typed.empty() && std::all_of(typed.begin(), typed.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!digitsOnly) return refuse(texts::kAddressBlankEditor, texts::kAddressBlankBox);
  // Leading zeros do not make another address; more digits than a number
  // holds is simply too large.
  const std::string_view significant = typed.substr(std::min(typed.find_first_not_of('0'), typed.size()));
  if (significant.empty()) return refuse(texts::kAddressZeroEditor, texts::kAddressZeroBox);
  const auto value = parseAddress(significant);
  // A digit run that overflows int64 fails to parse and is refused as too large, like 70000.
  if (!value || *value > kHighestModbusAddress) {
    return refuse(texts::kAddressTooLargeEditor, texts::kAddressTooLargeBox);
  }
  // This only matches when currentAddress holds a value, because a disengaged optional never
  // equals a number. The check runs before the uniqueness check because the group's own address is
  // still in the used set.
  if (*value == currentAddress) return StartingAddressCheck::accept(*value);
  if (used.contains(usedAddressText(*value))) {
    return refuse(texts::kAddressNotUniqueEditor, texts::kAddressNotUniqueBox);
  }
  return StartingAddressCheck::accept(*value);
}

GroupCountView groupCountView(std::size_t groupCount, std::uint32_t deviceModelId) {
  GroupCountView view;
  view.text = std::to_string(groupCount) + " of " + std::to_string(kMaxGroups) + std::string(texts::kGroupsDefinedSuffix);
  // The warning shows only when the model id's low four bits are 1 and more than 100 groups exist.
  // With 101 groups it shows; with 100 it does not.
  view.warningVisible = (deviceModelId & 0xFu) == 1u && groupCount > kGenerationOneMapGroups;
  view.colour = view.warningVisible ? kMaroon : kNavy;
  return view;
}

bool registerSizeChangeAllowed(std::span<const RegisterRow> registersOfGroup) noexcept {
  return std::none_of(registersOfGroup.begin(), registersOfGroup.end(), [](const RegisterRow& row) {
    // The 9-bit field is taken from bits 20-28. Flags whose field is 440 block the change; a field
    // of 439 or a register that is not a pseudo register does not.
    return row.registerId == kPseudoRegisterId && ((row.modbusFlags >> 20) & 0x1FFu) >= kArchiveRequestField;
  });
}

bool isInvalidGroupRow(const GroupRow& group) noexcept {
  // An IsOverlapping that was never set counts as overlapping.
  return group.isOverlapping.value_or(true) || !isMapAddress(group.startingAddress);
}

bool isInvalidRegisterRow(const RegisterRow& row, std::int64_t address) noexcept {
  // A register fails if it carries the mark that re-resolution writes, or if its address is
  // outside 0..65535.
  return row.registerStr == kInvalidRegisterStr || !isMapAddress(address);
}

}  // namespace tolvane
