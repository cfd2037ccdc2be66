#pragma once
// The folder a file dialog of the window starts in.
#include <string>

namespace tolvane {

// The folder the settings name for a dialog, when it exists. The default
// folders under the home (Configurations and Maps) are made the first time
// a dialog needs them, as on a fresh home; a folder that is missing and
// cannot be made (or is no default folder) gives way to the home folder
// (the current folder when there is no home), without a word: the user
// picks a folder from there.
[[nodiscard]] std::string dialogStartFolder(const std::string& folder);

}  // namespace tolvane
