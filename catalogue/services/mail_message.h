#pragma once
// A device mail message and its decoding into one line of text.
//
// A mail message is a fixed 284-byte little-endian record: a direction marker
// in its first two header words, a message id, the sending and receiving
// registers, a command and a slave-structure code. The line names them by the
// register catalogue of a firmware build; a detail level chooses a short
// line (0 and 1), a labelled line (2 to 65535) or, at 255 only, a labelled
// line that also shows the numeric code of every name found.
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/catalog_record.h"
#include "common/catalogue_entries.h"
#include "common/packed_field.h"

namespace tavrox::mail {

#pragma pack(push, 1)
struct MailMessage {
  std::uint32_t HeaderWord0;
  std::uint32_t HeaderWord1;
  std::uint32_t HeaderWord2;
  std::uint32_t MessageWord;  // bits 12-31: the message id
  std::uint32_t Source;       // RegisterID of the sender
  std::uint32_t Destination;  // RegisterID of the receiver
  std::uint16_t Command;
  std::uint16_t Reserved;
  std::uint16_t SlaveStructure;
  std::uint8_t Rest[254];

  // A message may sit at any byte address: fields are copied out, never referenced.
  [[nodiscard]] std::uint32_t headerWord0() const noexcept { return u32(offsetof(MailMessage, HeaderWord0)); }
  [[nodiscard]] std::uint32_t headerWord1() const noexcept { return u32(offsetof(MailMessage, HeaderWord1)); }
  [[nodiscard]] std::uint32_t messageId() const noexcept { return u32(offsetof(MailMessage, MessageWord)) >> 12; }
  [[nodiscard]] std::uint32_t source() const noexcept { return u32(offsetof(MailMessage, Source)); }
  [[nodiscard]] std::uint32_t destination() const noexcept { return u32(offsetof(MailMessage, Destination)); }
  [[nodiscard]] std::uint16_t command() const noexcept {
    return packed::load<std::uint16_t>(this, offsetof(MailMessage, Command));
  }
  [[nodiscard]] std::uint16_t slaveStructure() const noexcept {
    return packed::load<std::uint16_t>(this, offsetof(MailMessage, SlaveStructure));
  }

 private:
  [[nodiscard]] std::uint32_t u32(std::size_t offset) const noexcept { return packed::load<std::uint32_t>(this, offset); }
};
#pragma pack(pop)

static_assert(sizeof(MailMessage) == 284);
static_assert(alignof(MailMessage) == 1);
static_assert(offsetof(MailMessage, MessageWord) == 12);
static_assert(offsetof(MailMessage, Source) == 16);
static_assert(offsetof(MailMessage, Destination) == 20);
static_assert(offsetof(MailMessage, Command) == 24);
static_assert(offsetof(MailMessage, SlaveStructure) == 28);
static_assert(offsetof(MailMessage, Rest) == 30);

// The lists a line is decoded by, each bounded by its count.
struct MailCatalogue {
  std::span<const CommandEntry> commands;
  std::span<const SlaveStructureEntry> slaveStructures;
  std::span<const CatalogRecord> config;
  std::span<const CatalogRecord> ref;
  std::span<const CatalogRecord> collection;
};

// The longest line catalogue texts of their field widths can give, and the
// longest structure code ("A255", "NASS"). Callers' buffers hold these and a
// NUL; the decoder never writes more, cutting the line if texts that fill
// their fields without a NUL would make it longer.
inline constexpr std::size_t kLineCharacters = 673;
inline constexpr std::size_t kStructureCodeCharacters = 4;

// Writes the line of `message` into `text` and the code of the slave structure
// it carries ("M", "R", "C" or "A" and the destination's instance, "NASS" for
// an unknown structure class, "NA" when there is none) into `structureCode`.
// Returns the length of the line.
int FormatMailMessage(const MailMessage& message, char* text, char* structureCode, std::uint16_t detailLevel,
                      const MailCatalogue& catalogue) noexcept;

}  // namespace tavrox::mail
