// The converter export of a module that converts nothing (Tavrox_FR1013):
// it copies "Conversion is not supported" into the error buffer and returns
// 0 without touching either file.
#include "modules/exports/register_module.h"
#include "modules/exports/unsupported_conversion.h"

TAVROX_MODULE_EXPORT std::int32_t TAVROX_MODULE_CONVERTER(char*, char*, char*, char* error) {
  return tavrox::modules::refuseConversion(error);
}
