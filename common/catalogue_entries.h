/*
 * Declares the byte-aligned entries of the smaller catalogue lists and pins every size and offset
 * with static assertions. Each field is read and written through packed::load, loadText, store and
 * storeText at its offsetof, so no reference to a packed member is taken. EventEntry builds its
 * accessors from two local macros that are undefined right after use. A free function reads the
 * collection's ids one word at a time from any byte address.
 */
#pragma once
// The small catalogue entries: Override, Command, SlaveStructure, Event and
// EventFlag lists, and the ids of the NotLegalRelevantCollection. Packed,
// little-endian, NUL-filled texts; shared byte for byte with the firmware
// register modules and outside callers. Read them through the accessors.
//
// Command, SlaveStructure, Override and NotLegalRelevantCollection arrays have
// no end entry (their size getter bounds them); Event and EventFlag arrays end
// with an entry whose first word is kEndOfListId.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/packed_field.h"
#include "common/register_id.h"

namespace tavrox {

#pragma pack(push, 1)

// One 64-byte entry: a 4-byte group id, then a 60-byte name directly after it at byte 4.
struct OverrideEntry {
  std::uint32_t GroupID;  // matched against CatalogRecord::GroupID, never RegisterID
  char Name[60];          // display name replacing the register's own

  // The text readers get sizeof of their field as the bound, so each text is limited to its own
  // width.
  [[nodiscard]] std::uint32_t groupId() const noexcept { return packed::load<std::uint32_t>(this, offsetof(OverrideEntry, GroupID)); }
  [[nodiscard]] std::string_view name() const noexcept { return packed::loadText(this, offsetof(OverrideEntry, Name), sizeof Name); }
  void setGroupId(std::uint32_t v) noexcept { packed::store(this, offsetof(OverrideEntry, GroupID), v); }
  void setName(std::string_view t) noexcept { packed::storeText(this, offsetof(OverrideEntry, Name), sizeof Name, t); }
};

// 122 bytes, with a 2-byte code at 0 and the 120-byte name straight after at 2; packing at 1
// leaves no gap after the code.
struct CommandEntry {
  std::uint16_t Code;
  char Name[120];

  [[nodiscard]] std::uint16_t code() const noexcept { return packed::load<std::uint16_t>(this, offsetof(CommandEntry, Code)); }
  [[nodiscard]] std::string_view name() const noexcept { return packed::loadText(this, offsetof(CommandEntry, Name), sizeof Name); }
  void setCode(std::uint16_t v) noexcept { packed::store(this, offsetof(CommandEntry, Code), v); }
  void setName(std::string_view t) noexcept { packed::storeText(this, offsetof(CommandEntry, Name), sizeof Name, t); }
};

// Also 122 bytes: the code, then two 60-byte texts at 2 and 62, since 2 + 60 + 60 = 122.
struct SlaveStructureEntry {
  std::uint16_t Code;
  char Name[60];
  char StructureClass[60];  // "Slave_MAINTdata", "Slave_RTdata", "Slave_CONFIGdata" or "Slave_ARCHdata"

  [[nodiscard]] std::uint16_t code() const noexcept { return packed::load<std::uint16_t>(this, offsetof(SlaveStructureEntry, Code)); }
  [[nodiscard]] std::string_view name() const noexcept {
    return packed::loadText(this, offsetof(SlaveStructureEntry, Name), sizeof Name);
  }
  [[nodiscard]] std::string_view structureClass() const noexcept {
    return packed::loadText(this, offsetof(SlaveStructureEntry, StructureClass), sizeof StructureClass);
  }
  void setCode(std::uint16_t v) noexcept { packed::store(this, offsetof(SlaveStructureEntry, Code), v); }
  void setName(std::string_view t) noexcept { packed::storeText(this, offsetof(SlaveStructureEntry, Name), sizeof Name, t); }
  void setStructureClass(std::string_view t) noexcept {
    packed::storeText(this, offsetof(SlaveStructureEntry, StructureClass), sizeof StructureClass, t);
  }
};

// 408 bytes: the 4-byte id, six 52-byte texts and the 80-byte Identifier, then three words, since
// 4 + 6×52 + 80 + 3×4 = 408.
struct EventEntry {
  std::uint32_t EventID;  // bit 15 class, 10-14 group, 5-9 event; kEndOfListId ends the list
  char Kind[52];          // "Events" or "Alarms"
  char GroupName[52];
  char Name[52];
  char Identifier[80];
  char Description[52];
  char Param1Label[52];
  char Param2Label[52];
  std::uint32_t Param1Type;  // 0 = no parameter
  std::uint32_t Param2Type;
  std::uint32_t FlagCount;   // this event's run of entries in the EventFlag list

// Expands to a getter and a setter over one char array of EventEntry, with the array's sizeof as
// the text bound.
#define TAVROX_TEXT_FIELD(getter, setter, field)                                             \
  [[nodiscard]] std::string_view getter() const noexcept {                                   \
    return packed::loadText(this, offsetof(EventEntry, field), sizeof field);                \
  }                                                                                          \
  void setter(std::string_view t) noexcept {                                                 \
    packed::storeText(this, offsetof(EventEntry, field), sizeof field, t);                   \
  }
// The same pair for a 4-byte word, loaded and stored at the member's offset without needing
// alignment.
#define TAVROX_U32_FIELD(getter, setter, field)                                              \
  [[nodiscard]] std::uint32_t getter() const noexcept {                                      \
    return packed::load<std::uint32_t>(this, offsetof(EventEntry, field));                   \
  }                                                                                          \
  void setter(std::uint32_t v) noexcept { packed::store(this, offsetof(EventEntry, field), v); }

