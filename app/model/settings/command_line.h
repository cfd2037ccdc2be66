#pragma once
// How the program reads its command line.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

// A first argument that is not empty and whose extension is not ".tvd"
// (any case; no extension counts as another) names a batch job file.
[[nodiscard]] bool isBatchJobArgument(const std::string& firstArgument);

// The design to open in window mode: the arguments are joined one by one
// (a blank is added only after a candidate that names no existing file)
// until the joined text names an existing file; that file is returned when
// its extension is ".tvd". No value when nothing matches.
[[nodiscard]] std::optional<std::string> designFromArguments(
    const std::vector<std::string>& arguments,
    const std::function<bool(const std::string&)>& fileExists);

// Reads one environment variable; empty when it is not set.
using EnvironmentReader = std::function<std::string(const char* name)>;

// Whether the window is sure to find no display, as the arguments (the
// program's name left out) and the environment name its platform: Qt's
// default platform or xcb (QT_QPA_PLATFORM, or "-platform NAME" given to the
// program, which wins), with neither DISPLAY nor WAYLAND_DISPLAY set and no
// "-display" argument. Any other platform (offscreen, wayland, ...) is left
// to Qt to try.
[[nodiscard]] bool windowFindsNoDisplay(const std::vector<std::string>& arguments,
                                        const EnvironmentReader& environment);

}  // namespace tolvane
