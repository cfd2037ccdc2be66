#pragma once
// Folders and links made with the owner and mode a test needs, as users of
// a shared folder leave them there (giving them to another user needs root).
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

namespace test_user {

// The folder `made` (and any missing above it) with `mode`, of `owner` when given.
inline std::filesystem::path makeFolder(const std::filesystem::path& made, mode_t mode,
                                        std::optional<uid_t> owner = std::nullopt) {
  std::filesystem::create_directories(made);
  if (owner) {
    EXPECT_EQ(::chown(made.c_str(), *owner, *owner), 0) << made;
  }
  EXPECT_EQ(::chmod(made.c_str(), mode), 0) << made;
  return made;
}

// A link at `link` to `to`, belonging to `owner` when given.
inline void makeLink(const std::filesystem::path& to, const std::filesystem::path& link,
                     std::optional<uid_t> owner = std::nullopt) {
  std::filesystem::create_symlink(to, link);
  if (owner) {
    EXPECT_EQ(::lchown(link.c_str(), *owner, *owner), 0) << link;
  }
}

}  // namespace test_user
