/*
 * Checks how design file names are compared and how creating a new design or copying one judges
 * its target file. Each test runs with the current directory moved to a fresh temporary folder
 * holding maps/a.tvd and maps/b.tvd, so relative names resolve there. openAt builds a DesignState
 * marked open at a given path for the check functions.
 */
#include "app/model/design/file_checks.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "app/model/texts/window_texts.h"
#include "tests/support/temp_folder.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

class FileChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder / "maps");
    testing::writeBytes(folder / "maps" / "a.tvd", "a");
    testing::writeBytes(folder / "maps" / "b.tvd", "b");
    previous_ = fs::current_path();
    // The working directory belongs to the whole process, so TearDown puts the old one back for
    // the tests that follow.
    fs::current_path(folder.path());
  }
  void TearDown() override { fs::current_path(previous_); }

  DesignState openAt(const fs::path& path) {
    DesignState state;
    state.databaseOpen = true;
    state.databasePath = path.string();
    return state;
  }

  TempFolder folder;

 private:
  fs::path previous_;
};

// Existing files count as the same when they are one file, whether reached through dot segments, a
// symbolic link or a hard link. Names differing only in case differ, and two empty names are never
// the same.
TEST_F(FileChecks, OneFileUnderManyNamesIsTheSameFile) {
  const fs::path a = folder / "maps" / "a.tvd";
  fs::create_symlink(a, folder / "link.tvd");
  fs::create_hard_link(a, folder / "hard.tvd");
  EXPECT_TRUE(isSameFile(a, "maps/a.tvd"));
  EXPECT_TRUE(isSameFile(a, "maps/../maps/./a.tvd"));
  EXPECT_TRUE(isSameFile(a, "link.tvd"));
  EXPECT_TRUE(isSameFile(a, "hard.tvd"));
  EXPECT_FALSE(isSameFile(a, "maps/b.tvd"));
  // Files that do not exist yet are compared by where they would be.
  EXPECT_TRUE(isSameFile("maps/new.tvd", folder / "maps" / "x" / ".." / "new.tvd"));
  EXPECT_FALSE(isSameFile("maps/new.tvd", "maps/New.tvd"));
  EXPECT_FALSE(isSameFile("", ""));
}

// A writer that meets a link to nothing makes the file the link leads to:
// the link names that file, wherever the link and its target stand.
TEST_F(FileChecks, ALinkToAFileNotMadeYetNamesThatFile) {
  // Each link names maps/later.ini before it exists: by absolute or relative target, through a
  // chain of links or a linked folder. A relative target resolves from the link's own folder, so
  // the ../maps of up.html leads from maps back into maps.
  fs::create_symlink(folder / "maps" / "later.ini", folder / "absolute.html");
  fs::create_symlink("later.ini", folder / "maps" / "relative.html");
  fs::create_symlink("maps/relative.html", folder / "chain.html");
  fs::create_directory_symlink("maps", folder / "folder-link");
  fs::create_symlink("../maps/later.ini", folder / "maps" / "up.html");
  for (const char* link : {"absolute.html", "maps/relative.html", "chain.html", "folder-link/relative.html",
                           "folder-link/up.html"}) {
    EXPECT_TRUE(isSameFile(link, "maps/later.ini")) << link;
    EXPECT_TRUE(isSameFile("maps/later.ini", folder / link)) << link;
    EXPECT_FALSE(isSameFile(link, "maps/other.ini")) << link;
  }
  // Two links pointing at each other lead nowhere, and such a name matches no file.
  fs::create_symlink("loop-b", folder / "loop-a");
  fs::create_symlink("loop-a", folder / "loop-b");
  EXPECT_FALSE(isSameFile("loop-a", "maps/later.ini"));
}

TEST_F(FileChecks, NewDatabaseRefusesTheOpenDesignUnderAnyName) {
  const DesignState state = openAt(folder / "maps" / "a.tvd");
  EXPECT_EQ(checkNewDesignFile("maps/new.tvd", state), NewDesignFileCheck::Create);
  EXPECT_EQ(checkNewDesignFile("maps/b.tvd", state), NewDesignFileCheck::AskOverwrite);
  EXPECT_EQ(checkNewDesignFile("maps/a.tvd", state), NewDesignFileCheck::CurrentlyOpen);
  EXPECT_EQ(checkNewDesignFile("maps/../maps/a.tvd", state), NewDesignFileCheck::CurrentlyOpen);

  // A design that failed to open is not open: its file may be replaced.
  DesignState closed = state;
  closed.databaseOpen = false;
  EXPECT_EQ(checkNewDesignFile("maps/a.tvd", closed), NewDesignFileCheck::AskOverwrite);
}

// Cases follow the order of the checks: the same name is refused before the source is looked for,
// a missing source (a folder counts as missing) before the open design, and the open design before
// a plain copy, whose message is empty.
TEST_F(FileChecks, NewFromExistingChecksInOrder) {
  using Verdict = DesignCopyCheck::Verdict;
  // The design is open under a relative name, and ./maps/b.tvd still matches it.
  const DesignState state = openAt("maps/b.tvd");
  const struct {
    const char* source;
    const char* target;
    Verdict verdict;
    std::string_view message;
  } cases[] = {
      // The same name is refused before either file is looked at.
      {"maps/missing.tvd", "maps/../maps/missing.tvd", Verdict::Refuse, texts::kCopySameName},
      {"maps/a.tvd", "maps/a.tvd", Verdict::Refuse, texts::kCopySameName},
      {"maps/missing.tvd", "maps/b.tvd", Verdict::Refuse, texts::kCopySourceMissing},
      {"maps", "maps/new.tvd", Verdict::Refuse, texts::kCopySourceMissing},
      {"maps/a.tvd", "./maps/b.tvd", Verdict::Refuse, texts::kDatabaseCurrentlyOpen},
      {"maps/a.tvd", "maps/new.tvd", Verdict::Copy, {}},
  };
  for (const auto& c : cases) {
    const DesignCopyCheck check = checkDesignCopy(c.source, c.target, state);
    EXPECT_EQ(check.verdict, c.verdict) << c.source << " -> " << c.target;
    EXPECT_EQ(check.message, c.message) << c.source << " -> " << c.target;
  }
  const DesignCopyCheck overwrite = checkDesignCopy("maps/b.tvd", "maps/a.tvd", state);
  EXPECT_EQ(overwrite.verdict, Verdict::AskOverwrite);
  EXPECT_EQ(overwrite.message, "New database file already exists. Are you\nsure you wish to overwrite this database?");
}

}  // namespace
}  // namespace tolvane
