// The converter export of a module that converts nothing (Tavrox_FR1013):
// it copies "Conversion is not supported" into the error buffer and returns
// 0 without touching either file.
#include "catalogue/tavrox_registers.h"
#include "modules/exports/register_module.h"
#include "modules/exports/unsupported_conversion.h"

// Declared with the converter function type the catalogue library calls it through.
TAVROX_MODULE_EXPORT TavroxFirmwareConverter TAVROX_MODULE_CONVERTER;
TAVROX_MODULE_EXPORT std::int32_t TAVROX_MODULE_CONVERTER(const char*, const char*, const char*, char* error) {
  return tavrox::modules::refuseConversion(error);
}
