#pragma once

#include <ctime>

namespace tolvane {

// The wall-clock time in the local zone, the time stamps in file names and
// file headers are written in.
std::tm localNow();

}  // namespace tolvane
