// The batch job end to end, as a build server runs it (the program Tolvane
// started on a job file, a process of its own), against the work no job can
// avoid: compressing the manual page it wrote at level 9 and copying its
// design with SQLite's online backup, each done by the standard tools as a
// process of its own:
//
//   gzip -9 <manual>        sqlite3 <design> ".backup <copy>"
//
// Both run in every iteration, so that the ratio holds while the machine's
// speed drifts. Counters: job_ms and work_ms (mean wall time of one job and
// of its unavoidable work), ratio (job time over work time), peak_MiB (the
// job's own peak resident set, taken through job_peak_memory, a small
// launcher: a child forked from this benchmark would count the benchmark's
// own pages into its peak) and private_MiB (the peak of the job's anonymous
// memory, which unlike peak_MiB does not move with what the page cache
// holds of the catalogue library and so compares across machines).
//
// Four designs: the example design of scripts/run-example, a generated
// design of 128 groups and 5,000 registers, and two moved designs (made for
// the generation-1 target and moved by the job: command registers, Enron
// archive registers and, in every group, three registers whose tags the
// job's catalogue lacks) of 12 groups of 6 and of 128 groups of 39
// registers. A moved design keeps its unresolved registers out of the map
// ([Debug] AllowInvalidRegister), as its maker would to build the map at
// all. TOLVANE_BENCH_PROGRAM names another build of the program to measure
// instead of this one.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "examples/example_design.h"
#include "tests/support/temp_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct ProcessRun {
  bool ok = false;  // started and exited with status 0
  double seconds = 0;
};

// Runs argv (found on PATH) in folder, its standard output going to
// outputFile (or nowhere), with extra environment entries.
ProcessRun runProcess(const std::vector<std::string>& argv, const fs::path& folder, const fs::path& outputFile,
                      const std::vector<std::string>& environment = {}) {
  std::vector<std::string> envStrings(environment);
  for (char** e = environ; *e != nullptr; ++e) envStrings.emplace_back(*e);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string out = outputFile.empty() ? std::string("/dev/null") : outputFile.string();

  ProcessRun run;
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0 || ::chdir(folder.c_str()) != 0) ::_exit(127);
    ::execvpe(args[0], args.data(), envp.data());
    ::_exit(127);
  }
  if (child < 0) return run;
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

// A job's peak resident set and the peak of its anonymous part, in MiB.
struct JobMemory {
  double peakMiB = 0;
  double privateMiB = 0;
};

std::string program() {
  if (const char* other = std::getenv("TOLVANE_BENCH_PROGRAM"); other != nullptr && *other != '\0') return other;
  return TOLVANE_PROGRAM;
}

// A folder holding a design, its job file and the program's settings; the
// job writes its outputs into the folder's out/.
class JobFolder {
 public:
  JobFolder(const std::string& name, const std::function<void(const fs::path&)>& makeDesign,
            const std::string& extraSettings = {}) {
    fs::create_directories(dir_ / "out");
    design_ = dir_ / (name + ".tvd");
    map_ = dir_ / "out" / (name + ".pmap");
    manual_ = dir_ / "out" / (name + "_Manual.html");
    settings_ = dir_ / "Tolvane.INI";
    job_ = dir_ / (name + ".job");
    makeDesign(design_);
    std::ofstream(settings_) << "[Generate]\nSaveManualCSV=1\n" << extraSettings;
    std::ofstream(job_) << "[Tolvane]\nFirmware=3.538\nInputFile=" << design_.string()
                        << "\nOutputFile=" << map_.string()
                        << "\nDeviceModelName=TavroC-G2\nDeviceModelID=0x33000002\nAssetXmlCode=0x0000A51C\n"
                           "MaxFileSize=256\nIncludeManual=1\nIncludeDatabaseZip=1\n";
  }
  JobFolder(const JobFolder&) = delete;
  JobFolder& operator=(const JobFolder&) = delete;

  // The job, run from the program's folder as scripts/run-example runs it.
  [[nodiscard]] ProcessRun runJob() const {
    const fs::path tolvane = program();
    return runProcess({tolvane.string(), job_.string()}, tolvane.parent_path(), {},
                      {"TOLVANE_SETTINGS=" + settings_.string()});
  }

  // The job's own peak resident set and the peak of its private part in
  // MiB, started by the small launcher as time(1) would start it; zeros
  // when the run failed.
  [[nodiscard]] JobMemory jobPeakMemory() const {
    const fs::path tolvane = program();
    const fs::path report = dir_ / "peak.txt";
    const ProcessRun run = runProcess({TOLVANE_PEAK_LAUNCHER, report.string(), tolvane.string(), job_.string()},
                                      tolvane.parent_path(), {}, {"TOLVANE_SETTINGS=" + settings_.string()});
    double peakKiB = 0;
    double privateKiB = 0;
    if (run.ok) std::ifstream(report) >> peakKiB >> privateKiB;
    return JobMemory{peakKiB / 1024.0, privateKiB / 1024.0};
  }

