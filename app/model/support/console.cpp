#include "app/model/support/console.h"

#include <csignal>
#include <cstdio>

namespace tolvane {

StdoutConsole::StdoutConsole() {
  // A reader that went away (a closed pipe) must not kill the job half-way.
  std::signal(SIGPIPE, SIG_IGN);
}

void StdoutConsole::write(std::string_view text) {
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace tolvane
