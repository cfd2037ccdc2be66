// The one rule of whom the program trusts in a folder others may write to:
// a team's folder is a shared one for links and for the files beside a
// design, and not for the regular files it replaces as they stand; an entry
// with another name is no one's in either.
#include "common/shared_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <optional>

#include <gtest/gtest.h>

#include "tests/support/as_another_user.h"

namespace tavrox {
namespace {

constexpr uid_t kFolderOwner = 4321;
constexpr uid_t kDesignOwner = 4322;
constexpr uid_t kMember = 4323;  // a member of the folder's group, owning none of it

enum class Owner { Writer, FolderOwner, Root, DesignOwner, Member };

struct Case {
  const char* label;
  mode_t folderMode;
  Owner owner;
  TakenAs what;
  bool trusted;
};

uid_t uidOf(Owner owner) {
  switch (owner) {
    case Owner::Writer: return ::geteuid();
    case Owner::FolderOwner: return kFolderOwner;
    case Owner::Root: return 0;
    case Owner::DesignOwner: return kDesignOwner;
    case Owner::Member: return kMember;
  }
  return kMember;
}

constexpr Case kCases[] = {
    // A team's folder (setgid or not): members' links and files beside a
    // design are theirs, not the writer's to take.
    {"a member's link in a team folder", 02775, Owner::Member, TakenAs::Link, false},
    {"a member's link in a team folder without setgid", 0770, Owner::Member, TakenAs::Link, false},
    {"a member's journal in a sticky team folder", 03775, Owner::Member, TakenAs::BesideDesign, false},
    {"a member's output in a team folder", 02775, Owner::Member, TakenAs::File, true},
    {"the team folder owner's link", 02775, Owner::FolderOwner, TakenAs::Link, true},
    {"root's link in a team folder", 02775, Owner::Root, TakenAs::Link, true},
    {"the writer's link in a team folder", 02775, Owner::Writer, TakenAs::Link, true},
    {"the design owner's journal in a team folder", 02775, Owner::DesignOwner, TakenAs::BesideDesign, true},
    {"the folder owner's journal in a team folder", 02775, Owner::FolderOwner, TakenAs::BesideDesign, true},
    {"the writer's journal in a team folder", 02775, Owner::Writer, TakenAs::BesideDesign, true},
    {"the design owner's link in a team folder", 02775, Owner::DesignOwner, TakenAs::Link, false},
    // A folder everyone may write to.
    {"another user's link in /tmp", 01777, Owner::Member, TakenAs::Link, false},
    {"another user's file in /tmp", 01777, Owner::Member, TakenAs::File, false},
    {"another user's journal in /tmp", 01777, Owner::Member, TakenAs::BesideDesign, false},
    {"root's link in /tmp", 01777, Owner::Root, TakenAs::Link, true},
    {"the folder owner's file in /tmp", 01777, Owner::FolderOwner, TakenAs::File, true},
    {"the design owner's journal in /tmp", 01777, Owner::DesignOwner, TakenAs::BesideDesign, true},
    {"the writer's file in /tmp", 0777, Owner::Writer, TakenAs::File, true},
    // A folder only its owner writes to: whatever stands there, its owner let stand.
    {"another user's link in a private folder", 0755, Owner::Member, TakenAs::Link, true},
    {"another user's journal in a private folder", 01755, Owner::Member, TakenAs::BesideDesign, true},
    {"another user's file in a private folder", 0700, Owner::Member, TakenAs::File, true},
};

// The cases that do not hold for the running user, told on the error stream.
int failedCases() {
  int failed = 0;
  for (const Case& c : kCases) {
    struct stat folder {};
    folder.st_mode = S_IFDIR | c.folderMode;
    folder.st_uid = kFolderOwner;
    struct stat entry {};
    entry.st_mode = c.what == TakenAs::Link ? (S_IFLNK | 0777) : (S_IFREG | 0644);
    entry.st_uid = uidOf(c.owner);
    const std::optional<uid_t> alsoTrusted =
        c.what == TakenAs::BesideDesign ? std::optional<uid_t>(kDesignOwner) : std::nullopt;
    if (TrustedInFolder(folder, entry, c.what, alsoTrusted) != c.trusted) {
      std::fprintf(stderr, "as uid %u: %s: %s\n", static_cast<unsigned>(::geteuid()), c.label,
                   c.trusted ? "not trusted" : "trusted");
      ++failed;
    }
  }
  return failed;
}

TEST(SharedFolderRule, TrustsInATeamsFolderWhomItTrustsInAFolderEveryoneWritesTo) {
  EXPECT_EQ(failedCases(), 0);
  // Root's own links are the writer's when root writes: the rule is held
  // by a writer who is not root as well.
  if (::geteuid() == 0) {
    const test_user::Verdict verdict = test_user::holdsAsAnotherUser([] { return failedCases() == 0; });
    if (verdict != test_user::Verdict::NoOtherUser) {
      EXPECT_EQ(verdict, test_user::Verdict::Held);
    }
  }
}

TEST(SharedFolderRule, ATeamsFolderIsSharedForLinksAndJournalsButNotForItsOutputs) {
  struct stat folder {};
  for (const mode_t mode : {mode_t{02775}, mode_t{0770}, mode_t{01777}, mode_t{0757}}) {
    folder.st_mode = S_IFDIR | mode;
    EXPECT_TRUE(SharedFolder(folder, TakenAs::Link)) << std::oct << mode;
    EXPECT_TRUE(SharedFolder(folder, TakenAs::BesideDesign)) << std::oct << mode;
    EXPECT_EQ(SharedFolder(folder, TakenAs::File), (mode & S_IWOTH) != 0) << std::oct << mode;
  }
  for (const mode_t mode : {mode_t{0755}, mode_t{02755}, mode_t{01755}}) {
    folder.st_mode = S_IFDIR | mode;
    for (const TakenAs what : {TakenAs::Link, TakenAs::File, TakenAs::BesideDesign}) {
      EXPECT_FALSE(SharedFolder(folder, what)) << std::oct << mode;
    }
  }
}

// Another name of an entry is no one's where anyone but the folder's owner
// may write, a team's folder included even for the regular files it does
// not count as shared for their owners; elsewhere it is left to its owner.
TEST(SharedFolderRule, AnEntryWithAnotherNameIsNoOnesWhereEveryoneOrAGroupMayWrite) {
  struct NameCase {
    const char* label;
    mode_t folderMode;
    mode_t entryType;
    nlink_t links;
    bool namedElsewhere;
  };
  constexpr NameCase kNameCases[] = {
      {"a file with another name in a team folder", 02775, S_IFREG, 2, true},
      {"a file with another name in a team folder without setgid", 0770, S_IFREG, 2, true},
      {"a file with another name in /tmp", 01777, S_IFREG, 2, true},
      {"a link with another name in a team folder", 02775, S_IFLNK, 3, true},
      {"a link with another name where everyone may rename", 0777, S_IFLNK, 2, true},
      {"a file with one name in a team folder", 02775, S_IFREG, 1, false},
      {"a link with one name in /tmp", 01777, S_IFLNK, 1, false},
      {"a file with another name in a private folder", 0755, S_IFREG, 2, false},
      {"a link with another name in a sticky private folder", 01755, S_IFLNK, 2, false},
      {"a folder, whose entries count as its names, in /tmp", 01777, S_IFDIR, 3, false},
  };
  for (const NameCase& c : kNameCases) {
    struct stat folder {};
    folder.st_mode = S_IFDIR | c.folderMode;
    struct stat entry {};
    entry.st_mode = c.entryType | 0644;
    entry.st_uid = ::geteuid();  // whoever's: the writer's own as well
    entry.st_nlink = c.links;
    EXPECT_EQ(NamedElsewhereInSharedFolder(folder, entry), c.namedElsewhere) << c.label;
  }
}

}  // namespace
}  // namespace tavrox
