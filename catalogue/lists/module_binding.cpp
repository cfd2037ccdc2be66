/*
 * Builds module file and export names by plain concatenation and loads firmware register modules
 * from the Registers folder. The two family loaders try the requested build first; on failure they
 * recompute both names from the family's current version and try once more, rewriting the strings
 * they were handed so that the caller's later bindExport looks up the export matching whichever
 * module was loaded. bindExport releases a module whose export is missing, so that handle is gone
 * once it returns null.
 */
#include "catalogue/lists/module_binding.h"

#include "catalogue/lists/build_number.h"
#include "catalogue/tavrox_registers.h"

#include <initializer_list>

namespace tavrox {

namespace {

constexpr std::string_view kModuleSuffix = ".dll";

// Sums the part lengths first so the text is allocated once; for {"Tavrox_FR", "3106", ".dll"} it
// reserves 9 + 4 + 4 = 17 characters.
std::string concat(std::initializer_list<std::string_view> parts) {
  std::size_t length = 0;
  for (std::string_view part : parts) {
    length += part.size();
  }
  std::string text;
  text.reserve(length);
  for (std::string_view part : parts) {
    text += part;
  }
  return text;
}

// A null or unreadable version parses to 0, which yields the build text "0".
std::string currentBuildText(const char* currentVersion) {
  return buildText(FoldFirmwareBuild(currentVersion));
}

}  // namespace

std::string targetModuleFileName(std::string_view targetText, std::string_view buildText) {
  return concat({targetText, "_FR", buildText, kModuleSuffix});
}

std::string targetExportName(std::string_view targetText, std::string_view buildText,
                             std::string_view kindText, std::string_view head) {
  return concat({head, targetText, "_FM", buildText, kindText});
}

std::string firmwareModuleFileName(std::string_view buildText) {
  return concat({"Tavrox_FR", buildText, kModuleSuffix});
}

std::string firmwareExportName(std::string_view buildText, std::string_view kindText,
                               std::string_view head) {
  return concat({head, "TavroAFM", buildText, kindText});
}

bool isPlainModuleFileName(std::string_view fileName) noexcept {
  return fileName.find_first_of("/\\:") == std::string_view::npos;
}

ModuleHandle loadFromRegistersFolder(std::string& fileName) {
  // The bare name is checked, not the path: only the name comes from callers.
  const bool plain = isPlainModuleFileName(fileName);
  // The check runs before this prefix because kRegistersFolder itself contains "/", which would
  // make every name fail isPlainModuleFileName.
  fileName.insert(0, kRegistersFolder);
  return plain ? tolvane::platform::loadModule(fileName.c_str()) : nullptr;
}

void* bindExport(ModuleHandle module, const std::string& exportName) noexcept {
  if (module == nullptr) {
    return nullptr;
  }
  void* symbol = tolvane::platform::findExport(module, exportName.c_str());
  // Only a miss releases; each successful bind keeps its own load reference.
  if (symbol == nullptr) {
    tolvane::platform::releaseModule(module);
  }
  return symbol;
}

ModuleHandle TargetModuleLoader(std::string& fileName, std::string& exportName,
                                std::string_view kindText, std::string_view targetText) {
  if (ModuleHandle module = loadFromRegistersFolder(fileName)) {
    return module;
  }
  // Tried even when the current build is the one requested: the same file is
  // then simply attempted a second time.
  const std::string current = currentBuildText(GetCurrentTargetFirmwareVersion());
  // Both names are replaced together so the export matches the module tried; target "TavroCG2"
  // with current "3.538" gives "TavroCG2_FR3538.dll" and "GetTavroCG2_FM3538ConfigList".
  fileName = targetModuleFileName(targetText, current);
  exportName = targetExportName(targetText, current, kindText);
  return loadFromRegistersFolder(fileName);
}

ModuleHandle FirmwareModuleLoader(std::string& fileName, std::string& exportName,
                                  std::string_view kindText) {
  if (ModuleHandle module = loadFromRegistersFolder(fileName)) {
    return module;
  }
  // With current version "3.041" this tries "Tavrox_FR3041.dll" and "GetTavroAFM3041" plus the
  // kind text.
  const std::string current = currentBuildText(GetCurrentFirmwareVersion());
  fileName = firmwareModuleFileName(current);
  exportName = firmwareExportName(current, kindText);
  return loadFromRegistersFolder(fileName);
}

}  // namespace tavrox
