#pragma once
// Another name of a file (a hard link) put in a folder as another user puts
// it there where the system lets him. With fs.protected_hardlinks at 0 (the
// kernel's own default) anyone may give another name to a file he may not
// even read; with it at 1 he may not, but root may whatever the setting.
// The setting is the whole system's: it is held at 0 only for the one link,
// under a lock that keeps tests doing the same from restoring each other's
// value, and given back at once. Where it cannot be set (or the user cannot
// reach the file), root puts the name there instead: what the program then
// meets is the same entry.
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

namespace test_user {

enum class PlantedBy { TheUser, Root };

namespace detail {

// Runs link(2) on `file` (a link itself stays a link) in a child that has
// become `user` with `groups`; true when it made the name.
inline bool linksAsUser(const std::filesystem::path& file, const std::filesystem::path& name, uid_t user,
                        const std::vector<gid_t>& groups) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    const bool became = ::setgroups(groups.size(), groups.data()) == 0 && ::setgid(user) == 0 && ::setuid(user) == 0;
    ::_exit(became && ::linkat(AT_FDCWD, file.c_str(), AT_FDCWD, name.c_str(), 0) == 0 ? 0 : 1);
  }
  int status = 0;
  return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace detail

// Puts `name`, another name of `file`, in place as `user` (a member of
// `groups`) would with fs.protected_hardlinks at 0, or as root. Needs root.
inline PlantedBy plantHardLink(const std::filesystem::path& file, const std::filesystem::path& name, uid_t user,
                               const std::vector<gid_t>& groups = {}) {
  const int lock = ::open("/tmp/tolvane-tests-protected-hardlinks.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock >= 0) ::flock(lock, LOCK_EX);
  bool byTheUser = false;
  const int setting = ::open("/proc/sys/fs/protected_hardlinks", O_RDWR | O_CLOEXEC);
  char was[16] = {};
  if (setting >= 0) {
    const ssize_t length = ::pread(setting, was, sizeof was - 1, 0);
    if (length > 0 && ::pwrite(setting, "0\n", 2, 0) == 2) {
      byTheUser = detail::linksAsUser(file, name, user, groups);
      EXPECT_EQ(::pwrite(setting, was, static_cast<std::size_t>(length), 0), length)
          << "fs.protected_hardlinks was not given back its value " << was;
    }
    ::close(setting);
  }
  if (lock >= 0) ::close(lock);
  if (byTheUser) return PlantedBy::TheUser;
  EXPECT_EQ(::linkat(AT_FDCWD, file.c_str(), AT_FDCWD, name.c_str(), 0), 0) << name;
  return PlantedBy::Root;
}

}  // namespace test_user
