#include "catalogue/tavrox_registers.h"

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

std::uint32_t readBootLoaderCode(ModuleHandle module, const std::string& exportName) {
  void* code = bindExport(module, exportName);
  return code != nullptr ? reinterpret_cast<TavroxModuleBootLoaderCode*>(code)() : kNoBootLoaderCode;
}

// The code of the folded build of `version`. `bind` loads the module of a
// build text and names its code export, as its family does.
template <typename Bind>
std::uint32_t queryBootLoaderCode(const char* version, Bind bind) noexcept {
  if (version == nullptr) {
    return kNoBootLoaderCode;
  }
  try {
    const std::int32_t build = FoldFirmwareBuild(version);
    if (build < kFirstBuildWithBootLoaderCode) {
      return kNoBootLoaderCode;
    }
    std::string exportName;
    ModuleHandle module = bind(buildText(build), exportName);
    return readBootLoaderCode(module, exportName);
  } catch (...) {
    return kNoBootLoaderCode;
  }
}

}  // namespace
}  // namespace tavrox

extern "C" std::uint32_t GetFirmwareBootLoaderFlagsVersion(const char* version) {
  using namespace tavrox;
  return queryBootLoaderCode(version, [](const std::string& build, std::string& exportName) {
    std::string fileName = firmwareModuleFileName(build);
    exportName = firmwareExportName(build, kBootLoaderCodeKind);
    return FirmwareModuleLoader(fileName, exportName, kBootLoaderCodeKind);
  });
}

extern "C" std::uint32_t GetTargetBootLoaderFlagsVersion(const char* version, const char* target) {
  using namespace tavrox;
  if (target == nullptr) {
    return kNoBootLoaderCode;
  }
  return queryBootLoaderCode(version, [target](const std::string& build, std::string& exportName) {
    std::string fileName = targetModuleFileName(target, build);
    exportName = targetExportName(target, build, kBootLoaderCodeKind);
    // Only the module of the requested build is tried: unlike the list
    // getters and the firmware family, the target family has no fallback.
    return loadFromRegistersFolder(fileName);
  });
}
