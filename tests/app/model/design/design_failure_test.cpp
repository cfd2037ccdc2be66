#include "app/model/design/design_failure.h"

#include <sqlite3.h>

#include <stdexcept>
#include <string>

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include "app/model/texts/design_change_texts.h"

namespace tolvane {
namespace {

struct FailureCase {
  const char* name;
  int code;  // of SQLite
  std::string_view message;
};

class SQLiteFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(SQLiteFailures, AreToldInWordsOfTheProgram) {
  const SQLite::Exception failure(sqlite3_errstr(GetParam().code), GetParam().code);
  EXPECT_EQ(failureMessage(failure), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SQLiteFailures,
    ::testing::Values(FailureCase{"Busy", SQLITE_BUSY, texts::kDesignBusy},
                      FailureCase{"BusySnapshot", SQLITE_BUSY_SNAPSHOT, texts::kDesignBusy},
                      FailureCase{"Locked", SQLITE_LOCKED, texts::kDesignBusy},
                      FailureCase{"ReadOnly", SQLITE_READONLY, texts::kDesignReadOnly},
                      FailureCase{"ReadOnlyDirectory", SQLITE_READONLY_DIRECTORY, texts::kDesignReadOnly},
                      FailureCase{"DiskFull", SQLITE_FULL, texts::kDesignFileFailed},
                      FailureCase{"Corrupt", SQLITE_CORRUPT, texts::kDesignFileFailed}),
    [](const auto& info) { return std::string(info.param.name); });

// A read changes nothing: its words say what could not be shown, never that
// a change was not made.
TEST(FailureMessage, AReadThatFailedSaysWhatItCouldNotShow) {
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
      {kGroupEditFailureTexts, SQLITE_CORRUPT, texts::kRegistersNotReadFailed},
  };
  for (const Case& c : cases) {
    const SQLite::Exception failure(sqlite3_errstr(c.code), c.code);
    const std::string message = failureMessage(failure, c.texts);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(message.find("change"), std::string::npos) << message;
  }
  EXPECT_EQ(failureMessage(DesignChangedElsewhere("This group is gone."), kGroupShowFailureTexts),
            "This group is gone.");
}

TEST(FailureMessage, OtherErrorsKeepTheirOwnText) {
  EXPECT_EQ(failureMessage(DesignChangedElsewhere("This group is gone.")), "This group is gone.");
  EXPECT_EQ(failureMessage(std::runtime_error("Starting Address must be <= 65535")),
            "Starting Address must be <= 65535");
}

}  // namespace
}  // namespace tolvane
