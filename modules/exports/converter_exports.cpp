// The converter and boot-loader code exports of a converter module.
//
// The legacy four-argument converter (Tavrox_FR3106) converts from the fixed
// source model "TavroAG1"; the target-scheme converters pass their caller's
// model text on. The conversion keeps module-wide state, so calls are taken
// one at a time, and nothing is thrown across the module's boundary.
#include <mutex>

#include "modules/exports/converter_entry.h"
#include "modules/exports/register_module.h"

namespace {

constexpr tavrox::modules::ConverterIdentity kModule{TAVROX_MODULE_TARGET, TAVROX_MODULE_BUILD};

int convert(const char* in, const char* out, const char* version, const char* model, char* error) noexcept {
  static std::mutex oneAtATime;
  try {
    const std::lock_guard<std::mutex> lock(oneAtATime);
    return tavrox::modules::convertConfiguration(kModule, in, out, version, model, error);
  } catch (...) {
    return 0;
  }
}

}  // namespace

#if TAVROX_MODULE_LEGACY_CONVERTER
TAVROX_MODULE_EXPORT std::int32_t TAVROX_MODULE_CONVERTER(char* in, char* out, char* version, char* error) {
  return convert(in, out, version, "TavroAG1", error);
}
#else
TAVROX_MODULE_EXPORT std::int32_t TAVROX_MODULE_CONVERTER(char* in, char* out, char* version, char* model,
                                                          char* error) {
  return convert(in, out, version, model, error);
}
#endif

TAVROX_MODULE_EXPORT std::uint32_t TAVROX_MODULE_JOIN(TAVROX_MODULE_GETTERS, BootLoaderFlagsVersionCode)() {
  return TAVROX_MODULE_BOOT_CODE;
}
