#pragma once
// The module holding the program's window (see window_module.cpp): its file
// name beside the program and the one function it offers.
#include <string_view>

namespace tolvane {

inline constexpr std::string_view kWindowModuleFile = "libTolvaneWindow.so";
inline constexpr const char* kWindowModuleEntry = "TolvaneRunWindow";
// Shows the main window and runs it until it closes (see runWindowMode).
using WindowModuleEntry = int (*)(int argc, char** argv);

}  // namespace tolvane
