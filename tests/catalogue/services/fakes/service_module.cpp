// A stand-in firmware register module for the conversion and boot-loader
// flags services. Built once per module file with any of these definitions:
//   FAKE_FIRMWARE_CONVERTER  name of a converter taking four arguments
//   FAKE_TARGET_CONVERTER    name of a converter taking five arguments
//   FAKE_CODE_EXPORT         name of a boot-loader code export, answering FAKE_CODE
// A module with none of them loads but has nothing to call.
//
// A converter echoes its export name and the texts it was given into the
// error-text buffer, "Name(input,output,version)" or
// "Name(input,output,version,model)", and answers 1, or 0 when the input path
// is "refuse".
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "catalogue/tavrox_registers.h"
#include "tests/catalogue/fake_module_trace.h"

#define FAKE_TEXT2(x) #x
#define FAKE_TEXT(x) FAKE_TEXT2(x)
#define FAKE_API extern "C" __attribute__((visibility("default")))

namespace {

[[maybe_unused]] constexpr std::size_t kErrorTextBytes = 256;

[[maybe_unused]] int answerFor(const char* inputPath) { return std::strcmp(inputPath, "refuse") == 0 ? 0 : 1; }

}  // namespace

#ifdef FAKE_FIRMWARE_CONVERTER
FAKE_API TavroxFirmwareConverter FAKE_FIRMWARE_CONVERTER;
FAKE_API std::int32_t FAKE_FIRMWARE_CONVERTER(const char* inputPath, const char* outputPath, const char* version,
                                              char* errorText) {
  std::snprintf(errorText, kErrorTextBytes, "%s(%s,%s,%s)", FAKE_TEXT(FAKE_FIRMWARE_CONVERTER), inputPath,
                outputPath, version);
  return answerFor(inputPath);
}
#endif

#ifdef FAKE_TARGET_CONVERTER
FAKE_API TavroxTargetConverter FAKE_TARGET_CONVERTER;
FAKE_API std::int32_t FAKE_TARGET_CONVERTER(const char* inputPath, const char* outputPath, const char* version,
                                            const char* sourceModel, char* errorText) {
  std::snprintf(errorText, kErrorTextBytes, "%s(%s,%s,%s,%s)", FAKE_TEXT(FAKE_TARGET_CONVERTER), inputPath,
                outputPath, version, sourceModel);
  return answerFor(inputPath);
}
#endif

#ifdef FAKE_CODE_EXPORT
FAKE_API std::uint32_t FAKE_CODE_EXPORT() { return FAKE_CODE; }
#endif
