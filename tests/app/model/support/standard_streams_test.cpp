// A program started with a standard stream closed gets /dev/null there,
// and keeps every stream it was given as it was.
#include "app/model/support/standard_streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace tolvane {
namespace {

// What a child finds on descriptors 0-2 after the call, as its exit code:
// 0 when every closed one is /dev/null opened for reading and writing and
// every other is the one it had.
int childWithClosed(const bool closed[3]) {
  struct stat null {};
  if (::stat("/dev/null", &null) != 0) return 10;
  struct stat before[3] {};
  for (int fd = 0; fd < 3; ++fd) {
    if (!closed[fd] && ::fstat(fd, &before[fd]) != 0) return 11;
  }
  for (int fd = 0; fd < 3; ++fd) {
    if (closed[fd]) ::close(fd);
  }
  keepStandardStreamsOpen();
  for (int fd = 0; fd < 3; ++fd) {
    struct stat now {};
    if (::fstat(fd, &now) != 0) return 20 + fd;
    if (closed[fd]) {
      if (!S_ISCHR(now.st_mode) || now.st_rdev != null.st_rdev) return 30 + fd;
      if ((::fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDWR) return 40 + fd;
      if ((::fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0) return 50 + fd;
    } else if (now.st_dev != before[fd].st_dev || now.st_ino != before[fd].st_ino) {
      return 60 + fd;
    }
  }
  // The next file opened gets a number above the streams.
  const int next = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  return next > 2 ? 0 : 70;
}

TEST(StandardStreams, EachClosedStreamIsOpenedOnDevNullAndTheOthersAreKept) {
  struct Case {
    const char* label;
    bool closed[3];
  };
  const Case cases[] = {
      {"standard input closed", {true, false, false}},
      {"standard output closed", {false, true, false}},
      {"standard error closed", {false, false, true}},
      {"input and error closed", {true, false, true}},
      {"all three closed", {true, true, true}},
      {"none closed", {false, false, false}},
  };
  for (const Case& c : cases) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(childWithClosed(c.closed));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << c.label;
    EXPECT_EQ(WEXITSTATUS(status), 0) << c.label;
  }
}

}  // namespace
}  // namespace tolvane
