// Jobs whose files lie in folders other users may write to, and jobs whose
// outputs would land on their own inputs: nothing of another user's is taken
// in, and nothing the job reads is written.
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "batch_fixture.h"
#include "examples/example_design.h"
#include "tests/support/as_another_user.h"

namespace tolvane::batch_testing {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kOtherUser = test_user::kOrdinaryUser;

class SharedFolderJob : public ExampleJobTest {
 protected:
  void TearDown() override {
    ::chmod(dir_.c_str(), 0700);
    BatchJobTest::TearDown();
  }

  // Gives the scratch folder the mode of a shared one.
  void ShareFolder(mode_t mode) { ASSERT_EQ(::chmod(dir_.c_str(), mode), 0); }

  static uid_t OwnerOf(const fs::path& file) {
    struct stat status {};
    ::lstat(file.c_str(), &status);
    return status.st_uid;
  }
};

// A journal of another database that a writer killed half-way through a
// change left behind: SQLite would roll its pages back into whatever
// database it is found beside.
fs::path HotJournalOfAnotherDatabase(const fs::path& folder) {
  const fs::path other = folder / "Other.db";
  const pid_t child = ::fork();
  if (child == 0) {
    SQLite::Database db(other.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("PRAGMA cache_size=2");
    db.exec("CREATE TABLE t(x)");
    db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
            "INSERT INTO t SELECT randomblob(900) FROM n");
    db.exec("BEGIN");
    db.exec("UPDATE t SET x = randomblob(900)");
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  fs::remove(other);
  return fs::path(other.string() + "-journal");
}

TEST_F(SharedFolderJob, AnotherUsersJournalBesideTheDesignIsRefusedAndTheDesignLeftAsItIs) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  const fs::path journal = fs::path(design_ + "-journal");
  const fs::path hot = HotJournalOfAnotherDatabase(dir_);
  ASSERT_TRUE(fs::exists(hot)) << "no hot journal was left";
  fs::rename(hot, journal);
  ASSERT_EQ(::chown(journal.c_str(), kOtherUser, kOtherUser), 0);
  const std::string journalBefore = ReadBytes(journal);
  ShareFolder(01777);
  const auto job = Job();
  const std::string before = ReadBytes(design_);
  const std::vector<std::string> filesBefore = FileNames();

  EXPECT_EQ(Run(job), 1);
  const fs::path real = fs::canonical(design_);
  // One line, as every error of a job.
  EXPECT_EQ(console_.text(), "\nInfo: Open Database File: " + design_ + "\nError: The design " + design_ +
                                 " is not opened: the file " + real.string() +
                                 "-journal beside it belongs to the user nobody (uid 65534), "
                                 "another user of the shared folder " +
                                 real.parent_path().string() +
                                 ". Opening the design would take that file into it; the design is left as it "
                                 "is.\nStatus: Failed\n");
  EXPECT_EQ(ReadBytes(design_), before) << "the journal was rolled into the design";
  EXPECT_EQ(ReadBytes(journal), journalBefore);
  EXPECT_EQ(FileNames(), filesBefore);
}

TEST_F(SharedFolderJob, ADamagedDesignIsRefusedBeforeAnyOutputIsWritten) {
  // A page the header counts that no table uses, as a journal of another
  // database rolled into the design leaves: every read still works.
  std::string bytes = ReadBytes(design_);
  // The page size is big-endian at offset 16, the page count at 28.
  const std::size_t pageSize = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
  const std::uint32_t pages = static_cast<std::uint32_t>(bytes.size() / pageSize) + 1;
  for (int i = 0; i < 4; ++i) bytes[28 + i] = static_cast<char>((pages >> (8 * (3 - i))) & 0xFF);
  bytes.append(pageSize, '\0');
  testing::writeBytes(design_, bytes);
  const auto job = Job();
  const std::string settingsBefore = ReadBytes(settings_);
  const std::vector<std::string> filesBefore = FileNames();

  EXPECT_EQ(Run(job), 1);
  EXPECT_EQ(console_.text(),
            "\nInfo: Open Database File: " + design_ + "\nNot a valid Configuration File\nStatus: Failed\n");
  EXPECT_EQ(ReadBytes(design_), bytes);
  EXPECT_EQ(ReadBytes(settings_), settingsBefore);
  EXPECT_EQ(FileNames(), filesBefore);
}

TEST_F(SharedFolderJob, AnotherUsersFileUnderAnOutputsNameIsRefusedBeforeAnythingIsWritten) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  const fs::path manual = Path("NorthField_Manual.html");
  testing::writeBytes(manual, "theirs");
  ASSERT_EQ(::chown(manual.c_str(), kOtherUser, kOtherUser), 0);
  ASSERT_EQ(::chmod(manual.c_str(), 0666), 0);
  ShareFolder(01777);
  const auto job = Job();
  const std::string designBefore = ReadBytes(design_);
  const std::string settingsBefore = ReadBytes(settings_);
  const std::vector<std::string> filesBefore = FileNames();

