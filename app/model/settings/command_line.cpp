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

}  // namespace tolvane
