#pragma once
// Included by one source file of each stand-in module (built with FAKE_NAME,
// see fake_modules.cmake): leaves the file "loaded_<FAKE_NAME>" in the current
// directory whenever the module is mapped, so that a test can tell that a load
// was attempted and succeeded even if the module was released again.
#include <cstdio>

__attribute__((constructor)) static void leaveLoadTrace() {
  if (std::FILE* trace = std::fopen("loaded_" FAKE_NAME, "w")) {
    std::fclose(trace);
  }
}
