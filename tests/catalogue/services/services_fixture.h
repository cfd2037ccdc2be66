#pragma once
// The fixture of the service tests: each test runs in a fresh current
// directory with an empty Registers folder (see registers_folder.h), into
// which it copies the stand-in modules of tests/catalogue/services/fakes.
#include <string>

#include "platform/module_loader.h"
#include "tests/catalogue/lists/getters/registers_folder.h"
#include "tests/platform/loaded_module.h"

namespace tavrox::testing {

using ServicesTest = RegistersFolderTest;

// The path the library loads the module `name` + ".dll" by.
inline std::string registersPath(const std::string& name) { return "./Registers/" + name + ".dll"; }

// Gives back every load reference of the module `name` and returns how many
// there were: how often the services loaded it without releasing it again.
inline int releaseEveryLoad(const std::string& name) {
  const std::string path = registersPath(name);
  int references = 0;
  while (tolvane::testing::isModuleLoaded(path.c_str()) && references < 1000) {
    // The instance already mapped: one more reference, then two given back.
    tolvane::platform::ModuleHandle module = tolvane::platform::loadModule(path.c_str());
    tolvane::platform::releaseModule(module);
    tolvane::platform::releaseModule(module);
    ++references;
  }
  return references;
}

// Target texts that would lead a module name out of the Registers folder, each
// with the place where "./Registers/" + target + "_FR3541.dll" would find a
// file. A test plants a loadable module there: nothing may load it.
struct PathTarget {
  const char* target;
  const char* plantedAt;
};

inline constexpr PathTarget kPathTargets[] = {
    {"../TavroCG2", "TavroCG2_FR3541.dll"},
    {"sub/TavroCG2", "Registers/sub/TavroCG2_FR3541.dll"},
    {"Tavro\\CG2", "Registers/Tavro\\CG2_FR3541.dll"},
    {"C:TavroCG2", "Registers/C:TavroCG2_FR3541.dll"},
};

}  // namespace tavrox::testing
