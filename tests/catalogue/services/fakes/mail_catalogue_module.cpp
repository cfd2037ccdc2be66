// A stand-in firmware register module that serves the mail-message decoder:
// the five list pairs it reads, under the export names of the firmware family.
// Built once per module file with these definitions:
//   FAKE_EXPORT_PREFIX   the export names' head, e.g. GetTavroAFM3210
//   FAKE_MAIL_LISTS      the function of mail_catalogues.h that makes its lists
#include <cstdint>

#include "tests/catalogue/fake_module_trace.h"
#include "tests/catalogue/services/fakes/mail_catalogues.h"

#define FAKE_JOIN2(a, b) a##b
#define FAKE_JOIN(a, b) FAKE_JOIN2(a, b)
#define FAKE_API extern "C" __attribute__((visibility("default")))

namespace {

// Made on first use and kept for as long as the module stays loaded.
const tavrox::fake::MailLists& lists() {
  static const tavrox::fake::MailLists made = tavrox::fake::FAKE_MAIL_LISTS();
  return made;
}

// The counted entries of a list, leaving out the end entry a record list carries.
template <typename Entry>
std::uint32_t countOf(const std::vector<Entry>& list, bool hasEndEntry) {
  return static_cast<std::uint32_t>(list.size() - (hasEndEntry ? 1 : 0));
}

}  // namespace

#define FAKE_LIST_PAIR(ListText, member, hasEndEntry)                                     \
  FAKE_API const void* FAKE_JOIN(FAKE_EXPORT_PREFIX, ListText)() {                        \
    return lists().member.data();                                                         \
  }                                                                                       \
  FAKE_API std::uint32_t FAKE_JOIN(FAKE_EXPORT_PREFIX, FAKE_JOIN(ListText, Size))() {     \
    return countOf(lists().member, hasEndEntry);                                          \
  }

FAKE_LIST_PAIR(CommandList, commands, false)
FAKE_LIST_PAIR(SlaveStructureList, slaveStructures, false)
FAKE_LIST_PAIR(ConfigList, config, true)
FAKE_LIST_PAIR(RefList, ref, true)
FAKE_LIST_PAIR(CollectionList, collection, true)
