#include "app/ui/window_mode.h"

#include <cstdio>

namespace tolvane {

int runWindowMode(int, char**) {
  std::fputs("Tolvane: the main window is not available in this build; run a job file instead.\n", stderr);
  return 2;
}

}  // namespace tolvane
