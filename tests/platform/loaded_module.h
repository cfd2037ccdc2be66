#pragma once
// Whether a module file is loaded in the test's process: what the loader
// tests and the catalogue's tests ask to tell that every load of a module
// was given back. The program itself never needs to know.
#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace tolvane::testing {

// The module at `path` (a relative path taken from the current directory,
// as tolvane::platform::loadModule takes it) is loaded; loads nothing and
// leaves the reference count as it was.
inline bool isModuleLoaded(const char* path) {
  if (path == nullptr || *path == '\0') return false;
  std::error_code error;
  const std::filesystem::path anchored = std::filesystem::absolute(path, error);
  if (error) return false;
  // RTLD_NOLOAD finds a loaded module without loading it, but still counts a
  // reference when it succeeds; give that one back at once.
  void* module = ::dlopen(anchored.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (module == nullptr) return false;
  ::dlclose(module);
  return true;
}

}  // namespace tolvane::testing
