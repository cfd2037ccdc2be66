#pragma once
// What another user of a shared folder may do to a replacement's temporary
// file the moment it is made (common/file_replacement.h): put a file of
// theirs (or a hard link to another's) under the temporary name, into the
// temporary folder, or take that folder away and put one of theirs holding
// the file in its place. Each is tried as that user, in a child process,
// with the folder the replacement holds.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/as_another_user.h"

namespace test_user {

enum class TemporarySwap {
  OverTheName,    // their file renamed over the temporary name
  IntoTheFolder,  // their file renamed over the temporary file in its folder
  FolderSwapped,  // the temporary folder renamed away, and theirs put there holding their file
};

// Where their file stands after `swap` succeeded, in the folder at `folder`.
inline std::filesystem::path swappedFile(const std::filesystem::path& folder, const std::string& temporaryName,
                                         TemporarySwap swap) {
  if (swap == TemporarySwap::OverTheName) return folder / temporaryName;
  return folder / temporaryName / temporaryName;
}

// Tries `swap` with the file `theirs` as `user` (with the further `groups`),
// in the folder held as `folder`; true when the system let that user do it.
inline bool trySwapAsAnotherUser(int folder, const std::string& temporaryName, const std::filesystem::path& theirs,
                                 TemporarySwap swap, uid_t user, const std::vector<gid_t>& groups = {}) {
  const std::string inside = temporaryName + "/" + temporaryName;
  const std::string taken = "taken-" + temporaryName;
  const Verdict verdict = holdsAsAnotherUser(
      [&] {
        switch (swap) {
          case TemporarySwap::OverTheName:
            return ::renameat(AT_FDCWD, theirs.c_str(), folder, temporaryName.c_str()) == 0;
          case TemporarySwap::IntoTheFolder:
            return ::renameat(AT_FDCWD, theirs.c_str(), folder, inside.c_str()) == 0;
          case TemporarySwap::FolderSwapped:
            return ::renameat(folder, temporaryName.c_str(), folder, taken.c_str()) == 0 &&
                   ::mkdirat(folder, temporaryName.c_str(), 0755) == 0 &&
                   ::renameat(AT_FDCWD, theirs.c_str(), folder, inside.c_str()) == 0;
        }
        return false;
      },
      user, groups);
  return verdict == Verdict::Held;
}

}  // namespace test_user
