#include "catalogue/services/boot_loader_flags.h"

#include <string>
#include <string_view>

#include "catalogue/lists/build_number.h"
#include "catalogue/lists/module_binding.h"

namespace tavrox {
namespace {

constexpr std::uint32_t kNoBootLoaderCode = 0xFFFFFFFFu;
// Older builds have no boot-loader flags; folding maps no build across this line.
constexpr std::int32_t kFirstBuildWithBootLoaderCode = 2156;
constexpr std::string_view kBootLoaderCodeKind = "BootLoaderFlagsVersionCode";

using BootLoaderCodeExport = std::uint32_t (*)();

std::uint32_t readBootLoaderCode(ModuleHandle module, const std::string& exportName) {
  void* code = bindExport(module, exportName);
  return code != nullptr ? reinterpret_cast<BootLoaderCodeExport>(code)() : kNoBootLoaderCode;
}

}  // namespace
}  // namespace tavrox

extern "C" std::uint32_t GetFirmwareBootLoaderFlagsVersion(const char* version) noexcept {
  using namespace tavrox;
  if (version == nullptr) {
    return kNoBootLoaderCode;
  }
  try {
    const std::int32_t build = FoldFirmwareBuild(version);
    if (build < kFirstBuildWithBootLoaderCode) {
      return kNoBootLoaderCode;
    }
    const std::string text = buildText(build);
    std::string fileName = firmwareModuleFileName(text);
    std::string exportName = firmwareExportName(text, kBootLoaderCodeKind);
    ModuleHandle module = FirmwareModuleLoader(fileName, exportName, kBootLoaderCodeKind);
    return readBootLoaderCode(module, exportName);
  } catch (...) {
    return kNoBootLoaderCode;
  }
}

extern "C" std::uint32_t GetTargetBootLoaderFlagsVersion(const char* version, const char* target) noexcept {
  using namespace tavrox;
  if (version == nullptr || target == nullptr) {
    return kNoBootLoaderCode;
  }
  try {
    const std::int32_t build = FoldFirmwareBuild(version);
    if (build < kFirstBuildWithBootLoaderCode) {
      return kNoBootLoaderCode;
    }
    const std::string text = buildText(build);
    std::string fileName = targetModuleFileName(target, text);
    const std::string exportName = targetExportName(target, text, kBootLoaderCodeKind);
    // Only the module of the requested build is tried: unlike the list
    // getters and the firmware family, the target family has no fallback.
    ModuleHandle module = loadFromRegistersFolder(fileName);
    return readBootLoaderCode(module, exportName);
  } catch (...) {
    return kNoBootLoaderCode;
  }
}
