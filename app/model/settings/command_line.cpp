#include "app/model/settings/command_line.h"

#include "app/model/settings/paths.h"

namespace tolvane {

bool isBatchJobArgument(const std::string& firstArgument) {
  return !firstArgument.empty() && !hasExtension(firstArgument, ".tvd");
}

std::optional<std::string> designFromArguments(const std::vector<std::string>& arguments,
                                               const std::function<bool(const std::string&)>& fileExists) {
  if (arguments.empty() || arguments.front().empty()) return std::nullopt;
  std::string candidate;
  for (const auto& argument : arguments) {
    candidate += argument;
    if (fileExists(candidate)) {
      if (hasExtension(candidate, ".tvd")) return candidate;
      // An existing file of another kind: keep joining, without a blank.
      continue;
    }
    candidate += ' ';
  }
  return std::nullopt;
}

bool windowFindsNoDisplay(const std::vector<std::string>& arguments, const EnvironmentReader& environment) {
  std::string platform = environment("QT_QPA_PLATFORM");
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    // Qt takes its options with one dash or two.
    std::string_view option = arguments[i];
    if (option.starts_with("--")) option.remove_prefix(1);
    // An X display of its own: only Qt can tell whether it is there.
    if (option == "-display") return false;
    if (option == "-platform" && i + 1 < arguments.size()) platform = arguments[++i];
  }
  if (!environment("DISPLAY").empty() || !environment("WAYLAND_DISPLAY").empty()) return false;
  // The platform's name comes before its options ("xcb:option=value").
  const std::string name = platform.substr(0, platform.find(':'));
  return name.empty() || name == "xcb";
}

}  // namespace tolvane
