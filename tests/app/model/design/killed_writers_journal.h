#pragma once
// A journal such as a writer killed half-way through a change leaves: made
// on a copy of a design whose MapName is EVIL, so that a design that took
// it in would read EVIL.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

namespace tolvane::testing {

// The journal, in `privateFolder` (beside the copy, which is removed), of
// `owner`. The design must hold enough rows for a change to spill out of a
// small cache (a couple of hundred groups).
inline std::filesystem::path killedWritersJournalSettingEvil(const std::filesystem::path& design,
                                                             const std::filesystem::path& privateFolder,
                                                             uid_t owner) {
  const std::filesystem::path copy = privateFolder / "Copy.tvd";
  std::filesystem::copy_file(design, copy, std::filesystem::copy_options::overwrite_existing);
  const pid_t child = ::fork();
  if (child == 0) {
    try {
      SQLite::Database db(copy.string(), SQLite::OPEN_READWRITE);
      db.exec("UPDATE Settings SET Value = 'EVIL' WHERE Field = 'MapName'");
      db.exec("PRAGMA cache_size=2");
      db.exec("BEGIN");
      db.exec("UPDATE Settings SET Value = 'changing'");
      db.exec("UPDATE Blocks SET BlockName = BlockName || '!'");
      ::_exit(0);  // killed mid-change, the connection still open: the journal stays
    } catch (...) {
      ::_exit(1);
    }
  }
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::filesystem::path journal = copy.string() + "-journal";
  EXPECT_TRUE(std::filesystem::exists(journal)) << "no hot journal was left";
  EXPECT_EQ(::chown(journal.c_str(), owner, owner), 0);
  std::filesystem::remove(copy);
  return journal;
}

}  // namespace tolvane::testing