  EXPECT_EQ(Run(job), 1);
  EXPECT_EQ(console_.text(), Expand("\nError: cannot write @/NorthField_Manual.html: the file "
                                    "@/NorthField_Manual.html belongs to another user of the shared folder @, so it "
                                    "is left as it is\nStatus: Failed\n"));
  EXPECT_EQ(ReadBytes(manual), "theirs");
  EXPECT_EQ(OwnerOf(manual), kOtherUser);
  EXPECT_EQ(ReadBytes(design_), designBefore);
  EXPECT_EQ(ReadBytes(settings_), settingsBefore);
  EXPECT_EQ(FileNames(), filesBefore);
}

TEST_F(SharedFolderJob, AnotherUsersLinksInAFolderEveryoneMayWriteToAreNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a link to another user";
  // Root's own file elsewhere, and another user's links at the outputs'
  // names in a folder of mode 0777 (no sticky bit).
  const fs::path secret = Path("private") / "secret";
  fs::create_directory(Path("private"));
  testing::writeBytes(secret, "root's own");
  ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
  for (const char* name : {"NorthField_20240315_1430_3.538.sbck", "NorthField_Exceptions.log"}) {
    fs::create_symlink(secret, Path(name));
    ASSERT_EQ(::lchown(Path(name).c_str(), kOtherUser, kOtherUser), 0);
  }
  ShareFolder(0777);
  const auto job = Job();
  const std::string designBefore = ReadBytes(design_);
  const std::vector<std::string> filesBefore = FileNames();

  EXPECT_EQ(Run(job), 1);
  EXPECT_THAT(console_.text(), ::testing::EndsWith(" belongs to another user of the shared folder " + dir_.string() +
                                                   ", so it is not followed\nStatus: Failed\n"));
  EXPECT_EQ(ReadBytes(secret), "root's own");
  EXPECT_EQ(ReadBytes(design_), designBefore);
  EXPECT_EQ(FileNames(), filesBefore);
}

TEST_F(SharedFolderJob, AJobFileReachedThroughAnotherUsersLinkIsNotRead) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a link to another user";
  // Root's own job file in a folder of root's; another user's links to it,
  // and to that folder, in folders everyone may write to.
  const fs::path job = Job();
  fs::create_directory(Path("private"));
  const fs::path kept = Path("private") / "job.ini";
  fs::rename(job, kept);
  const std::vector<std::string> filesBefore = FileNames();
  const std::string designBefore = ReadBytes(design_);
  std::vector<fs::path> shareds;
  for (const mode_t mode : {mode_t{01777}, mode_t{0777}}) {
    const fs::path& shared = shareds.emplace_back(Path("shared" + std::to_string(mode)));
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), mode), 0);
    fs::create_symlink(kept, shared / "job.ini");
    fs::create_symlink(Path("private"), shared / "jobs");
    for (const char* name : {"job.ini", "jobs"}) ASSERT_EQ(::lchown((shared / name).c_str(), kOtherUser, kOtherUser), 0);
    for (const auto& [path, link] : {std::pair{shared / "job.ini", shared / "job.ini"},
                                     std::pair{shared / "jobs" / "job.ini", shared / "jobs"}}) {
      EXPECT_EQ(Run(path), 1) << path;
      EXPECT_EQ(console_.text(), "\nError: IniFile '" + path.string() + "' cannot be read: the link " +
                                     link.string() + " belongs to another user of the shared folder " +
                                     shared.string() + ", so it is not followed\nStatus: Failed\n");
    }
  }
  EXPECT_EQ(ReadBytes(design_), designBefore);
  for (const fs::path& shared : shareds) fs::remove_all(shared);
  EXPECT_EQ(FileNames(), filesBefore);
}