  // What no job can avoid, on the manual it wrote and on its design.
  [[nodiscard]] ProcessRun runUnavoidableWork() const {
    const ProcessRun gzip = runProcess({"gzip", "-9", "-c", manual_.string()}, dir_, dir_ / "manual.gz");
    const ProcessRun backup =
        runProcess({"sqlite3", design_.string(), ".backup " + (dir_ / "copy.tvd").string()}, dir_, {});
    ProcessRun both;
    both.ok = gzip.ok && backup.ok;
    both.seconds = gzip.seconds + backup.seconds;
    return both;
  }

 private:
  const tolvane::testing::TempFolder folder_{"batch-job-bench"};
  const fs::path& dir_ = folder_.path();
  fs::path design_;
  fs::path map_;
  fs::path manual_;
  fs::path settings_;
  fs::path job_;
};

void runJobAgainstItsWork(benchmark::State& state, const JobFolder& folder) {
  // The first run moves the design to the job's firmware and writes the
  // manual that the unavoidable work compresses.
  if (!folder.runJob().ok) {
    state.SkipWithError("the job failed");
    return;
  }
  if (!folder.runUnavoidableWork().ok) {
    state.SkipWithError("gzip or sqlite3 failed (scripts/install-deps installs both)");
    return;
  }
  double jobSeconds = 0;
  double workSeconds = 0;
  for (auto _ : state) {
    const ProcessRun job = folder.runJob();
    const ProcessRun work = folder.runUnavoidableWork();
    if (!job.ok || !work.ok) {
      state.SkipWithError("a run failed");
      return;
    }
    state.SetIterationTime(job.seconds);
    jobSeconds += job.seconds;
    workSeconds += work.seconds;
  }
  // Outside the timed runs: the launcher is one process more, and samples
  // the job while it runs.
  JobMemory memory;
  for (int run = 0; run < 2; ++run) {
    const JobMemory measured = folder.jobPeakMemory();
    memory.peakMiB = std::max(memory.peakMiB, measured.peakMiB);
    memory.privateMiB = std::max(memory.privateMiB, measured.privateMiB);
  }
  if (memory.peakMiB == 0) {
    state.SkipWithError("the job failed under the peak memory launcher");
    return;
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["job_ms"] = 1000.0 * jobSeconds / iterations;
  state.counters["work_ms"] = 1000.0 * workSeconds / iterations;
  state.counters["ratio"] = jobSeconds / workSeconds;
  state.counters["peak_MiB"] = memory.peakMiB;
  state.counters["private_MiB"] = memory.privateMiB;
}

void BM_ExampleJob(benchmark::State& state) {
  static const JobFolder folder("NorthField", [](const fs::path& design) {
    tolvane::example::createExampleDesign(design, "3.538", "TavroCG2");
  });
  runJobAgainstItsWork(state, folder);
}
BENCHMARK(BM_ExampleJob)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(3);

void BM_Job128Groups5000Registers(benchmark::State& state) {
  static const JobFolder folder("Generated", [](const fs::path& design) {
    tolvane::example::createGeneratedDesign(design, "3.538", "TavroCG2", 128, 5000);
  });
  runJobAgainstItsWork(state, folder);
}
BENCHMARK(BM_Job128Groups5000Registers)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0)->Repetitions(3);

// A design moved from the generation-1 target at the library's current firmware.
void makeMovedDesign(const fs::path& design, std::size_t groups, std::size_t registersPerGroup) {
  tolvane::example::createMovedDesign(design, "3.041", "TavroAG1", "3.538", "TavroCG2", groups, registersPerGroup);
}
constexpr const char* kSkipUnresolved = "[Debug]\nAllowInvalidRegister=1\n";

void BM_MovedJob12Groups6Registers(benchmark::State& state) {
  static const JobFolder folder(
      "Moved12", [](const fs::path& design) { makeMovedDesign(design, 12, 6); }, kSkipUnresolved);
  runJobAgainstItsWork(state, folder);
}
BENCHMARK(BM_MovedJob12Groups6Registers)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(3);

void BM_MovedJob128Groups39Registers(benchmark::State& state) {
  static const JobFolder folder(
      "Moved128", [](const fs::path& design) { makeMovedDesign(design, 128, 39); }, kSkipUnresolved);
  runJobAgainstItsWork(state, folder);
}
BENCHMARK(BM_MovedJob128Groups39Registers)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->Repetitions(3);

}  // namespace
