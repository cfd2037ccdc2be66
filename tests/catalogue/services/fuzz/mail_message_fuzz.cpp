// Fuzz target: mail messages and detail levels are outside input to the
// decoder. Whatever the bytes, and whatever a module's catalogue texts hold,
// the decoder must stay inside the catalogue's lists and fields and inside
// the caller's buffers, and give a line of the shape its messages have.
//
// Input: byte 0 picks the catalogue (bit 0) and steers ids and codes onto
// catalogue entries (bits 1-4); bytes 1-2 are the detail level; the rest is
// the message, cut to 284 bytes or filled up with zeros.
//
// Catalogues: the library's built-in firmware set, and the stand-in module
// whose texts fill their fields with no NUL (installed by the run script as
// ./Registers/Tavrox_FR3220.dll). Each list is copied into a heap block of
// exactly its counted entries, so that a read past its count is caught.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "catalogue/services/mail_message.h"
#include "catalogue/tavrox_registers.h"

namespace {

using namespace tavrox;
using namespace tavrox::mail;

constexpr const char* kBuiltinVersion = "3.041";
constexpr const char* kFieldFillingVersion = "3.220";

template <typename Entry>
struct OwnedList {
  std::unique_ptr<Entry[]> entries;
  std::size_t count = 0;
  std::span<const Entry> span() const { return {entries.get(), count}; }
};

template <typename Entry>
OwnedList<Entry> copyList(const void* first, std::uint32_t count) {
  OwnedList<Entry> list;
  if (first == nullptr) return list;
  list.count = count;
  list.entries = std::make_unique<Entry[]>(count);
  std::memcpy(static_cast<void*>(list.entries.get()), first, count * sizeof(Entry));
  return list;
}

struct FuzzCatalogue {
  OwnedList<CommandEntry> commands;
  OwnedList<SlaveStructureEntry> slaveStructures;
  OwnedList<CatalogRecord> config;
  OwnedList<CatalogRecord> ref;
  OwnedList<CatalogRecord> collection;
  MailCatalogue view;
};

FuzzCatalogue load(const char* version) {
  FuzzCatalogue c;
  c.commands = copyList<CommandEntry>(GetFirmwareCommandList(version), GetFirmwareCommandListSize(version));
  c.slaveStructures =
      copyList<SlaveStructureEntry>(GetFirmwareSlaveStructureList(version), GetFirmwareSlaveStructureListSize(version));
  c.config = copyList<CatalogRecord>(GetFirmwareConfigList(version), GetFirmwareConfigListSize(version));
  c.ref = copyList<CatalogRecord>(GetFirmwareRefList(version), GetFirmwareRefListSize(version));
  c.collection = copyList<CatalogRecord>(GetFirmwareCollectionList(version), GetFirmwareCollectionListSize(version));
  c.view = {c.commands.span(), c.slaveStructures.span(), c.config.span(), c.ref.span(), c.collection.span()};
  return c;
}

void require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "fuzz set-up: %s\n", what);
    std::abort();
  }
}

const FuzzCatalogue& catalogue(int which) {
  static const FuzzCatalogue builtin = load(kBuiltinVersion);
  static const FuzzCatalogue fieldFilling = load(kFieldFillingVersion);
  return which == 0 ? builtin : fieldFilling;
}

// An id inside the part of the hierarchy a catalogue record belongs to, at
// one of the five tag levels, chosen by the bits of `seed`.
std::uint32_t steeredId(std::uint32_t seed, const MailCatalogue& c) {
  const std::span<const CatalogRecord> lists[] = {c.config, c.ref, c.collection};
  const std::span<const CatalogRecord> list = lists[seed % 3];
  if (list.empty()) return seed;
  constexpr std::uint32_t kLevelMasks[] = {0xFFFFFFFFu, 0xFFFFFF00u, 0xFFFFF000u, 0xFFF00000u, 0xF0000000u};
  return list[(seed >> 2) % list.size()].registerId() & kLevelMasks[(seed >> 28) % 5];
}

