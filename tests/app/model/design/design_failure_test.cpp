/*
 * Checks how failures are put into the program's words. SQLite exceptions are built from a result
 * code and the standard text for that code, and failureMessage picks a sentence by code. With no
 * text set it uses the default set, which speaks of a change; the group, register and options sets
 * give other sentences. Errors that are not SQLite's keep their own what() text. failureLine must
 * give the same words on one line, and doorRefusalWords turns a DoorRefusal into the clause that
 * refusals are told in. Each test only builds inputs and compares strings, so the tests share no
 * state.
 */
#include "app/model/design/design_failure.h"

#include <sqlite3.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include "app/model/texts/design_change_texts.h"

namespace tolvane {
namespace {

// One row of the parameterized suite; name becomes the test's suffix, so it must stay a unique
// identifier across the Values list.
struct FailureCase {
  const char* name;
  int code;  // of SQLite
  std::string_view message;
};

class SQLiteFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(SQLiteFailures, AreToldInWordsOfTheProgram) {
  // The message is sqlite3_errstr of the code, as SQLite would report it. So the words can only
  // come from the code, and extended codes such as SQLITE_BUSY_SNAPSHOT or SQLITE_IOERR_WRITE must
  // land on their primary code's words.
  const SQLite::Exception failure(sqlite3_errstr(GetParam().code), GetParam().code);
  EXPECT_EQ(failureMessage(failure), GetParam().message);
}

// Several codes share one text: busy and locked both read as busy, and corrupt, a corrupt index
// and not-a-database all read as damaged. SQLITE_ERROR gets the same words as a failed open.
INSTANTIATE_TEST_SUITE_P(
    Cases, SQLiteFailures,
    ::testing::Values(FailureCase{"Busy", SQLITE_BUSY, texts::kDesignBusy},
                      FailureCase{"BusySnapshot", SQLITE_BUSY_SNAPSHOT, texts::kDesignBusy},
                      FailureCase{"Locked", SQLITE_LOCKED, texts::kDesignBusy},
                      FailureCase{"ReadOnly", SQLITE_READONLY, texts::kDesignReadOnly},
                      FailureCase{"ReadOnlyDirectory", SQLITE_READONLY_DIRECTORY, texts::kDesignReadOnly},
                      FailureCase{"ReadOnlyCannotLock", SQLITE_READONLY_CANTLOCK, texts::kDesignReadOnly},
                      FailureCase{"DiskFull", SQLITE_FULL, texts::kDesignDiskFull},
                      FailureCase{"Corrupt", SQLITE_CORRUPT, texts::kDesignDamaged},
                      FailureCase{"CorruptIndex", SQLITE_CORRUPT_INDEX, texts::kDesignDamaged},
                      FailureCase{"NotADatabase", SQLITE_NOTADB, texts::kDesignDamaged},
                      FailureCase{"InputOutput", SQLITE_IOERR, texts::kDesignInputOutputError},
                      FailureCase{"WriteFailed", SQLITE_IOERR_WRITE, texts::kDesignInputOutputError},
                      FailureCase{"CannotOpen", SQLITE_CANTOPEN, texts::kDesignFileFailed},
                      FailureCase{"Misuse", SQLITE_ERROR, texts::kDesignFileFailed}),
    [](const auto& info) { return std::string(info.param.name); });

// A read changes nothing: its words say what could not be shown, never that
// a change was not made.
TEST(FailureMessage, AReadThatFailedSaysWhatItCouldNotShow) {
  // texts holds a reference to one of the program's FailureTexts sets, so each row picks which
  // action's words apply.
  struct Case {
    const FailureTexts& texts;
    int code;
    std::string_view message;
  };
  const Case cases[] = {
      {kGroupShowFailureTexts, SQLITE_BUSY, texts::kGroupNotShownBusy},
      {kGroupShowFailureTexts, SQLITE_LOCKED, texts::kGroupNotShownBusy},
      {kGroupShowFailureTexts, SQLITE_IOERR, texts::kGroupNotShownFailed},
      {kGroupEditFailureTexts, SQLITE_BUSY, texts::kRegistersNotReadBusy},
      {kGroupShowFailureTexts, SQLITE_NOTADB, texts::kGroupNotShownDamaged},
      {kGroupEditFailureTexts, SQLITE_CORRUPT, texts::kRegistersNotReadDamaged},
      {kGroupEditFailureTexts, SQLITE_CANTOPEN, texts::kRegistersNotReadFailed},
  };
  for (const Case& c : cases) {
    const SQLite::Exception failure(sqlite3_errstr(c.code), c.code);
    const std::string message = failureMessage(failure, c.texts);
    EXPECT_EQ(message, c.message);
    // Besides the exact words, no read message may contain "change", so a new read text that
    // mentions a change fails here.
    EXPECT_EQ(message.find("change"), std::string::npos) << message;
  }
  // An error that is not SQLite's keeps its own text even when a read's text set is given.
  EXPECT_EQ(failureMessage(DesignChangedElsewhere("This group is gone."), kGroupShowFailureTexts),
            "This group is gone.");
}

// General Options stores the options only with the registers' units: its
// words say that neither was changed, and keep the cause.
TEST(FailureMessage, TheOptionsSayNeitherWasSavedAndWhy) {
  const std::pair<int, std::string_view> cases[] = {
      {SQLITE_BUSY, texts::kOptionsDesignBusy},
      {SQLITE_READONLY, texts::kOptionsDesignReadOnly},
      {SQLITE_FULL, texts::kOptionsDesignDiskFull},
      {SQLITE_CORRUPT, texts::kOptionsDesignDamaged},
      {SQLITE_IOERR, texts::kOptionsDesignFailed},
  };
  for (const auto& [code, message] : cases) {
    // Each code keeps its own options text, so busy, read-only, full, damaged and I/O failures
    // stay told apart.
    EXPECT_EQ(failureMessage(SQLite::Exception(sqlite3_errstr(code), code), kOptionsFailureTexts), message);
  }
}

TEST(FailureMessage, OtherErrorsKeepTheirOwnText) {
  // Without a text set, both DesignChangedElsewhere and a plain runtime_error pass through as they
  // are.
  EXPECT_EQ(failureMessage(DesignChangedElsewhere("This group is gone.")), "This group is gone.");
  EXPECT_EQ(failureMessage(std::runtime_error("Starting Address must be <= 65535")),
            "Starting Address must be <= 65535");
}

// The console takes the same words on one line.
TEST(FailureLine, IsTheMessageOnOneLine) {
  const SQLite::Exception full(sqlite3_errstr(SQLITE_FULL), SQLITE_FULL);
  // The closing sentence comes from the default set, and it follows a space, where the door tests
  // show failureMessage putting a line break.
  EXPECT_EQ(failureLine(full), "The design file could not be written: the disk is full. The change was not made.");
  // A foreign error's text is returned unchanged, even when it names a path.
  EXPECT_EQ(failureLine(std::runtime_error("cannot write /x: No space left on device")),
            "cannot write /x: No space left on device");
}

// A file beside the design that another user left is told with whose it is,
// by name where the system knows one.
TEST(DoorRefusalWords, NameTheOwnerOfAFileBesideTheDesign) {
  struct Case {
    // With no owner, the words drop whose the file is and say only "another user".
    std::optional<uid_t> owner;
    std::string words;
  };
  // Uid 0 has a name, so the name and the uid are both given. 4000000000 has no known name, so
  // only the uid is shown, and it must print as the unsigned value.
  const Case cases[] = {
      {0, "the file /team/Plant.tvd-journal beside the design belongs to the user root (uid 0), another user of the "
          "shared folder /team"},
      {4000000000u, "the file /team/Plant.tvd-journal beside the design belongs to the user with uid 4000000000, "
                    "another user of the shared folder /team"},
      {std::nullopt, "the file /team/Plant.tvd-journal beside the design belongs to another user of the shared "
                     "folder /team"},
  };
  for (const Case& c : cases) {
    const DoorRefusal refusal{DoorRefusal::Kind::ForeignFile, DoorRefusal::Entry::BesideDesign,
                              "/team/Plant.tvd-journal", "/team", c.owner};
    EXPECT_EQ(doorRefusalWords(refusal), c.words);
  }
}

// A file or link with another name is told as one another user may have put
// there, for whatever the design's files were after, and never by whose it
// is: its owner says nothing of who gave it the name.
TEST(DoorRefusalWords, TellAFileOrLinkWithAnotherNameAsOneAnotherUserMayHavePutThere) {
  using Kind = DoorRefusal::Kind;
  using Entry = DoorRefusal::Entry;
  struct Case {
    Kind kind;
    Entry entry;
    std::string words;
  };
  // Shared tail of every case. Only the head changes: "beside the design" is added for
  // BesideDesign alone, and a link adds that it is not followed.
  const std::string mayHave = " has another name as well (a hard link), so another user of the shared folder /team may "
                              "have put it there";
  const Case cases[] = {
      {Kind::FileWithOtherName, Entry::Design, "the file /team/Plant.tvd" + mayHave},
      {Kind::FileWithOtherName, Entry::BesideDesign, "the file /team/Plant.tvd beside the design" + mayHave},
      {Kind::FileWithOtherName, Entry::OwnFile, "the file /team/Plant.tvd" + mayHave},
      {Kind::LinkWithOtherName, Entry::Design, "the link /team/Plant.tvd" + mayHave + "; it is not followed"},
  };
  for (const Case& c : cases) {
    // The owner is set to 0, yet it must never appear in the words.
    const DoorRefusal refusal{c.kind, c.entry, "/team/Plant.tvd", "/team", 0};
    EXPECT_EQ(doorRefusalWords(refusal), c.words);
  }
}

}  // namespace
}  // namespace tolvane
