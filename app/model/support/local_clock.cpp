#include "app/model/support/local_clock.h"

namespace tolvane {

std::tm localNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // The reentrant form: the plain one shares one static result between threads.
  localtime_r(&now, &local);
  return local;
}

}  // namespace tolvane
