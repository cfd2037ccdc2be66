// Stands in for the SDF conversion until it is built: every conversion is
// refused with the converter's own message, and no file is touched.
#include "modules/exports/converter_entry.h"

#include "modules/exports/unsupported_conversion.h"

namespace tavrox::modules {

int convertConfiguration(const ConverterIdentity&, const char*, const char*, const char*, const char*, char* error) {
  return refuseConversion(error);
}

}  // namespace tavrox::modules
