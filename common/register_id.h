#pragma once
// RegisterID: the 32-bit identifier of a catalogue register.
//
//   bits 28-31 manager, 20-27 class, 12-19 instance, 8-11 category, 0-7 register
//
// GroupID and the ids of the NotLegalRelevantCollection share this layout.
#include <cstdint>

namespace tavrox {

// Id of the end entry that closes a CatalogRecord, Event or EventFlag list.
inline constexpr std::uint32_t kEndOfListId = 0xFFFFFFFFu;
// Id a design gives a register that its catalogue no longer has.
inline constexpr std::uint32_t kInvalidRegisterId = 0xEEEEEEEEu;

struct RegisterIdFields {
  std::uint8_t manager = 0;         // 4 bits
  std::uint8_t classNumber = 0;     // 8 bits
  std::uint8_t instance = 0;        // 8 bits
  std::uint8_t category = 0;        // 4 bits
  std::uint8_t registerNumber = 0;  // 8 bits

  friend constexpr bool operator==(const RegisterIdFields&, const RegisterIdFields&) = default;
};

[[nodiscard]] constexpr std::uint8_t managerOf(std::uint32_t id) noexcept {
  return static_cast<std::uint8_t>((id >> 28) & 0xFu);
}
[[nodiscard]] constexpr std::uint8_t classOf(std::uint32_t id) noexcept {
  return static_cast<std::uint8_t>((id >> 20) & 0xFFu);
}
[[nodiscard]] constexpr std::uint8_t instanceOf(std::uint32_t id) noexcept {
  return static_cast<std::uint8_t>((id >> 12) & 0xFFu);
}
[[nodiscard]] constexpr std::uint8_t categoryOf(std::uint32_t id) noexcept {
  return static_cast<std::uint8_t>((id >> 8) & 0xFu);
}
[[nodiscard]] constexpr std::uint8_t registerOf(std::uint32_t id) noexcept {
  return static_cast<std::uint8_t>(id & 0xFFu);
}

[[nodiscard]] constexpr RegisterIdFields splitRegisterId(std::uint32_t id) noexcept {
  return {managerOf(id), classOf(id), instanceOf(id), categoryOf(id), registerOf(id)};
}

// Manager and category are 4-bit fields; higher bits given for them are dropped
// rather than spilling into the neighbouring field.
[[nodiscard]] constexpr std::uint32_t composeRegisterId(std::uint8_t manager, std::uint8_t classNumber,
                                                        std::uint8_t instance, std::uint8_t category,
                                                        std::uint8_t registerNumber) noexcept {
  return (static_cast<std::uint32_t>(manager & 0xFu) << 28) |
         (static_cast<std::uint32_t>(classNumber) << 20) |
         (static_cast<std::uint32_t>(instance) << 12) |
         (static_cast<std::uint32_t>(category & 0xFu) << 8) |
         static_cast<std::uint32_t>(registerNumber);
}

[[nodiscard]] constexpr std::uint32_t composeRegisterId(const RegisterIdFields& f) noexcept {
  return composeRegisterId(f.manager, f.classNumber, f.instance, f.category, f.registerNumber);
}

}  // namespace tavrox
