#include "platform/module_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>

namespace tolvane::platform {

namespace {

// The loader remembers a module under the path it was opened by and hands
// that module out again for the same text, even after the current directory
// has changed. Anchoring a relative path at the current directory first makes
// "./Registers/X.dll" mean the file in the directory current at this call.
// Returns the empty text when the path cannot be resolved.
std::string anchoredPath(const char* path) noexcept {
  try {
    if (path[0] == '/') {
      return path;
    }
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (error) {
      return {};
    }
    return current.string() + "/" + path;
  } catch (...) {
    return {};
  }
}

// RTLD_LOCAL keeps a module's symbols out of the global scope, so that two
// modules built from the same sources cannot bind to each other's code.
// Null for an empty or unresolvable path.
ModuleHandle openAnchored(const char* path) noexcept {
  if (path == nullptr || *path == '\0') {
    // dlopen(nullptr) would hand back the main program itself.
    return nullptr;
  }
  const std::string anchored = anchoredPath(path);
  if (anchored.empty()) {
    return nullptr;
  }
  return dlopen(anchored.c_str(), RTLD_NOW | RTLD_LOCAL);
}

}  // namespace

ModuleHandle loadModule(const char* path) noexcept { return openAnchored(path); }

void* findExport(ModuleHandle module, const char* name) noexcept {
  if (module == nullptr || name == nullptr) {
    return nullptr;
  }
  dlerror();  // drop a stale error so that a failure below is this lookup's own
  return dlsym(module, name);
}

void releaseModule(ModuleHandle module) noexcept {
  if (module != nullptr) {
    dlclose(module);
  }
}

}  // namespace tolvane::platform
