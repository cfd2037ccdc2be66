#pragma once
// One local time for tests that compare dated outputs (manual, map header,
// backup name): 15 March 2024, 14:30.
#include <ctime>

namespace tolvane::testing {

inline std::tm fixedLocalTime() {
  std::tm time{};
  time.tm_year = 2024 - 1900;
  time.tm_mon = 2;
  time.tm_mday = 15;
  time.tm_hour = 14;
  time.tm_min = 30;
  time.tm_isdst = -1;
  return time;
}

}  // namespace tolvane::testing
