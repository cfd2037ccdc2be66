#pragma once
// What the parts of DesignDatabase's implementation share; nothing outside
// design_database*.cpp and design_transaction.cpp includes it.
#include <SQLiteCpp/SQLiteCpp.h>
#include <boost/algorithm/string/predicate.hpp>

#include <locale>
#include <string_view>

namespace tolvane::design_internal {

// Resets a kept statement when its caller is done with it: a statement left
// in the middle of its rows would keep the design locked.
class StatementUse {
 public:
  explicit StatementUse(SQLite::Statement& statement) : statement_(statement) {}
  ~StatementUse() { statement_.tryReset(); }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  SQLite::Statement& statement_;
};

// SQLite compares identifiers without regard to ASCII case.
inline bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return boost::algorithm::iequals(a, b, std::locale::classic());
}

}  // namespace tolvane::design_internal
