#include "catalogue/services/mail_message.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "common/register_id.h"

namespace tavrox::mail {
namespace {

// A line written straight into the caller's buffer, never longer than its
// capacity and always NUL-terminated.
class LineWriter {
 public:
  LineWriter(char* buffer, std::size_t capacity) noexcept : buffer_(buffer), capacity_(capacity) {
    buffer_[0] = '\0';
  }

  void append(std::string_view text) noexcept {
    if (text.empty()) return;  // an empty view may carry no address to copy from
    const std::size_t length = std::min(text.size(), capacity_ - length_);
    std::memcpy(buffer_ + length_, text.data(), length);
    length_ += length;
    buffer_[length_] = '\0';
  }

  __attribute__((format(printf, 2, 3))) void appendFormatted(const char* format, ...) noexcept {
    std::array<char, 32> piece{};  // numbers and fixed words only; texts go through append()
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vsnprintf(piece.data(), piece.size(), format, arguments);
    va_end(arguments);
    if (written > 0) {
      append({piece.data(), std::min(static_cast<std::size_t>(written), piece.size() - 1)});
    }
  }

  [[nodiscard]] std::size_t length() const noexcept { return length_; }

 private:
  char* buffer_;
  std::size_t capacity_;
  std::size_t length_ = 0;
};

enum class Detail { Short, Labelled, WithCodes };

Detail detailOf(std::uint16_t detailLevel) noexcept {
  if (detailLevel == 255) return Detail::WithCodes;
  return detailLevel >= 2 ? Detail::Labelled : Detail::Short;
}

std::string_view directionMarker(const MailMessage& message) noexcept {
  if (message.headerWord0() == 0x0000C0FFu && message.headerWord1() == 0x21414952u) return "[Rec],";
  if (message.headerWord0() == 0x52494121u && message.headerWord1() == 0xFFC00000u) return "[Snd],";
  return {};
}

// How much of the hierarchy an id names, from 0 (one register) to 4 (a whole
// manager), and the mask that gives a catalogue id's bits at that level.
struct TagLevel {
  int level;
  std::uint32_t mask;
};

TagLevel tagLevelOf(std::uint32_t id) noexcept {
  if ((id & 0x0FFFFFFFu) == 0) return {4, 0xF0000000u};
  if ((id & 0x000FFFFFu) == 0) return {3, 0xFFF00000u};
  if ((id & 0x00000FFFu) == 0) return {2, 0xFFFFF000u};
  if ((id & 0x000000FFu) == 0) return {1, 0xFFFFFF00u};
  return {0, 0xFFFFFFFFu};
}

// The first record of `records` inside the part of the hierarchy `id` names.
const CatalogRecord* findTagRecord(std::uint32_t id, const TagLevel& tag,
                                   std::span<const CatalogRecord> records) noexcept {
  const auto match = std::find_if(records.begin(), records.end(),
                                  [&](const CatalogRecord& record) { return (record.registerId() & tag.mask) == id; });
  return match != records.end() ? &*match : nullptr;
}

// The names of a record down to the level of the id looked up: manager,
// class with its instance number, category and register, joined by ": ".
// An instance number (read as signed) shows only down to the instance level
// and only when it is not 0; the short line then leaves out the manager.
void appendTagText(LineWriter& line, const CatalogRecord& record, int level, Detail detail) noexcept {
  const auto instance = static_cast<std::int32_t>(record.instance());
  const bool numbered = level <= 2 && instance != 0;
  const bool withManager = !numbered || detail != Detail::Short;
  std::string_view separator;
  const auto appendName = [&](std::string_view name) {
    line.append(separator);
    line.append(name);
    separator = ": ";
  };
  if (withManager) appendName(record.manager());
  if (level <= 3) appendName(record.className());
  if (numbered) line.appendFormatted(" #%d", instance);
  if (level <= 1) appendName(record.map());
  if (level == 0) appendName(record.registerName());
}

// The catalogue text of a register id: searched in the Config, then the Ref,
// then the Collection list.
void appendTagId(LineWriter& line, std::uint32_t id, Detail detail, const MailCatalogue& catalogue) noexcept {
  const TagLevel tag = tagLevelOf(id);
  for (const std::span<const CatalogRecord> list : {catalogue.config, catalogue.ref, catalogue.collection}) {
    if (const CatalogRecord* record = findTagRecord(id, tag, list)) {
      appendTagText(line, *record, tag.level, detail);
      // The id looked up, not the record's: a record stands for every id it shares the masked bits with.
      if (detail == Detail::WithCodes) line.appendFormatted(" (0x%08X)", id);
      return;
    }
  }
  line.appendFormatted("Unknown ID: 0x%08X", id);
}

constexpr std::uint16_t kSetSlaveStructure = 0x0600;
constexpr std::uint16_t kSendSlaveStructure = 0x0602;
constexpr std::uint16_t kValidateSlaveStructure = 0x061A;

// The short line names the three commands of a slave's configuration by a word.
std::string_view shortCommandName(std::uint16_t code) noexcept {
  switch (code) {
    case kSetSlaveStructure: return "Set";
    case kSendSlaveStructure: return "Send";
    case kValidateSlaveStructure: return "Validate";
    default: return {};
  }
}

void appendCommandName(LineWriter& line, std::uint16_t code, Detail detail, const MailCatalogue& catalogue) noexcept {
  const auto entry = std::find_if(catalogue.commands.begin(), catalogue.commands.end(),
                                  [code](const CommandEntry& e) { return e.code() == code; });
  if (entry == catalogue.commands.end()) {
    line.appendFormatted("Unknown Command (0x%04X)", code);
    return;
  }
  const std::string_view shortName = detail == Detail::Short ? shortCommandName(code) : std::string_view{};
  line.append(shortName.empty() ? entry->name() : shortName);
  if (detail == Detail::WithCodes) line.appendFormatted(" (0x%04X)", code);
}

// Commands whose message carries a slave structure.
bool carriesSlaveStructure(std::uint16_t command) noexcept {
  return command == kSetSlaveStructure || command == kSendSlaveStructure || command == 0x0616 ||
         command == 0x0618 || command == kValidateSlaveStructure;
}

struct StructureKind {
  std::string_view classPrefix;
  char letter;
};

constexpr std::array<StructureKind, 4> kStructureKinds{{
    {"Slave_MAINT", 'M'},
    {"Slave_RT", 'R'},
    {"Slave_CONFIG", 'C'},
    {"Slave_ARCH", 'A'},
}};

void writeStructureCode(char* structureCode, const char* text) noexcept {
  std::snprintf(structureCode, kStructureCodeCharacters + 1, "%s", text);
}

void writeStructureCode(char* structureCode, std::string_view structureClass, std::uint32_t destination) noexcept {
  for (const StructureKind& kind : kStructureKinds) {
    if (structureClass.starts_with(kind.classPrefix)) {
      std::snprintf(structureCode, kStructureCodeCharacters + 1, "%c%u", kind.letter,
                    static_cast<unsigned>(instanceOf(destination)));
      return;
    }
  }
  writeStructureCode(structureCode, "NASS");
}

void appendSlaveStructure(LineWriter& line, char* structureCode, std::uint16_t code, std::uint32_t destination,
                          Detail detail, const MailCatalogue& catalogue) noexcept {
  const auto entry = std::find_if(catalogue.slaveStructures.begin(), catalogue.slaveStructures.end(),
                                  [code](const SlaveStructureEntry& e) { return e.code() == code; });
  if (entry == catalogue.slaveStructures.end()) {
    line.appendFormatted("Unknown Structure (0x%04X)", code);
    writeStructureCode(structureCode, "NA");
    return;
  }
  line.append(entry->name());
  if (detail == Detail::WithCodes) line.appendFormatted(" (0x%04X)", code);
  writeStructureCode(structureCode, entry->structureClass(), destination);
}

}  // namespace

int FormatMailMessage(const MailMessage& message, char* text, char* structureCode, std::uint16_t detailLevel,
                      const MailCatalogue& catalogue) noexcept {
  const Detail detail = detailOf(detailLevel);
  const bool labelled = detail != Detail::Short;
  LineWriter line(text, kLineCharacters);

  line.append(directionMarker(message));
  if (labelled) {
    line.appendFormatted(" MsgID: 0x%05X,", message.messageId());
    line.append(" Source: ");
    appendTagId(line, message.source(), detail, catalogue);
    line.append(",");
  }

  line.append(labelled ? " Destination: " : " ");
  appendTagId(line, message.destination(), detail, catalogue);
  line.append(labelled ? "," : ":");

  line.append(labelled ? " Command: " : " ");
  appendCommandName(line, message.command(), detail, catalogue);
  if (labelled) line.append(",");

  // Decided by the code alone, whether or not the Command list knows it.
  if (carriesSlaveStructure(message.command())) {
    line.append(labelled ? " Slave Structure: " : " ");
    appendSlaveStructure(line, structureCode, message.slaveStructure(), message.destination(), detail, catalogue);
    if (labelled) line.append(",");
  } else {
    writeStructureCode(structureCode, "NA");
  }
  return static_cast<int>(line.length());
}

}  // namespace tavrox::mail
