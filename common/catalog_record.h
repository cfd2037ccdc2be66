#pragma once
// CatalogRecord: one register of a catalogue list (Config, Calibr,
// Collection, Ref, TolvaneAddition). The layout is shared byte for byte by
// the catalogue library, the firmware register modules, the program and
// outside callers, so it is packed and every offset is pinned below.
//
// Read fields through the accessors: records sit at any byte address and a
// reference to a packed member would be misaligned.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/packed_field.h"
#include "common/register_id.h"

namespace tavrox {

// Data kind: bits 8-10 of Attributes.
enum class DataKind : std::uint8_t {
  Integer = 0,      // 32-bit integer
  Float = 1,        // 32-bit floating point
  RegisterTag = 2,  // the value is the RegisterID of another register
  UnitsValue = 3,
  Text = 4,
  // 5 to 7 are not used by any catalogue
};

namespace attributes {

inline constexpr std::uint32_t kUnitCategoryMask = 0x3Fu;
inline constexpr std::uint32_t kUnitFollowsSourceBit = 1u << 7;
inline constexpr std::uint32_t kRateBit = 1u << 14;
inline constexpr std::uint32_t kFixedUnitsBit = 1u << 15;

[[nodiscard]] constexpr DataKind dataKind(std::uint32_t attributes) noexcept {
  return static_cast<DataKind>((attributes >> 8) & 0x7u);
}
// Bits 0-5 of a value of kind 0 to 3. No value for a text, whose low bits
// hold its length instead, nor for the unused kinds.
[[nodiscard]] constexpr std::optional<std::uint32_t> unitCategory(std::uint32_t attributes) noexcept {
  if (dataKind(attributes) > DataKind::UnitsValue) return std::nullopt;
  return attributes & kUnitCategoryMask;
}
// Length in bytes of a text (kind 4): bits 0-7, plus 2048 when bit 11 is set.
// Length 0 stands for a one-word text of four characters. No value for other kinds.
[[nodiscard]] constexpr std::optional<std::uint32_t> textLength(std::uint32_t attributes) noexcept {
  if (dataKind(attributes) != DataKind::Text) return std::nullopt;
  return (attributes & 0xFFu) + ((attributes & 0x800u) ? 2048u : 0u);
}
// Bytes the value takes in the stored configuration.
[[nodiscard]] constexpr std::uint32_t valueSize(std::uint32_t attributes) noexcept {
  const auto length = textLength(attributes);
  return length && *length != 0 ? *length : 4u;
}
[[nodiscard]] constexpr bool unitFollowsSource(std::uint32_t attributes) noexcept {
  return (attributes & kUnitFollowsSourceBit) != 0;
}
[[nodiscard]] constexpr bool isRate(std::uint32_t attributes) noexcept {
  return (attributes & kRateBit) != 0;
}
[[nodiscard]] constexpr bool hasFixedUnits(std::uint32_t attributes) noexcept {
  return (attributes & kFixedUnitsBit) != 0;
}

}  // namespace attributes

namespace modbus_flags {

inline constexpr std::uint32_t kReadOnlyBit = 1u << 31;

// 0 and 1 keep a register out of maps; any larger word admits it (bit 31 alone included).
[[nodiscard]] constexpr bool isAvailableForMaps(std::uint32_t flags) noexcept { return flags > 1u; }
[[nodiscard]] constexpr bool isReadOnly(std::uint32_t flags) noexcept {
  return (flags & kReadOnlyBit) != 0;
}

}  // namespace modbus_flags

#pragma pack(push, 1)
struct CatalogRecord {
  std::uint32_t RegisterID;
  std::uint32_t GroupID;  // identity across firmware builds
  char TagID[140];
  char Manager[32];
  char Class[40];
  std::uint32_t Instance;  // for display; 0 when the class has no numbered instances
  char Map[40];            // category name
  char Register[60];       // display name
  std::uint32_t Attributes;
  std::uint32_t ValueOffset;
  std::uint32_t SlaveMapping;
  std::uint32_t ModbusFlags;
  float DefaultValue;
  float MinimumValue;
  float MaximumValue;
  std::uint16_t AuxiliaryFlags;

  // --- readers ---
  [[nodiscard]] std::uint32_t registerId() const noexcept { return u32(offsetof(CatalogRecord, RegisterID)); }
  [[nodiscard]] std::uint32_t groupId() const noexcept { return u32(offsetof(CatalogRecord, GroupID)); }
  [[nodiscard]] std::string_view tagId() const noexcept {
    return packed::loadText(this, offsetof(CatalogRecord, TagID), sizeof TagID);
  }
  [[nodiscard]] std::string_view manager() const noexcept {
    return packed::loadText(this, offsetof(CatalogRecord, Manager), sizeof Manager);
  }
  [[nodiscard]] std::string_view className() const noexcept {
    return packed::loadText(this, offsetof(CatalogRecord, Class), sizeof Class);
  }
  [[nodiscard]] std::uint32_t instance() const noexcept { return u32(offsetof(CatalogRecord, Instance)); }
  [[nodiscard]] std::string_view map() const noexcept {
    return packed::loadText(this, offsetof(CatalogRecord, Map), sizeof Map);
  }
  [[nodiscard]] std::string_view registerName() const noexcept {
    return packed::loadText(this, offsetof(CatalogRecord, Register), sizeof Register);
  }
  [[nodiscard]] std::uint32_t attributes() const noexcept { return u32(offsetof(CatalogRecord, Attributes)); }
  [[nodiscard]] std::uint32_t valueOffset() const noexcept { return u32(offsetof(CatalogRecord, ValueOffset)); }
  [[nodiscard]] std::uint32_t slaveMapping() const noexcept { return u32(offsetof(CatalogRecord, SlaveMapping)); }
  [[nodiscard]] std::uint32_t modbusFlags() const noexcept { return u32(offsetof(CatalogRecord, ModbusFlags)); }
  [[nodiscard]] float defaultValue() const noexcept { return packed::load<float>(this, offsetof(CatalogRecord, DefaultValue)); }
  [[nodiscard]] float minimumValue() const noexcept { return packed::load<float>(this, offsetof(CatalogRecord, MinimumValue)); }
  [[nodiscard]] float maximumValue() const noexcept { return packed::load<float>(this, offsetof(CatalogRecord, MaximumValue)); }
  [[nodiscard]] std::uint16_t auxiliaryFlags() const noexcept {
    return packed::load<std::uint16_t>(this, offsetof(CatalogRecord, AuxiliaryFlags));
  }