TEST_F(SharedFolderJob, AReadOnlySettingsFileIsLeftAsItIsAndTheJobWarns) {
  ASSERT_EQ(::chmod(settings_.c_str(), 0444), 0);
  const std::string before = ReadBytes(settings_);
  EXPECT_EQ(Run(Job()), 0);
  EXPECT_EQ(console_.text(), "\nInfo: Open Database File: " + design_ +
                                 "\nInfo: Upgrade Target to: TavroCG2 (3.538)\nInfo: Create PMAP File: " + map_ +
                                 "\nWarning: The maps folder was not stored in the settings: the settings file " +
                                 settings_.string() + " is read-only, so it is left as it is\nStatus: Success\n");
  EXPECT_EQ(ReadBytes(settings_), before);
  struct stat status {};
  ASSERT_EQ(::stat(settings_.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0444u);
  EXPECT_THAT(FileNames(), ::testing::Contains("NorthField.pmap"));
}

// The check of the outputs' places writes nothing: a job refused at its
// last output has made no file at all, not even for a moment.
TEST_F(SharedFolderJob, TheOutputCheckMakesNoFile) {
  ASSERT_EQ(::mkfifo(Path("NorthField_Exceptions.log").c_str(), 0600), 0);
  const auto job = Job();
  const std::string designBefore = ReadBytes(design_);
  const std::vector<std::string> filesBefore = FileNames();
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, dir_.c_str(), IN_CREATE | IN_MOVED_TO), 0);

  EXPECT_EQ(Run(job), 1);
  std::vector<std::string> made;
  alignas(inotify_event) char buffer[8192];
  for (ssize_t got; (got = ::read(watch, buffer, sizeof buffer)) > 0;) {
    for (char* at = buffer; at < buffer + got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      made.emplace_back(event->len > 0 ? event->name : "");
      at += sizeof(inotify_event) + event->len;
    }
  }
  ::close(watch);
  EXPECT_THAT(console_.text(), ::testing::HasSubstr("NorthField_Exceptions.log"));
  EXPECT_THAT(console_.text(), ::testing::EndsWith("\nStatus: Failed\n"));
  EXPECT_THAT(made, ::testing::IsEmpty());
  EXPECT_EQ(ReadBytes(design_), designBefore);
  EXPECT_EQ(FileNames(), filesBefore);
}

// A design without an extension has no backup name of its own: beside its
// map the backup would be the design itself, so none is made, and the job
// writes everything else.
TEST_F(SharedFolderJob, ADesignWithoutAnExtensionBesideItsMapIsNotBackedUpOntoItself) {
  fs::rename(design_, Path("NorthField"));
  design_ = Path("NorthField").string();
  const auto job = Job();
  const std::string designBefore = ReadBytes(design_);

  EXPECT_EQ(Run(job), 0) << console_.text();
  EXPECT_THAT(console_.text(), ::testing::EndsWith("\nStatus: Success\n"));
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"NorthField", "NorthField.pmap", "NorthField_Exceptions.log",
                                                   "NorthField_Manual.csv", "NorthField_Manual.html",
                                                   "NorthField_Validation.h", "Tolvane.INI", "job.ini"}));
  // The job stores its values in the design, which is otherwise whole.
  EXPECT_NE(ReadBytes(design_), designBefore);
  EXPECT_EQ(ReadBytes(design_).substr(0, 16), std::string("SQLite format 3\0", 16));
}

// Outputs that are the job's own inputs, under any name: the job fails
// before anything is written, and every file stays as it was.
struct InputCase {
  const char* label;
  std::string outputFile;     // "@" stands for the scratch folder
  std::string expectedError;  // "@" likewise
  std::vector<std::string> folders;                          // made first
  std::vector<std::pair<std::string, std::string>> links;    // name and the file it leads to
  std::vector<std::pair<std::string, std::string>> hardLinks;
  bool settingsFileNotMadeYet = false;  // the job would make it
  std::string inputFile = {};           // in place of the design's own name; "@" as above
  friend void PrintTo(const InputCase& c, std::ostream* os) { *os << c.label; }
};

class OutputsOverInputs : public SharedFolderJob, public ::testing::WithParamInterface<InputCase> {};

