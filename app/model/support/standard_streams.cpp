#include "app/model/support/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace tolvane {

void keepStandardStreamsOpen() noexcept {
  for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream) {
    if (::fcntl(stream, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is the stream's own, as every lower one is
    // open by now. Left open across exec: a program started from here gets
    // its streams as this one has them.
    const int opened = ::open("/dev/null", O_RDWR | O_NOCTTY);
    if (opened < 0) return;  // no /dev/null: the program runs as it was started
    if (opened != stream) {
      (void)::dup2(opened, stream);
      ::close(opened);
    }
  }
}

}  // namespace tolvane