  // Each line yields two members. The macro bodies name EventEntry inside offsetof, so they fit no
  // other struct.
  TAVROX_U32_FIELD(eventId, setEventId, EventID)
  TAVROX_TEXT_FIELD(kind, setKind, Kind)
  TAVROX_TEXT_FIELD(groupName, setGroupName, GroupName)
  TAVROX_TEXT_FIELD(name, setName, Name)
  TAVROX_TEXT_FIELD(identifier, setIdentifier, Identifier)
  TAVROX_TEXT_FIELD(description, setDescription, Description)
  TAVROX_TEXT_FIELD(param1Label, setParam1Label, Param1Label)
  TAVROX_TEXT_FIELD(param2Label, setParam2Label, Param2Label)
  TAVROX_U32_FIELD(param1Type, setParam1Type, Param1Type)
  TAVROX_U32_FIELD(param2Type, setParam2Type, Param2Type)
  TAVROX_U32_FIELD(flagCount, setFlagCount, FlagCount)
#undef TAVROX_TEXT_FIELD
#undef TAVROX_U32_FIELD

  [[nodiscard]] bool isEndEntry() const noexcept { return eventId() == kEndOfListId; }
};

// 136 bytes: a 4-byte code, a 52-byte name at 4 and an 80-byte identifier at 56. A code built as
// described adds the flag number to the event's id; for example, EventID 0x8860 with flag 3 gives
// 0x8863.
struct EventFlagEntry {
  std::uint32_t FlagCode;  // the event's EventID plus the flag number (0-31); kEndOfListId ends the list
  char Name[52];
  char Identifier[80];

  [[nodiscard]] std::uint32_t flagCode() const noexcept { return packed::load<std::uint32_t>(this, offsetof(EventFlagEntry, FlagCode)); }
  [[nodiscard]] std::string_view name() const noexcept { return packed::loadText(this, offsetof(EventFlagEntry, Name), sizeof Name); }
  [[nodiscard]] std::string_view identifier() const noexcept {
    return packed::loadText(this, offsetof(EventFlagEntry, Identifier), sizeof Identifier);
  }
  void setFlagCode(std::uint32_t v) noexcept { packed::store(this, offsetof(EventFlagEntry, FlagCode), v); }
  void setName(std::string_view t) noexcept { packed::storeText(this, offsetof(EventFlagEntry, Name), sizeof Name, t); }
  void setIdentifier(std::string_view t) noexcept {
    packed::storeText(this, offsetof(EventFlagEntry, Identifier), sizeof Identifier, t);
  }
  // An end entry is known by its code alone; its texts are not looked at.
  [[nodiscard]] bool isEndEntry() const noexcept { return flagCode() == kEndOfListId; }
};

#pragma pack(pop)

// These fail the build whenever a field moves or a struct changes size, so any layout change has
// to change these numbers with it.
static_assert(sizeof(OverrideEntry) == 64);
static_assert(offsetof(OverrideEntry, GroupID) == 0);
static_assert(offsetof(OverrideEntry, Name) == 4);

static_assert(sizeof(CommandEntry) == 122);
static_assert(offsetof(CommandEntry, Code) == 0);
static_assert(offsetof(CommandEntry, Name) == 2);

static_assert(sizeof(SlaveStructureEntry) == 122);
static_assert(offsetof(SlaveStructureEntry, Code) == 0);
static_assert(offsetof(SlaveStructureEntry, Name) == 2);
static_assert(offsetof(SlaveStructureEntry, StructureClass) == 62);

// Each offset is the previous one plus that field's width: 4, 56, 108, 160, then +80 to 240, then
// steps of 52 to 396, then steps of 4.
static_assert(sizeof(EventEntry) == 408);
static_assert(offsetof(EventEntry, EventID) == 0);
static_assert(offsetof(EventEntry, Kind) == 4);
static_assert(offsetof(EventEntry, GroupName) == 56);
static_assert(offsetof(EventEntry, Name) == 108);
static_assert(offsetof(EventEntry, Identifier) == 160);
static_assert(offsetof(EventEntry, Description) == 240);
static_assert(offsetof(EventEntry, Param1Label) == 292);
static_assert(offsetof(EventEntry, Param2Label) == 344);
static_assert(offsetof(EventEntry, Param1Type) == 396);
static_assert(offsetof(EventEntry, Param2Type) == 400);
static_assert(offsetof(EventEntry, FlagCount) == 404);

static_assert(sizeof(EventFlagEntry) == 136);
static_assert(offsetof(EventFlagEntry, FlagCode) == 0);
static_assert(offsetof(EventFlagEntry, Name) == 4);
static_assert(offsetof(EventFlagEntry, Identifier) == 56);

// Alignment 1 lets an array of any of these start at any byte address; only the packed accessors
// read such an array.
static_assert(alignof(OverrideEntry) == 1 && alignof(CommandEntry) == 1 && alignof(SlaveStructureEntry) == 1 &&
              alignof(EventEntry) == 1 && alignof(EventFlagEntry) == 1);

// One 4-byte id of the NotLegalRelevantCollection (RegisterID layout with the
// instance and register bits zero), read from an array at any byte address.
[[nodiscard]] inline std::uint32_t notLegalRelevantIdAt(const void* first, std::size_t index) noexcept {
  // Entry i starts at byte 4×i, so index 3 reads the word at offset 12, aligned or not.
  return packed::load<std::uint32_t>(first, index * sizeof(std::uint32_t));
}

}  // namespace tavrox
