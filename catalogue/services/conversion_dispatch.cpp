#include "catalogue/tavrox_registers.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "catalogue/lists/build_number.h"
#include "catalogue/lists/module_binding.h"

namespace tavrox {
namespace {

// The smallest error-text buffer callers provide.
constexpr std::size_t kErrorTextBytes = 256;

// The converters are called through the function types the modules define them with.
using FirmwareConverter = TavroxFirmwareConverter*;
using TargetConverter = TavroxTargetConverter*;

// A long target text makes a long file name; the message is cut rather than
// let run past the caller's buffer.
void writeMissingModuleMessage(char* errorText, std::string_view moduleFileName) {
  const std::string message = "File: " + std::string(moduleFileName) + " - Does not exist";
  const std::size_t length = std::min(message.size(), kErrorTextBytes - 1);
  std::memcpy(errorText, message.data(), length);
  errorText[length] = '\0';
}

// Loads the module of `moduleFileName` and finds its converter `exportName`;
// writes the message of a module that cannot be loaded. Null when there is no
// converter to call.
void* findConverter(const std::string& moduleFileName, const std::string& exportName,
                    char* errorText) {
  std::string path = moduleFileName;
  ModuleHandle module = loadFromRegistersFolder(path);
  if (module == nullptr) {
    writeMissingModuleMessage(errorText, moduleFileName);
    return nullptr;
  }
  // A module without the converter is released and the buffer left as the
  // caller passed it.
  return bindExport(module, exportName);
}

}  // namespace
}  // namespace tavrox

extern "C" int ConvertToFirmwareVersion(const char* inputPath, const char* outputPath, const char* version,
                                        char* errorText) {
  if (inputPath == nullptr || outputPath == nullptr || version == nullptr || errorText == nullptr) {
    return 0;
  }
  try {
    // The build as the text gives it: a conversion targets exactly that build.
    const std::string build = tavrox::buildText(tavrox::ParseFirmwareBuild(version));
    void* converter = tavrox::findConverter(tavrox::firmwareModuleFileName(build),
                                            tavrox::firmwareExportName(build, "", tavrox::kConverterHead),
                                            errorText);
    if (converter == nullptr) {
      return 0;
    }
    return reinterpret_cast<tavrox::FirmwareConverter>(converter)(inputPath, outputPath, version, errorText);
  } catch (...) {
    return 0;
  }
}

extern "C" int ConvertToTargetVersion(const char* inputPath, const char* outputPath, const char* version,
                                      const char* target, char* errorText) {
  if (inputPath == nullptr || outputPath == nullptr || version == nullptr || target == nullptr ||
      errorText == nullptr) {
    return 0;
  }
  try {
    const std::string build = tavrox::buildText(tavrox::ParseFirmwareBuild(version));
    void* converter = tavrox::findConverter(tavrox::targetModuleFileName(target, build),
                                            tavrox::targetExportName(target, build, "", tavrox::kConverterHead),
                                            errorText);
    if (converter == nullptr) {
      return 0;
    }
    return reinterpret_cast<tavrox::TargetConverter>(converter)(inputPath, outputPath, version, target,
                                                                errorText);
  } catch (...) {
    return 0;
  }
}
