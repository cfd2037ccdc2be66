#include "catalogue/tavrox_registers.h"

#include <span>

#include "catalogue/services/mail_message.h"
#include "common/catalog_list.h"

namespace tavrox::mail {
namespace {

// A list of entries without an end entry, bounded by its count. A module may
// hand out a null list; it is then empty whatever its count says.
template <typename Entry>
std::span<const Entry> countedList(const void* first, std::uint32_t count) noexcept {
  if (first == nullptr) return {};
  return {static_cast<const Entry*>(first), count};
}

// A record list is bounded by its count and, should the count be larger than
// the list, by its end entry as well.
std::span<const CatalogRecord> recordList(const void* first, std::uint32_t count) noexcept {
  return recordsUntilEnd(static_cast<const CatalogRecord*>(first), count);
}

}  // namespace
}  // namespace tavrox::mail

extern "C" int GetFirmwareCommandString(const char* version, const void* message, char* text, char* structureCode,
                                        std::uint16_t detailLevel) {
  using namespace tavrox;
  using namespace tavrox::mail;
  if (version == nullptr || message == nullptr || text == nullptr || structureCode == nullptr) {
    return 0;
  }
  // Each getter binds its module by itself, in this order.
  MailCatalogue catalogue;
  const void* commands = GetFirmwareCommandList(version);
  catalogue.commands = countedList<CommandEntry>(commands, GetFirmwareCommandListSize(version));
  const void* slaveStructures = GetFirmwareSlaveStructureList(version);
  catalogue.slaveStructures =
      countedList<SlaveStructureEntry>(slaveStructures, GetFirmwareSlaveStructureListSize(version));
  const void* config = GetFirmwareConfigList(version);
  catalogue.config = recordList(config, GetFirmwareConfigListSize(version));
  const void* ref = GetFirmwareRefList(version);
  catalogue.ref = recordList(ref, GetFirmwareRefListSize(version));
  const void* collection = GetFirmwareCollectionList(version);
  catalogue.collection = recordList(collection, GetFirmwareCollectionListSize(version));
  return FormatMailMessage(*static_cast<const MailMessage*>(message), text, structureCode, detailLevel, catalogue);
}
