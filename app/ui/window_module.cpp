// The window of the program as a module of its own. The program loads it
// only to show its window, so that a batch job on a build server loads no
// GUI library at all: they are dozens, and loading them would take longer
// than a whole job.
#include "app/ui/window_module.h"

#include "app/ui/window_mode.h"

extern "C" __attribute__((visibility("default"))) int TolvaneRunWindow(int argc, char** argv) {
  return tolvane::runWindowMode(argc, argv);
}
