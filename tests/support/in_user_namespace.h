#pragma once
// A rootless container runs its programs in a user namespace of their own,
// where only the ids it maps have numbers: a file of any other group shows
// the overflow group, and no file can be given to it. Such a run is staged
// in a forked child that makes a namespace mapping one ordinary user (and
// its group) to the test's own, as `unshare --user --map-user=<user>
// --map-group=<user>` does.
#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace test_user {

enum class NamespaceVerdict { Held, Failed, NoNamespace };

// The exit status of a child that could not make or map its namespace.
inline constexpr int kNoNamespaceStatus = 77;

// Writes `text` to a /proc file of the process in one call, as the kernel
// takes an id map only whole.
inline bool writeProcFile(const char* file, const std::string& text) {
  const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  return ::close(fd) == 0 && written;
}

// Runs check() in a child process inside a new user namespace in which the
// test's user and group are `user` and group `user`, and tells whether it
// returned true. NoNamespace where this system lets no process make one (a
// kernel without them, a sandbox's seccomp filter, a limit of 0).
template <typename Check>
NamespaceVerdict holdsInUserNamespace(Check check, uid_t user) {
  const uid_t outerUser = ::geteuid();
  const gid_t outerGroup = ::getegid();
  const pid_t child = ::fork();
  if (child < 0) return NamespaceVerdict::Failed;
  if (child == 0) {
    // Without "deny" for setgroups, the kernel takes no group map from a
    // process without CAP_SETGID above the namespace.
    if (::unshare(CLONE_NEWUSER) != 0 || !writeProcFile("/proc/self/setgroups", "deny") ||
        !writeProcFile("/proc/self/uid_map", std::to_string(user) + " " + std::to_string(outerUser) + " 1") ||
        !writeProcFile("/proc/self/gid_map", std::to_string(user) + " " + std::to_string(outerGroup) + " 1")) {
      ::_exit(kNoNamespaceStatus);
    }
    ::_exit(check() ? 0 : 1);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return NamespaceVerdict::Failed;
  if (WEXITSTATUS(status) == kNoNamespaceStatus) return NamespaceVerdict::NoNamespace;
  return WEXITSTATUS(status) == 0 ? NamespaceVerdict::Held : NamespaceVerdict::Failed;
}

}  // namespace test_user
