#include "app/model/design/design_failure.h"

#include <sqlite3.h>

#include <SQLiteCpp/Exception.h>

namespace tolvane {

std::string failureMessage(const std::exception& error, const FailureTexts& texts) {
  const auto* failure = dynamic_cast<const SQLite::Exception*>(&error);
  if (failure == nullptr) return error.what();
  // The primary code: SQLite may report an extended one.
  switch (failure->getErrorCode() & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return std::string(texts.busy);
    case SQLITE_READONLY:
      return std::string(texts.readOnly);
    case SQLITE_FULL:
      return std::string(texts.diskFull);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return std::string(texts.damaged);
    case SQLITE_IOERR:
      return std::string(texts.inputOutputError);
    default:
      return std::string(texts.failed);
  }
}

std::string failureLine(const std::exception& error) {
  std::string line = failureMessage(error);
  for (char& c : line) {
    if (c == '\n') c = ' ';
  }
  return line;
}

}  // namespace tolvane
