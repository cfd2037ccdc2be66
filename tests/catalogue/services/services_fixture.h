#pragma once
// The fixture of the service tests: each test runs in a fresh current
// directory with an empty Registers folder (see registers_folder.h), into
// which it copies the stand-in modules of tests/catalogue/services/fakes.
#include <string>

#include "platform/module_loader.h"
#include "tests/catalogue/lists/getters/registers_folder.h"

namespace tavrox::testing {

using ServicesTest = RegistersFolderTest;

// The path the library loads the module `name` + ".dll" by.
inline std::string registersPath(const std::string& name) { return "./Registers/" + name + ".dll"; }

// Gives back every load reference of the module `name` and returns how many
// there were: how often the services loaded it without releasing it again.
inline int releaseEveryLoad(const std::string& name) {
  const std::string path = registersPath(name);
  int references = 0;
  while (tolvane::platform::isModuleLoaded(path.c_str()) && references < 1000) {
    // The instance already mapped: one more reference, then two given back.
    tolvane::platform::ModuleHandle module = tolvane::platform::loadModule(path.c_str());
    tolvane::platform::releaseModule(module);
    tolvane::platform::releaseModule(module);
    ++references;
  }
  return references;
}

}  // namespace tavrox::testing
