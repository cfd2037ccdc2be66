#include "app/model/settings/command_line.h"

#include <gtest/gtest.h>

#include <set>

namespace tolvane {
namespace {

TEST(CommandLine, FirstArgumentDecidesBatchMode) {
  const std::pair<const char*, bool> cases[] = {
      {"", false},          {"job.ini", true},      {"job", true},          {"/x/a.tvd", false},
      {"a.TVD", false},     {"a.Tvd", false},       {"a.tvd.ini", true},    {"/maps.tvd/job", true},
      {"C:\\My", true},     {"old.tvdx", true},
  };
  for (const auto& [argument, batch] : cases) EXPECT_EQ(isBatchJobArgument(argument), batch) << argument;
}

TEST(CommandLine, ArgumentsAreJoinedUntilTheyNameAnExistingFile) {
  struct Case {
    std::vector<std::string> arguments;
    std::set<std::string> existing;
    std::optional<std::string> design;
  };
  const Case cases[] = {
      {{"/maps/a.tvd"}, {"/maps/a.tvd"}, "/maps/a.tvd"},
      {{"/maps/A.Tvd"}, {"/maps/A.Tvd"}, "/maps/A.Tvd"},
      {{"/maps/old.tvd", "files/new.tvd"}, {"/maps/old.tvd files/new.tvd"}, "/maps/old.tvd files/new.tvd"},
      {{"/maps/a.tvd"}, {}, std::nullopt},
      {{""}, {""}, std::nullopt},
      {{}, {}, std::nullopt},
      // An existing file of another kind is followed without a blank.
      {{"/x", "y.tvd"}, {"/x", "/xy.tvd"}, "/xy.tvd"},
      {{"/x", "y.tvd"}, {"/x", "/x y.tvd"}, std::nullopt},
      {{"/notes.txt"}, {"/notes.txt"}, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto found = designFromArguments(c.arguments, [&](const std::string& p) { return c.existing.count(p) > 0; });
    EXPECT_EQ(found, c.design) << (c.arguments.empty() ? "(none)" : c.arguments.front());
  }
}

}  // namespace
}  // namespace tolvane