  // --- derived ---
  [[nodiscard]] bool isEndEntry() const noexcept { return registerId() == kEndOfListId; }
  [[nodiscard]] DataKind dataKind() const noexcept { return attributes::dataKind(attributes()); }
  [[nodiscard]] std::optional<std::uint32_t> unitCategory() const noexcept { return attributes::unitCategory(attributes()); }
  [[nodiscard]] std::optional<std::uint32_t> textLength() const noexcept { return attributes::textLength(attributes()); }
  [[nodiscard]] std::uint32_t valueSize() const noexcept { return attributes::valueSize(attributes()); }
  [[nodiscard]] bool isAvailableForMaps() const noexcept { return modbus_flags::isAvailableForMaps(modbusFlags()); }
  [[nodiscard]] bool isReadOnly() const noexcept { return modbus_flags::isReadOnly(modbusFlags()); }

  // --- writers (for generators and test fixtures) ---
  void setRegisterId(std::uint32_t v) noexcept { packed::store(this, offsetof(CatalogRecord, RegisterID), v); }
  void setGroupId(std::uint32_t v) noexcept { packed::store(this, offsetof(CatalogRecord, GroupID), v); }
  void setTagId(std::string_view t) noexcept { packed::storeText(this, offsetof(CatalogRecord, TagID), sizeof TagID, t); }
  void setManager(std::string_view t) noexcept { packed::storeText(this, offsetof(CatalogRecord, Manager), sizeof Manager, t); }
  void setClassName(std::string_view t) noexcept { packed::storeText(this, offsetof(CatalogRecord, Class), sizeof Class, t); }
  void setInstance(std::uint32_t v) noexcept { packed::store(this, offsetof(CatalogRecord, Instance), v); }
  void setMap(std::string_view t) noexcept { packed::storeText(this, offsetof(CatalogRecord, Map), sizeof Map, t); }
  void setRegisterName(std::string_view t) noexcept {
    packed::storeText(this, offsetof(CatalogRecord, Register), sizeof Register, t);
  }
  void setAttributes(std::uint32_t v) noexcept { packed::store(this, offsetof(CatalogRecord, Attributes), v); }
  void setValueOffset(std::uint32_t v) noexcept { packed::store(this, offsetof(CatalogRecord, ValueOffset), v); }
  void setSlaveMapping(std::uint32_t v) noexcept { packed::store(this, offsetof(CatalogRecord, SlaveMapping), v); }
  void setModbusFlags(std::uint32_t v) noexcept { packed::store(this, offsetof(CatalogRecord, ModbusFlags), v); }
  void setDefaultValue(float v) noexcept { packed::store(this, offsetof(CatalogRecord, DefaultValue), v); }
  void setMinimumValue(float v) noexcept { packed::store(this, offsetof(CatalogRecord, MinimumValue), v); }
  void setMaximumValue(float v) noexcept { packed::store(this, offsetof(CatalogRecord, MaximumValue), v); }
  void setAuxiliaryFlags(std::uint16_t v) noexcept { packed::store(this, offsetof(CatalogRecord, AuxiliaryFlags), v); }

 private:
  [[nodiscard]] std::uint32_t u32(std::size_t offset) const noexcept { return packed::load<std::uint32_t>(this, offset); }
};
#pragma pack(pop)

static_assert(sizeof(CatalogRecord) == 354);
static_assert(alignof(CatalogRecord) == 1);
static_assert(offsetof(CatalogRecord, RegisterID) == 0);
static_assert(offsetof(CatalogRecord, GroupID) == 4);
static_assert(offsetof(CatalogRecord, TagID) == 8);
static_assert(offsetof(CatalogRecord, Manager) == 148);
static_assert(offsetof(CatalogRecord, Class) == 180);
static_assert(offsetof(CatalogRecord, Instance) == 220);
static_assert(offsetof(CatalogRecord, Map) == 224);
static_assert(offsetof(CatalogRecord, Register) == 264);
static_assert(offsetof(CatalogRecord, Attributes) == 324);
static_assert(offsetof(CatalogRecord, ValueOffset) == 328);
static_assert(offsetof(CatalogRecord, SlaveMapping) == 332);
static_assert(offsetof(CatalogRecord, ModbusFlags) == 336);
static_assert(offsetof(CatalogRecord, DefaultValue) == 340);
static_assert(offsetof(CatalogRecord, MinimumValue) == 344);
static_assert(offsetof(CatalogRecord, MaximumValue) == 348);
static_assert(offsetof(CatalogRecord, AuxiliaryFlags) == 352);
static_assert(sizeof(float) == 4);

}  // namespace tavrox
