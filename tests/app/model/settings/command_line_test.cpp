/*
 * Checks three start-up decisions made from the command line, each as a table of cases: whether
 * the first argument is a batch job, which design file the arguments name, and whether the window
 * will find no display. The file check and the environment are passed in as lambdas, so no case
 * needs real files or real variables.
 */
#include "app/model/settings/command_line.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace tolvane {
namespace {

TEST(CommandLine, FirstArgumentDecidesBatchMode) {
  // Only a name whose last part ends in .tvd, in any letter case, is not a batch job. So
  // a.tvd.ini, old.tvdx and /maps.tvd/job are jobs, and an empty argument is not a job.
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
  // Arguments are joined with blanks until the text names an existing file, as the third case
  // joins two parts into one path. An empty argument gives no design even when it is in the
  // existing set. An existing file without .tvd, such as /notes.txt, is no design either.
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

TEST(CommandLine, TheWindowFindsNoDisplayOnlyWhenItsPlatformNeedsOneThatIsNotNamed) {
  using Environment = std::map<std::string, std::string>;
  struct Case {
    const char* label;
    Environment environment;
    std::vector<std::string> arguments;
    bool noDisplay;
  };
  // In these cases the result is true only when xcb is the platform, or no platform is named and
  // neither DISPLAY, WAYLAND_DISPLAY nor -display gives a display. A -platform or --platform
  // argument outranks QT_QPA_PLATFORM, and one without its name counts as none.
  const Case cases[] = {
      {"nothing set", {}, {}, true},
      {"empty values", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}}, {}, true},
      {"xcb", {{"QT_QPA_PLATFORM", "xcb"}}, {"North.tvd"}, true},
      {"xcb with options", {{"QT_QPA_PLATFORM", "xcb:nograb"}}, {}, true},
      {"an X display", {{"DISPLAY", ":0"}}, {}, false},
      {"a Wayland display", {{"WAYLAND_DISPLAY", "wayland-0"}}, {}, false},
      {"offscreen", {{"QT_QPA_PLATFORM", "offscreen"}}, {}, false},
      {"wayland, left to Qt", {{"QT_QPA_PLATFORM", "wayland"}}, {}, false},
      {"a list, left to Qt", {{"QT_QPA_PLATFORM", "xcb;offscreen"}}, {}, false},
      {"the argument wins", {{"QT_QPA_PLATFORM", "offscreen"}}, {"-platform", "xcb"}, true},
      {"the argument wins again", {}, {"--platform", "offscreen", "North.tvd"}, false},
      {"an X display argument", {}, {"-display", ":1"}, false},
      {"a platform argument without its name", {}, {"-platform"}, true},
  };
  for (const Case& c : cases) {
    // Unset names read as empty strings, so windowFindsNoDisplay cannot tell an unset variable
    // from an empty one.
    const auto environment = [&](const char* name) {
      const auto found = c.environment.find(name);
      return found != c.environment.end() ? found->second : std::string();
    };
    EXPECT_EQ(windowFindsNoDisplay(c.arguments, environment), c.noDisplay) << c.label;
  }
}

}  // namespace
}  // namespace tolvane
