// Runs the built program the way a build server does: no display, output
// read from a pipe.
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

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
  int exitCode = -1;
};

ProgramRun runProgram(const std::vector<std::string>& arguments, const std::string& settingsFile) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    const auto name = text.substr(0, text.find('='));
    if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "QT_QPA_PLATFORM" || name == "TOLVANE_SETTINGS")
      continue;
    environment.push_back(text);
  }
  environment.push_back("TOLVANE_SETTINGS=" + settingsFile);
  std::vector<char*> envp;
  for (auto& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);

  std::vector<std::string> argvText{TOLVANE_PROGRAM};
  argvText.insert(argvText.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);

  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  ProgramRun run;
  if (spawned != 0) {
    close(pipeEnds[0]);
    return run;
  }
  char buffer[4096];
  ssize_t got;
  while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0) run.out.append(buffer, static_cast<std::size_t>(got));
  close(pipeEnds[0]);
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