TEST_P(OutputsOverInputs, FailTheJobBeforeAnythingIsWritten) {
  const InputCase& c = GetParam();
  for (const std::string& folder : c.folders) fs::create_directories(Path(folder));
  map_ = Expand(c.outputFile);
  if (!c.inputFile.empty()) design_ = Expand(c.inputFile);
  if (c.settingsFileNotMadeYet) fs::remove(settings_);
  const auto job = Job();
  for (const auto& [name, to] : c.links) fs::create_symlink(Path(to), Path(name));
  for (const auto& [name, to] : c.hardLinks) fs::create_hard_link(Path(to), Path(name));
  const std::string designBefore = ReadBytes(design_);
  const std::string settingsBefore = ReadBytes(settings_);
  const std::string jobBefore = ReadBytes(job);
  const std::vector<std::string> filesBefore = FileNames();

  EXPECT_EQ(Run(job), 1);
  EXPECT_EQ(console_.text(), "\n" + Expand(c.expectedError) + "\nStatus: Failed\n");
  EXPECT_EQ(ReadBytes(design_), designBefore);
  EXPECT_EQ(ReadBytes(settings_), settingsBefore);
  EXPECT_EQ(ReadBytes(job), jobBefore);
  EXPECT_EQ(FileNames(), filesBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, OutputsOverInputs,
    ::testing::Values(
        InputCase{"MapIsTheSettingsFile", "@/Tolvane.INI",
                  "Error: Output file '@/Tolvane.INI' would overwrite the settings file '@/Tolvane.INI'", {}, {}, {}},
        InputCase{"MapIsTheJobFileSpelledOtherwise", "@/maps/../job.ini",
                  "Error: Output file '@/maps/../job.ini' would overwrite the job file '@/job.ini'", {"maps"}, {}, {}},
        InputCase{"ManualIsALinkToTheSettingsFile", "@/NorthField.pmap",
                  "Error: Output file '@/NorthField_Manual.html' would overwrite the settings file '@/Tolvane.INI'",
                  {}, {{"NorthField_Manual.html", "Tolvane.INI"}}, {}},
        InputCase{"HeaderIsALinkToTheDesign", "@/NorthField.pmap",
                  "Error: Output file '@/NorthField_Validation.h' would overwrite the Input Database file", {},
                  {{"NorthField_Validation.h", "NorthField.tvd"}}, {}},
        InputCase{"BackupIsAHardLinkOfTheJobFile", "@/NorthField.pmap",
                  "Error: Output file '@/NorthField_20240315_1430_3.538.sbck' would overwrite the job file '@/job.ini'",
                  {}, {}, {{"NorthField_20240315_1430_3.538.sbck", "job.ini"}}},
        InputCase{"CsvIsAHardLinkOfTheSettingsFile", "@/NorthField.pmap",
                  "Error: Output file '@/NorthField_Manual.csv' would overwrite the settings file '@/Tolvane.INI'",
                  {}, {}, {{"NorthField_Manual.csv", "Tolvane.INI"}}},
        // A writer writes through a link to nothing yet, making the file it
        // leads to: the settings file the job makes before its outputs.
        InputCase{"ManualIsALinkToTheSettingsFileNotMadeYet", "@/NorthField.pmap",
                  "Error: Output file '@/NorthField_Manual.html' would overwrite the settings file '@/Tolvane.INI'",
                  {}, {{"NorthField_Manual.html", "Tolvane.INI"}}, {}, true},
        InputCase{"MapIsALinkToTheSettingsFileNotMadeYetSpelledOtherwise", "@/NorthField.pmap",
                  "Error: Output file '@/NorthField.pmap' would overwrite the settings file '@/Tolvane.INI'",
                  {"maps"}, {{"NorthField.pmap", "maps/../Tolvane.INI"}}, {}, true},
        // SQLite takes the files beside a design for the design's own: a
        // journal is rolled into it or deleted at its next open.
        InputCase{"MapIsTheDesignsJournal", "@/NorthField.tvd-journal",
                  "Error: Output file '@/NorthField.tvd-journal' would overwrite the journal of the Input Database "
                  "file", {}, {}, {}},
        InputCase{"MapIsTheDesignsWriteAheadLog", "@/maps/../NorthField.tvd-wal",
                  "Error: Output file '@/maps/../NorthField.tvd-wal' would overwrite the write-ahead log of the Input "
                  "Database file", {"maps"}, {}, {}},
        InputCase{"MapIsTheDesignsIndex", "@/NorthField.tvd-shm",
                  "Error: Output file '@/NorthField.tvd-shm' would overwrite the shared-memory index of the Input "
                  "Database file", {}, {}, {}},
        InputCase{"HeaderIsALinkToTheDesignsJournalNotMadeYet", "@/NorthField.pmap",
                  "Error: Output file '@/NorthField_Validation.h' would overwrite the journal of the Input Database "
                  "file", {}, {{"NorthField_Validation.h", "NorthField.tvd-journal"}}, {}},
        InputCase{"BackupIsALinkToTheDesignsWriteAheadLog", "@/NorthField.pmap",
                  "Error: Output file '@/NorthField_20240315_1430_3.538.sbck' would overwrite the write-ahead log of "
                  "the Input Database file", {}, {{"NorthField_20240315_1430_3.538.sbck", "NorthField.tvd-wal"}}, {}},
        // Beside a linked design SQLite keeps the journal of the file the
        // link leads to.
        InputCase{"MapIsTheJournalOfTheFileTheDesignsLinkLeadsTo", "@/NorthField.tvd-journal",
                  "Error: Output file '@/NorthField.tvd-journal' would overwrite the journal of the Input Database "
                  "file", {}, {{"Linked.tvd", "NorthField.tvd"}}, {}, false, "@/Linked.tvd"},
        InputCase{"MapIsTheIndexBesideTheDesignsLink", "@/Linked.tvd-shm",
                  "Error: Output file '@/Linked.tvd-shm' would overwrite the shared-memory index of the Input "
                  "Database file", {}, {{"Linked.tvd", "NorthField.tvd"}}, {}, false, "@/Linked.tvd"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tolvane::batch_testing

