// The program started by a service, a scheduler or a parent that closed one
// of its standard streams runs a job as any other start does.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "batch_fixture.h"

extern char** environ;

namespace tolvane::batch_testing {
namespace {

using ::testing::HasSubstr;

struct ProgramRun {
  std::string console;  // what the program wrote on the stream read
  int exitCode = -1;    // -1 when ended by a signal
};

// Runs the program on `job` with the descriptor `closed` (0, 1 or 2) closed
// and the console read from standard output, or from standard error when
// standard output is the one closed (the job writes nothing there).
ProgramRun runWithStreamClosed(const std::filesystem::path& job, const std::filesystem::path& settings, int closed) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "QT_QPA_PLATFORM" || name == "TOLVANE_SETTINGS") {
      continue;
    }
    environment.push_back(text);
  }
  environment.push_back("TOLVANE_SETTINGS=" + settings.string());
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string program = TOLVANE_PROGRAM;
  std::string jobText = job.string();
  char* argv[] = {program.data(), jobText.data(), nullptr};

  int console[2];
  if (::pipe2(console, O_CLOEXEC) != 0) return {};
  const int read = closed == STDOUT_FILENO ? STDERR_FILENO : STDOUT_FILENO;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, console[1], read);
  posix_spawn_file_actions_addclose(&actions, closed);
  pid_t child = 0;
  const int spawned = ::posix_spawn(&child, argv[0], &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(console[1]);
  ProgramRun run;
  char buffer[4096];
  for (ssize_t got = 0; spawned == 0 && (got = ::read(console[0], buffer, sizeof buffer)) != 0;) {
    if (got > 0) run.console.append(buffer, static_cast<std::size_t>(got));
    if (got < 0 && errno != EINTR) break;
  }
  ::close(console[0]);
  if (spawned != 0) return run;
  int status = 0;
  ::waitpid(child, &status, 0);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

using BatchClosedStream = ExampleJobTest;

TEST_F(BatchClosedStream, AJobRunsWithEachStandardStreamClosed) {
  // The design at two depths: which descriptors a walk to it holds, and so
  // which one the design would get, goes with the number of folders on its
  // path.
  const std::filesystem::path deeper = Path("deeper");
  std::filesystem::create_directory(deeper);
  std::filesystem::copy_file(design_, deeper / "NorthField.tvd");
  const std::filesystem::path jobs[] = {
      Job(),
      WriteJob({"Firmware=3.538", "InputFile=" + (deeper / "NorthField.tvd").string(),
                "OutputFile=" + (deeper / "NorthField.pmap").string(), "DeviceModelName=TavroC-G2",
                "AssetXmlCode=0x0000A51C"},
               "deeper.ini"),
  };
  struct Case {
    const char* label;
    int closed;
  };
  const Case cases[] = {
      {"standard input closed", STDIN_FILENO},
      {"standard output closed", STDOUT_FILENO},
      {"standard error closed", STDERR_FILENO},
  };
  for (const Case& c : cases) {
    for (const std::filesystem::path& job : jobs) {
      SCOPED_TRACE(std::string(c.label) + ", " + job.filename().string());
      const std::filesystem::path outputs = job == jobs[0] ? dir_ : deeper;
      for (const char* output : {"NorthField.pmap", "NorthField_Manual.csv", "NorthField_Validation.h"}) {
        std::filesystem::remove(outputs / output);
      }
      const ProgramRun run = runWithStreamClosed(job, settings_, c.closed);
      EXPECT_EQ(run.exitCode, 0) << run.console;
      if (c.closed != STDOUT_FILENO) {
        EXPECT_THAT(run.console, HasSubstr("\nStatus: Success\n"));
        EXPECT_THAT(run.console, ::testing::Not(HasSubstr("Error:")));
      } else {
        EXPECT_EQ(run.console, "");  // nothing meant for the console went elsewhere
      }
      EXPECT_GT(ReadBytes(outputs / "NorthField.pmap").size(), 0u);
      EXPECT_THAT(ReadBytes(outputs / "NorthField_Validation.h"),
                  HasSubstr("\t#if (AssetXmlCode != 0x0000A51C)\r\n"));
      EXPECT_GT(ReadBytes(outputs / "NorthField_Manual.csv").size(), 0u);
    }
  }
}

}  // namespace
}  // namespace tolvane::batch_testing
