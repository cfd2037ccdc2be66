#pragma once
// Rules of the groups and registers panes: the address Add Group suggests,
// the checks of a typed starting address, the group-count label, the state
// of the register-size editor and which rows show as invalid.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/model/design/design_rows.h"
#include "app/model/design/design_state.h"
#include "app/model/design/register_fields.h"

namespace tolvane {

// A design holds at most this many groups.
inline constexpr std::size_t kMaxGroups = 128;
// Maps of generation-1 targets hold only this many.
inline constexpr std::size_t kGenerationOneMapGroups = 100;
// Highest address a map can hold.
inline constexpr std::int64_t kHighestModbusAddress = 65535;

// Whether a map can hold the address: 0 to 65535.
[[nodiscard]] constexpr bool isMapAddress(std::int64_t address) noexcept {
  return address >= 0 && address <= kHighestModbusAddress;
}
// The address a register's Address cell shows: the number when a map can
// hold it, else "> 65535" (or "< 0").
[[nodiscard]] std::string registerAddressText(std::int64_t address);
// The same for a register as its group shows it: "?" in a group whose
// starting address is not a number. Its hint says why a map does not hold
// the address (empty when one does).
[[nodiscard]] std::string registerAddressText(const RegisterDisplayFields& shown);
[[nodiscard]] std::string_view registerAddressHint(const RegisterDisplayFields& shown);
// The Address cell of a group: its address, or what is stored in its place
// when that is not a number; the hint says why a map does not hold it.
[[nodiscard]] std::string groupAddressText(const GroupRow& group);
[[nodiscard]] std::string_view groupAddressHint(const GroupRow& group);

// A new group: its name and register size (32-bit).
inline constexpr std::string_view kNewGroupName = "[Unnamed Group]";
inline constexpr std::int32_t kNewGroupDataType = 1;
// Longest group name, in characters.
inline constexpr std::size_t kGroupNameMaxChars = 32;

// The register sizes a group can have, by DataType.
inline constexpr std::string_view kRegisterSizeTexts[] = {"16-Bit", "32-Bit"};
// "16-Bit" or "32-Bit"; empty for any other value.
[[nodiscard]] std::string_view registerSizeText(std::int32_t dataType) noexcept;

// The fixed list of suggested Enron groups beside the groups pane.
struct SuggestedGroup {
  std::int32_t address;
  std::string_view name;
};
inline constexpr SuggestedGroup kSuggestedEnronGroups[] = {
    {32, "Alarm/Event Log Registers"},
    {701, "Archive Registers"},
    {3000, "Short (16-bit) Integer Registers"},
    {5000, "Long (32-bit) Integer Registers"},
    {7000, "Float (32-bit) Registers"},
};

// The address of the last register of the first group (in address order)
// that starts at the given address; no value when there is no such group
// or it holds no register.
using LastRegisterAddress = std::function<std::optional<std::int64_t>(std::int64_t startingAddress)>;

// Starting address for a new group. The base is the last used address in
// text order ("701" comes after "7000"), or the address of that group's
// last register; a base of 32 (the Enron event log) counts as 6900. The
// base is rounded up to a multiple of 100; then 100 is added until the
// address is unused. With no groups the answer is 7000. No value when the
// next free hundred would lie past the highest address a map can hold.
[[nodiscard]] std::optional<std::int64_t> suggestGroupAddress(const UsedStartingAddresses& used,
                                                              const LastRegisterAddress& lastRegisterAddress);

// The outcome of checking a typed starting address against the addresses
// in use (which still hold the group's own address).
struct StartingAddressCheck {
  bool accepted = false;
  std::int64_t value = 0;           // the address, when accepted
  std::string_view editorText;      // the editor's error text, when refused
  std::string_view boxText;         // the message shown, when refused

  [[nodiscard]] static StartingAddressCheck accept(std::int64_t value) { return {true, value, {}, {}}; }
};

// Refuses, in this order: an empty text (or one that is not all digits), 0,
// an address above 65535, and an address in use. Addresses are compared as
// numbers: "07000" is 7000. The group's own current address, typed again,
// is no change and passes.
[[nodiscard]] StartingAddressCheck checkStartingAddress(std::string_view typed, const UsedStartingAddresses& used,
                                                        std::optional<std::int64_t> currentAddress = std::nullopt);

// The decimal text the list of used addresses holds for an address.
[[nodiscard]] std::string usedAddressText(std::int64_t address);
// The list of used addresses of the groups; a group whose address is not a
// number uses none.
[[nodiscard]] UsedStartingAddresses usedStartingAddresses(std::span<const GroupRow> groups);

// A colour of a label.
struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const Rgb&) const = default;
};
inline constexpr Rgb kMaroon{128, 0, 0};
inline constexpr Rgb kNavy{0, 0, 128};

// The group-count label and the warning beside it.
struct GroupCountView {
  std::string text;             // "N of 128 groups defined"
  bool warningVisible = false;  // only the first 100 groups reach the map
  Rgb colour = kNavy;           // maroon while the warning shows
};
[[nodiscard]] GroupCountView groupCountView(std::size_t groupCount, std::uint32_t deviceModelId);

// The register size of a group may change unless it holds a pseudo
// register whose field in bits 20-28 of ModbusFlags is 440 or more (the
// Enron archive requests, which need 16-bit groups).
[[nodiscard]] bool registerSizeChangeAllowed(std::span<const RegisterRow> registersOfGroup) noexcept;

// Rows shown in the invalid style: a group whose IsOverlapping is set or
// empty, or that starts where no map reaches; a register carrying the
// invalid mark, or whose address (trueModbusAddress) no map holds.
[[nodiscard]] bool isInvalidGroupRow(const GroupRow& group) noexcept;
[[nodiscard]] bool isInvalidRegisterRow(const RegisterRow& row, std::int64_t address) noexcept;

}  // namespace tolvane
