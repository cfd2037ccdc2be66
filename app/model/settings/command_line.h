#pragma once
// How the program reads its command line.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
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

}  // namespace tolvane
