// The window of the program as a module of its own. The program loads it
// only to show its window, so that a batch job on a build server loads no
// GUI library at all: they are dozens, and loading them would take longer
// than a whole job.
#include "app/ui/window_module.h"

#include <cstdio>
#include <exception>

#include "app/model/design/design_file_door.h"
#include "app/ui/window_mode.h"

extern "C" __attribute__((visibility("default"))) int TolvaneRunWindow(int argc, char** argv) {
  // The module holds its own copy of the design's door: it is registered
  // here, before the window starts any thread, as the batch mode's is in
  // main() (registering rewrites SQLite's table of system calls, which
  // nothing guards).
  try {
    tolvane::registerDesignFileDoor();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "Tolvane: %s\n", error.what());
    return 1;
  }
  return tolvane::runWindowMode(argc, argv);
}
