#pragma once
// One local time for tests that compare dated outputs (manual, map header,
// backup name): 15 March 2024, 14:30.
#include <ctime>

#include "tests/local_time.h"

namespace tolvane::testing {

inline std::tm fixedLocalTime() {
  std::tm time = test_time::localTime(2024, 3, 15, 14, 30, 0);
  time.tm_isdst = -1;
  return time;
}

}  // namespace tolvane::testing
