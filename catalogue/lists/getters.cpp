#include "catalogue/tavrox_registers.h"

#include <string>
#include <string_view>
#include <type_traits>

#include "catalogue/data/builtin_tables.h"
#include "catalogue/lists/build_number.h"
#include "catalogue/lists/module_binding.h"
#include "common/catalog_record.h"
#include "common/catalogue_entries.h"
#include "common/list_kind.h"

namespace tavrox {

namespace {

// The getters hand entries out by block size alone; the sizes must be those
// of the entry formats that readers overlay on the blocks.
static_assert(listKindInfo(ListKind::Command).entryBytes == sizeof(CommandEntry));
static_assert(listKindInfo(ListKind::SlaveStructure).entryBytes == sizeof(SlaveStructureEntry));
static_assert(listKindInfo(ListKind::Override).entryBytes == sizeof(OverrideEntry));
static_assert(listKindInfo(ListKind::Config).entryBytes == sizeof(CatalogRecord));
static_assert(listKindInfo(ListKind::Calibr).entryBytes == sizeof(CatalogRecord));
static_assert(listKindInfo(ListKind::Collection).entryBytes == sizeof(CatalogRecord));
static_assert(listKindInfo(ListKind::Ref).entryBytes == sizeof(CatalogRecord));
static_assert(listKindInfo(ListKind::TolvaneAddition).entryBytes == sizeof(CatalogRecord));
static_assert(listKindInfo(ListKind::Event).entryBytes == sizeof(EventEntry));
static_assert(listKindInfo(ListKind::EventFlag).entryBytes == sizeof(EventFlagEntry));
static_assert(listKindInfo(ListKind::NotLegalRelevantCollection).entryBytes == sizeof(std::uint32_t));

enum class Role { List, Size };

// What a getter of a role hands back; a module's getter returns the same.
template <Role R>
using Answer = std::conditional_t<R == Role::List, const void*, std::uint32_t>;

// The module's getter of a role, as the modules define it.
template <Role R>
using ModuleGetter = std::conditional_t<R == Role::List, TavroxModuleListGetter, TavroxModuleSizeGetter>;

template <ListKind K, Role R>
constexpr std::string_view kKindText =
    R == Role::List ? listKindInfo(K).listText : listKindInfo(K).sizeText;

template <Role R>
Answer<R> builtinAnswer(BuiltinSet set, ListKind kind) noexcept {
  const data::BuiltinTable table = data::builtinTable(set, kind);
  if constexpr (R == Role::List) {
    return table.first;
  } else {
    return table.count;
  }
}

const char* textOrEmpty(const char* text) noexcept { return text != nullptr ? text : ""; }

// The end shared by both families: call the module's export when it has one
// and pass its answer on as it is, null and zero included; otherwise the
// built-in set answers.
template <Role R>
Answer<R> answerFromModule(ModuleHandle module, const std::string& exportName, BuiltinSet set,
                           ListKind kind) {
  void* symbol = bindExport(module, exportName);
  if (symbol == nullptr) {
    return builtinAnswer<R>(set, kind);
  }
  return reinterpret_cast<ModuleGetter<R>*>(symbol)();
}

// A getter of the target family. Nothing is cached: every call builds the
// names and binds the module anew, so a module dropped into the Registers
// folder is found by the next call.
template <ListKind K, Role R>
Answer<R> targetGetter(const char* version, const char* target) noexcept {
  try {
    const std::string_view targetText = textOrEmpty(target);
    const std::string build = buildText(FoldFirmwareBuild(textOrEmpty(version)));
    std::string fileName = targetModuleFileName(targetText, build);
    std::string exportName = targetExportName(targetText, build, kKindText<K, R>);
    ModuleHandle module = TargetModuleLoader(fileName, exportName, kKindText<K, R>, targetText);
    return answerFromModule<R>(module, exportName, BuiltinSet::Target, K);
  } catch (...) {
    // Callers may be C code: nothing may escape, and the built-in set is
    // always a usable answer.
    return builtinAnswer<R>(BuiltinSet::Target, K);
  }
}

// A getter of the firmware family; as targetGetter.
template <ListKind K, Role R>
Answer<R> firmwareGetter(const char* version) noexcept {
  try {
    const std::string build = buildText(FoldFirmwareBuild(textOrEmpty(version)));
    std::string fileName = firmwareModuleFileName(build);
    std::string exportName = firmwareExportName(build, kKindText<K, R>);
    ModuleHandle module = FirmwareModuleLoader(fileName, exportName, kKindText<K, R>);
    return answerFromModule<R>(module, exportName, BuiltinSet::Firmware, K);
  } catch (...) {
    return builtinAnswer<R>(BuiltinSet::Firmware, K);
  }
}

}  // namespace

}  // namespace tavrox

// The four exports of one kind. The export names must end in the kind texts
// that the modules' export names end in; the assertions tie the two together.
#define TAVROX_DEFINE_LIST_GETTERS(Kind, ListText)                                              \
  static_assert(tavrox::listKindInfo(tavrox::ListKind::Kind).listText == #ListText);            \
  static_assert(tavrox::listKindInfo(tavrox::ListKind::Kind).sizeText == #ListText "Size");     \
  extern "C" const void* GetTarget##ListText(const char* version, const char* target) {         \
    return tavrox::targetGetter<tavrox::ListKind::Kind, tavrox::Role::List>(version, target);   \
  }                                                                                             \
  extern "C" std::uint32_t GetTarget##ListText##Size(const char* version, const char* target) { \
    return tavrox::targetGetter<tavrox::ListKind::Kind, tavrox::Role::Size>(version, target);   \
  }                                                                                             \
  extern "C" const void* GetFirmware##ListText(const char* version) {                           \
    return tavrox::firmwareGetter<tavrox::ListKind::Kind, tavrox::Role::List>(version);         \
  }                                                                                             \
  extern "C" std::uint32_t GetFirmware##ListText##Size(const char* version) {                   \
    return tavrox::firmwareGetter<tavrox::ListKind::Kind, tavrox::Role::Size>(version);         \
  }

TAVROX_DEFINE_LIST_GETTERS(Command, CommandList)
TAVROX_DEFINE_LIST_GETTERS(SlaveStructure, SlaveStructureList)
TAVROX_DEFINE_LIST_GETTERS(Override, OverrideList)
TAVROX_DEFINE_LIST_GETTERS(Config, ConfigList)
TAVROX_DEFINE_LIST_GETTERS(Calibr, CalibrList)
TAVROX_DEFINE_LIST_GETTERS(Collection, CollectionList)
TAVROX_DEFINE_LIST_GETTERS(Ref, RefList)
TAVROX_DEFINE_LIST_GETTERS(TolvaneAddition, TolvaneAdditionList)
TAVROX_DEFINE_LIST_GETTERS(Event, EventList)
TAVROX_DEFINE_LIST_GETTERS(EventFlag, EventFlagList)
TAVROX_DEFINE_LIST_GETTERS(NotLegalRelevantCollection, NotLegalRelevantCollection)
