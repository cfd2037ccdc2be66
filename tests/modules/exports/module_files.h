#pragma once
// The four firmware register modules as the tests see them: their files in
// the deliverables' Registers folder, their export names and the counts of
// their lists, kind by kind (in the order of ListKind; -1: no such export).
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>

#include "common/list_kind.h"
#include "tests/support/temp_folder.h"

namespace tavrox::module_files {

struct ModuleFile {
  const char* label;
  const char* file;       // in the Registers folder
  const char* getters;    // head of the getter names
  const char* converter;  // the converter's name
  bool legacy;            // four-argument converter
  bool withConverter;     // a converter module: converter and boot-loader code
  std::array<std::int64_t, kListKindCount> counts;
};

inline std::ostream& operator<<(std::ostream& out, const ModuleFile& m) { return out << m.label; }

// Command, SlaveStructure, Override, Config, Calibr, Collection, Ref,
// TolvaneAddition, Event, EventFlag, NotLegalRelevantCollection.
inline const ModuleFile kModuleFiles[] = {
    {"Tavrox_FR3106", "Tavrox_FR3106.dll", "GetTavroAFM3106", "ConvertToTavroAFM3106", true, true,
     {259, 29, 75, 18147, 1392, 89, 19607, 1200, 86, 733, 29}},
    {"TavroCG2_FR3541", "TavroCG2_FR3541.dll", "GetTavroCG2_FM3541", "ConvertToTavroCG2_FM3541", false, true,
     {276, 29, 70, 17784, 1740, 98, 19619, 880, 87, 775, 27}},
    {"TavroBG2_FR3541", "TavroBG2_FR3541.dll", "GetTavroBG2_FM3541", "ConvertToTavroBG2_FM3541", false, true,
     {276, 29, 70, 17784, 1740, 98, 19619, 880, 87, 775, 27}},
    {"Tavrox_FR1013", "Tavrox_FR1013.dll", "GetTavroAFM1013", "ConvertToTavroAFM1013", true, false,
     {251, 29, 57, 17402, 1392, 83, 18698, -1, -1, -1, -1}},
};

inline std::filesystem::path moduleFilePath(const ModuleFile& m) {
  return std::filesystem::path(TAVROX_REGISTERS_DIR) / m.file;
}

inline std::string listExportName(const ModuleFile& m, ListKind kind) {
  return std::string(m.getters) + std::string(listKindInfo(kind).listText);
}
inline std::string sizeExportName(const ModuleFile& m, ListKind kind) {
  return std::string(m.getters) + std::string(listKindInfo(kind).sizeText);
}

// A fresh current directory whose Registers folder links the delivered
// modules, as their callers find them; the previous current directory
// comes back when it goes.
class DeliveredRegistersFolder {
 public:
  DeliveredRegistersFolder() {
    std::filesystem::create_directories(path_ / "Registers");
    for (const ModuleFile& m : kModuleFiles) {
      std::filesystem::create_symlink(moduleFilePath(m), path_ / "Registers" / m.file);
    }
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~DeliveredRegistersFolder() {
    std::filesystem::current_path(previous_);
  }
  DeliveredRegistersFolder(const DeliveredRegistersFolder&) = delete;
  DeliveredRegistersFolder& operator=(const DeliveredRegistersFolder&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  const tolvane::testing::TempFolder folder_{"tavrox-registers"};
  const std::filesystem::path& path_ = folder_.path();
  std::filesystem::path previous_;
};

inline std::string moduleLabel(const ::testing::TestParamInfo<ModuleFile>& info) { return info.param.label; }

}  // namespace tavrox::module_files