template <typename Entry>
std::uint16_t steeredCode(std::uint16_t seed, std::span<const Entry> list) {
  return list.empty() ? seed : list[seed % list.size()].code();
}

bool carriesSlaveStructure(std::uint16_t command) {
  return command == 0x0600 || command == 0x0602 || command == 0x0616 || command == 0x0618 || command == 0x061A;
}

// "NA", "NASS", or a kind letter with an instance number of 0 to 255.
bool isStructureCode(std::string_view code) {
  if (code == "NA" || code == "NASS") return true;
  if (code.size() < 2 || code.size() > 4 || std::string_view("MRCA").find(code[0]) == std::string_view::npos) {
    return false;
  }
  int number = 0;
  for (const char digit : code.substr(1)) {
    if (digit < '0' || digit > '9') return false;
    number = number * 10 + (digit - '0');
  }
  return number <= 255 && (code.size() == 2 || code[1] != '0');
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  require(catalogue(0).config.count > 1000, "the built-in firmware set did not answer");
  const FuzzCatalogue& filling = catalogue(1);
  require(filling.commands.count > 0 && filling.config.count > 0, "the field-filling module did not answer");
  require(std::memchr(filling.commands.entries[0].Name, '\0', sizeof filling.commands.entries[0].Name) == nullptr,
          "the field-filling module's texts hold a NUL");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::uint8_t control = data[0];
  const std::uint16_t detailLevel = static_cast<std::uint16_t>(data[1] | (data[2] << 8));
  const MailCatalogue& c = catalogue(control & 1).view;

  std::array<std::uint8_t, sizeof(MailMessage)> bytes{};
  std::memcpy(bytes.data(), data + 3, std::min(size - 3, bytes.size()));
  const auto field = [&bytes](std::size_t offset, auto value) {
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
  };
  const auto put = [&bytes](std::size_t offset, auto value) { std::memcpy(bytes.data() + offset, &value, sizeof value); };
  if (control & 2) put(16, steeredId(field(16, std::uint32_t{}), c));
  if (control & 4) put(20, steeredId(field(20, std::uint32_t{}), c));
  if (control & 8) put(24, steeredCode(field(24, std::uint16_t{}), c.commands));
  if (control & 16) put(28, steeredCode(field(28, std::uint16_t{}), c.slaveStructures));

  // Heap blocks of exactly the sizes callers provide, made once: a block
  // per input would only fill the allocator's quarantine.
  static const auto message = std::make_unique<MailMessage>();
  static const auto text = std::make_unique<char[]>(kLineCharacters + 1);
  static const auto code = std::make_unique<char[]>(kStructureCodeCharacters + 1);
  std::memcpy(static_cast<void*>(message.get()), bytes.data(), bytes.size());
  const int length = FormatMailMessage(*message, text.get(), code.get(), detailLevel, c);

  const std::string_view line(text.get(), strnlen(text.get(), kLineCharacters + 1));
  const std::string_view structureCode(code.get(), strnlen(code.get(), kStructureCodeCharacters + 1));
  if (length < 0 || static_cast<std::size_t>(length) != line.size() || line.size() > kLineCharacters) std::abort();
  if (!isStructureCode(structureCode)) std::abort();
  if (!carriesSlaveStructure(message->command()) && structureCode != "NA") std::abort();
  if (structureCode.size() > 1 && structureCode[0] != 'N' &&
      std::atoi(code.get() + 1) != static_cast<int>((message->destination() >> 12) & 0xFFu)) {
    std::abort();
  }
  const bool received = message->headerWord0() == 0x0000C0FFu && message->headerWord1() == 0x21414952u;
  const bool sent = message->headerWord0() == 0x52494121u && message->headerWord1() == 0xFFC00000u;
  if (line.starts_with("[Rec],") != received || line.starts_with("[Snd],") != sent) std::abort();
  if (!received && !sent && !line.starts_with(" ")) std::abort();
  return 0;
}
