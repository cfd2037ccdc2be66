#pragma once
// Root writes into any folder and removes any file, so a refusal the program
// must report is staged by running the step as an ordinary user: in a forked
// child that gives up root before it runs the step.
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace test_user {

enum class Verdict { Held, Failed, NoOtherUser };

// The ordinary user the steps run as: nobody.
inline constexpr uid_t kOrdinaryUser = 65534;

// Runs check() in a child process (as that user, and the group of the same
// number, when the tests run as root) and tells whether it returned true.
// `groups`, when given, are the user's further groups (a member of a team).
// The child ends with _exit, so nothing of the test's own state is torn
// down twice.
template <typename Check>
Verdict holdsAsAnotherUser(Check check, uid_t user = kOrdinaryUser, const std::vector<gid_t>& groups = {}) {
  const pid_t child = ::fork();
  if (child < 0) return Verdict::Failed;
  if (child == 0) {
    if (::geteuid() == 0 && !groups.empty() && ::setgroups(groups.size(), groups.data()) != 0) ::_exit(77);
    if (::geteuid() == 0 && (::setgid(user) != 0 || ::setuid(user) != 0)) ::_exit(77);
    ::_exit(check() ? 0 : 1);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return Verdict::Failed;
  if (WEXITSTATUS(status) == 77) return Verdict::NoOtherUser;
  return WEXITSTATUS(status) == 0 ? Verdict::Held : Verdict::Failed;
}

}  // namespace test_user
