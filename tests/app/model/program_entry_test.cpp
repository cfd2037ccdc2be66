// Runs the built program the way a build server does: no display, output
// read from a pipe.
#include <poll.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/module_loader.h"
#include "tests/support/temp_folder.h"

extern char** environ;

namespace {

struct ProgramRun {
  std::string out;
  std::string err;
  int exitCode = -1;  // -1 when ended by a signal
};

// Reads both pipes to their ends, whichever the program writes first.
void readBoth(int outPipe, int errPipe, ProgramRun& run) {
  pollfd ends[2] = {{outPipe, POLLIN, 0}, {errPipe, POLLIN, 0}};
  std::string* texts[2] = {&run.out, &run.err};
  int open = 2;
  while (open > 0) {
    if (poll(ends, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (int i = 0; i < 2; ++i) {
      if (ends[i].fd < 0 || ends[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = read(ends[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        texts[i]->append(buffer, static_cast<std::size_t>(got));
      } else {
        ends[i].fd = -1;
        --open;
      }
    }
  }
}

// Runs the program without a display and without the settings file of the
// user running the tests; `extraEnvironment` ("NAME=value") comes on top.
ProgramRun runProgram(const std::vector<std::string>& arguments, const std::string& settingsFile,
                      const std::vector<std::string>& extraEnvironment = {}) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    const auto name = text.substr(0, text.find('='));
    if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "QT_QPA_PLATFORM" || name == "TOLVANE_SETTINGS")
      continue;
    environment.push_back(text);
  }
  environment.push_back("TOLVANE_SETTINGS=" + settingsFile);
  environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
  std::vector<char*> envp;
  for (auto& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);

  std::vector<std::string> argvText{TOLVANE_PROGRAM};
  argvText.insert(argvText.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);

  int outPipe[2];
  int errPipe[2];
  if (pipe(outPipe) != 0) return {};
  if (pipe(errPipe) != 0) {
    close(outPipe[0]);
    close(outPipe[1]);
    return {};
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, outPipe[0]);
  posix_spawn_file_actions_addclose(&actions, errPipe[0]);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(outPipe[1]);
  close(errPipe[1]);
  ProgramRun run;
  if (spawned == 0) readBoth(outPipe[0], errPipe[0], run);
  close(outPipe[0]);
  close(errPipe[0]);
  if (spawned != 0) return run;
  int status = 0;
  waitpid(child, &status, 0);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(ProgramEntry, AMissingJobFileFailsWithoutADisplay) {
  tolvane::testing::TempFolder folder;
  const auto settings = folder / "Tolvane.INI";
  for (const std::string& job : {(folder / "no-such-job.ini").string(), (folder / "job").string()}) {
    const ProgramRun run = runProgram({job}, settings.string());
    EXPECT_EQ(run.out, "\nError: IniFile not found\nStatus: Failed\n") << job;
    EXPECT_EQ(run.exitCode, 1) << job;
  }
  // Nothing was written, not even the settings file.
  EXPECT_FALSE(std::filesystem::exists(settings));
}

TEST(ProgramEntry, AFolderIsNotAJobFile) {
  tolvane::testing::TempFolder folder;
  const ProgramRun run = runProgram({folder.path().string()}, (folder / "Tolvane.INI").string());
  EXPECT_EQ(run.out, "\nError: IniFile not found\nStatus: Failed\n");
  EXPECT_EQ(run.exitCode, 1);
}

// Started by an account the password database does not know, with no HOME
// and a program folder it cannot write to, the program has no place for its
// settings: it says so, and leaves nothing in the folder it was started from.
TEST(ProgramEntry, WithNoHomeAtAllAJobFailsSayingWhy) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can become a user the password database does not know";
  uid_t stranger = 54321;
  while (::getpwuid(stranger) != nullptr) ++stranger;
  tolvane::testing::TempFolder folder;
  ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);  // where a stray .config/ could go
  const std::string id = std::to_string(stranger);
  const std::string command = "cd '" + folder.path().string() +
                              "' && env -u HOME -u TOLVANE_SETTINGS -u XDG_CONFIG_HOME -u DISPLAY -u WAYLAND_DISPLAY "
                              "setpriv --reuid=" + id + " --regid=" + id + " --clear-groups '" TOLVANE_PROGRAM
                              "' job.ini >'" + (folder / "stdout.txt").string() + "' 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(tolvane::testing::readBytes(folder / "stdout.txt"),
            "\nError: The program's settings have no place: its folder is not writable, HOME is not set and the "
            "account has no home folder. Set HOME, or name the settings file in TOLVANE_SETTINGS.\nStatus: Failed\n");
  EXPECT_FALSE(std::filesystem::exists(folder / ".config"));
}

// Started with no argument on a machine without a display, the program
// says in one line what is missing and how a job runs, and ends as a
// failure does (Qt itself would abort it with advice to reinstall).
TEST(ProgramEntry, WithoutADisplayTheWindowSaysSoInOneLine) {
  tolvane::testing::TempFolder folder;
  const auto settings = folder / "Tolvane.INI";
  struct Case {
    const char* label;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    std::string line;
  };
  const std::string notFound =
      "Tolvane: no display was found (DISPLAY and WAYLAND_DISPLAY are not set), so the window cannot open; a batch "
      "job needs none: Tolvane <job file>\n";
  const Case cases[] = {
      {"nothing set", {}, {}, notFound},
      {"a design to open", {(folder / "North Field.tvd").string()}, {}, notFound},
      {"xcb asked for", {}, {"QT_QPA_PLATFORM=xcb"}, notFound},
  };
  for (const Case& c : cases) {
    const ProgramRun run = runProgram(c.arguments, settings.string(), c.environment);
    EXPECT_EQ(run.err, c.line) << c.label;
    EXPECT_EQ(run.out, "") << c.label;
    EXPECT_EQ(run.exitCode, 1) << c.label;
  }
  // An X display that is named but is not there: Qt's own lines say why,
  // the last one what to do.
  const ProgramRun run = runProgram({}, settings.string(), {"DISPLAY=:4711", "QT_QPA_PLATFORM=xcb"});
  EXPECT_TRUE(run.err.ends_with("Tolvane: the display could not be used, so the window cannot open; a batch job "
                                "needs none: Tolvane <job file>\n"))
      << run.err;
  EXPECT_EQ(run.err.find("Reinstalling"), std::string::npos) << run.err;
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_FALSE(std::filesystem::exists(settings));
}

// A batch job loads no GUI library: the program needs none of them, and
// the window comes from a module of its own that it loads only to show it.
TEST(ProgramEntry, TheProgramNeedsNoGuiLibraryAndItsWindowModuleLoads) {
  FILE* readelf = popen(("readelf -d '" + std::string(TOLVANE_PROGRAM) + "'").c_str(), "r");
  ASSERT_NE(readelf, nullptr);
  std::string dynamic;
  char line[512];
  while (fgets(line, sizeof line, readelf) != nullptr) dynamic += line;
  ASSERT_EQ(pclose(readelf), 0);
  EXPECT_NE(dynamic.find("(NEEDED)"), std::string::npos);
  EXPECT_EQ(dynamic.find("Qt"), std::string::npos) << dynamic;

  const auto module = tolvane::platform::loadModule(TOLVANE_WINDOW_MODULE);
  ASSERT_NE(module, nullptr);
  EXPECT_NE(tolvane::platform::findExport(module, "TolvaneRunWindow"), nullptr);
  // Like the program, the test keeps the window module to its end: unloading
  // it would unload Qt and the libraries under it, one of which (the OpenMP
  // runtime) leaves a small allocation behind that then counts as a leak.
}

}  // namespace
