// The converter and boot-loader code exports of a converter module.
//
// The legacy four-argument converter (Tavrox_FR3106) converts from the fixed
// source model "TavroAG1"; the target-scheme converters pass their caller's
// model text on. A conversion places every value by the module's own lists,
// those its own getters hand out. The conversion keeps module-wide state,
// so conversions are taken one at a time (converter_entry.h), and nothing
// is thrown across the module's boundary.
#include "catalogue/tavrox_registers.h"
#include "modules/exports/converter_entry.h"
#include "modules/exports/register_module.h"

// The module's own list getters (list_exports.cpp).
TAVROX_MODULE_EXPORT TavroxModuleListGetter TAVROX_MODULE_JOIN(TAVROX_MODULE_GETTERS, ConfigList);
TAVROX_MODULE_EXPORT TavroxModuleListGetter TAVROX_MODULE_JOIN(TAVROX_MODULE_GETTERS, RefList);
TAVROX_MODULE_EXPORT TavroxModuleListGetter TAVROX_MODULE_JOIN(TAVROX_MODULE_GETTERS, CalibrList);
TAVROX_MODULE_EXPORT TavroxModuleListGetter TAVROX_MODULE_JOIN(TAVROX_MODULE_GETTERS, CollectionList);

namespace {

constexpr tavrox::modules::ConverterIdentity kModule{TAVROX_MODULE_TARGET,
                                                     TAVROX_MODULE_BUILD,
                                                     &TAVROX_MODULE_JOIN(TAVROX_MODULE_GETTERS, ConfigList),
                                                     &TAVROX_MODULE_JOIN(TAVROX_MODULE_GETTERS, RefList),
                                                     &TAVROX_MODULE_JOIN(TAVROX_MODULE_GETTERS, CalibrList),
                                                     &TAVROX_MODULE_JOIN(TAVROX_MODULE_GETTERS, CollectionList)};

int convert(const char* in, const char* out, const char* version, const char* model, char* error) noexcept {
  try {
    return tavrox::modules::convertConfiguration(kModule, in, out, version, model, error);
  } catch (...) {
    return 0;
  }
}

}  // namespace

// Declared with the function type the catalogue library calls it through.
#if TAVROX_MODULE_LEGACY_CONVERTER
TAVROX_MODULE_EXPORT TavroxFirmwareConverter TAVROX_MODULE_CONVERTER;
TAVROX_MODULE_EXPORT std::int32_t TAVROX_MODULE_CONVERTER(const char* in, const char* out, const char* version,
                                                          char* error) {
  return convert(in, out, version, "TavroAG1", error);
}
#else
TAVROX_MODULE_EXPORT TavroxTargetConverter TAVROX_MODULE_CONVERTER;
TAVROX_MODULE_EXPORT std::int32_t TAVROX_MODULE_CONVERTER(const char* in, const char* out, const char* version,
                                                          const char* model, char* error) {
  return convert(in, out, version, model, error);
}
#endif

TAVROX_MODULE_EXPORT TavroxModuleBootLoaderCode TAVROX_MODULE_JOIN(TAVROX_MODULE_GETTERS, BootLoaderFlagsVersionCode);
TAVROX_MODULE_EXPORT std::uint32_t TAVROX_MODULE_JOIN(TAVROX_MODULE_GETTERS, BootLoaderFlagsVersionCode)() {
  return TAVROX_MODULE_BOOT_CODE;
}
