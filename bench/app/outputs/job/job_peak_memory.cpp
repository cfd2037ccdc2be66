// Runs one command as time(1) does (fork, then exec in the child) and
// reports the peak resident memory of that command alone, and the peak of
// the part of it that is the command's own.
//
//   job_peak_memory REPORT PROGRAM [ARGUMENT ...]
//
// The peak is wait4's ru_maxrss of the child. A child forked from a large
// process, such as a benchmark, starts with that process's resident pages,
// and the kernel counts them into the child's peak even when it execs at
// once; this launcher is small, so what it reports is the command's own
// peak. That peak also counts the pages of mapped files the command touched
// (libraries, the catalogue's read-only tables), and how many of those it
// maps depends on what the page cache already holds (a file page found
// there is mapped with its neighbours, 16 at a time): the same job peaks at
// 10 MB on one machine and 23 MB on another.
//
// The private peak is the largest anonymous resident set (the "Anonymous"
// of /proc/<pid>/smaps_rollup: heap, stacks and the library pages the
// command wrote to), which the page cache does not change, so it compares
// across machines. The kernel keeps no high-water mark of it, and a
// finished child has freed it, so the command runs traced. A process loses
// anonymous pages only through a few system calls (munmap, brk, madvise,
// mremap, an mmap over them, exec), at its exit, or to swap: the largest
// value is the one just before one of those, which is where it is read.
// smaps_rollup counts the pages themselves; RssAnon of /proc/<pid>/status
// is summed from counters per processor and can be off by hundreds of KiB.
// Tracing slows the command, so time it elsewhere.
//
// REPORT is a file that receives the two figures in KiB on one line ("peak
// private"), or "-" for a line "peak_KiB=N private_KiB=M" on standard
// error. The command's own output passes through unchanged. The exit status
// is the command's (127 when it could not be started, 128 + the signal when
// one ended it).
//
// It links nothing but the C library's calls, so that its own peak stays
// far below that of any command it measures.
#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The anonymous resident set in KiB of one process now; 0 when it has none
// to show (it has gone, or /proc cannot be read).
long anonymousKiB(pid_t process) {
  char rollupPath[64];
  std::snprintf(rollupPath, sizeof rollupPath, "/proc/%ld/smaps_rollup", static_cast<long>(process));
  const int descriptor = ::open(rollupPath, O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return 0;
  char text[4096];
  const ssize_t got = ::read(descriptor, text, sizeof text - 1);
  ::close(descriptor);
  if (got <= 0) return 0;
  text[got] = '\0';
  const char* line = std::strstr(text, "\nAnonymous:");
  return line != nullptr ? std::strtol(line + std::strlen("\nAnonymous:"), nullptr, 10) : 0;
}

// Whether the thread is entering a system call that may take anonymous
// pages from the process.
bool mayReleaseMemory(pid_t thread) {
  __ptrace_syscall_info info{};
  if (::ptrace(PTRACE_GET_SYSCALL_INFO, thread, sizeof info, &info) <= 0 || info.op != PTRACE_SYSCALL_INFO_ENTRY) {
    return false;
  }
  switch (info.entry.nr) {
    case SYS_munmap:
    case SYS_brk:
    case SYS_madvise:
    case SYS_mremap:
    case SYS_mmap:
    case SYS_execve:
    case SYS_execveat:
      return true;
    default:
      return false;
  }
}

// Follows the traced child and each thread it starts to the child's end;
// returns the largest anonymous resident set seen. `status` and `usage`
// receive the child's own, as wait4 gives them.
long followToTheEnd(pid_t child, int& status, rusage& usage) {
  long largestKiB = 0;
  for (;;) {
    int stopped = 0;
    rusage used{};
    const pid_t thread = ::wait4(-1, &stopped, __WALL, &used);
    if (thread < 0) {
      if (errno == EINTR) continue;
      std::perror("wait4");
      std::exit(127);
    }
    if (WIFEXITED(stopped) || WIFSIGNALED(stopped)) {
      if (thread != child) continue;
      status = stopped;
      usage = used;
      return largestKiB;
    }
    if (!WIFSTOPPED(stopped)) continue;
    const int signal = WSTOPSIG(stopped);
    const int event = stopped >> 16;
    int deliver = 0;
    // Memory is the process's, whichever thread stops: the child's figure
    // is read. At the exit stop the memory is still all there.
    if (signal == (SIGTRAP | 0x80)) {
      if (mayReleaseMemory(thread)) {
        const long now = anonymousKiB(child);
        if (now > largestKiB) largestKiB = now;
      }
    } else if (event == PTRACE_EVENT_EXIT) {
      const long now = anonymousKiB(child);
      if (now > largestKiB) largestKiB = now;
    } else if (event == 0 && signal != SIGSTOP) {
      // A signal meant for the command goes on to it; the stop each new
      // thread starts with (and the child's own before its exec) does not.
      deliver = signal;
    }
    ::ptrace(PTRACE_SYSCALL, thread, nullptr, reinterpret_cast<void*>(static_cast<long>(deliver)));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s REPORT PROGRAM [ARGUMENT ...]\n", argv[0]);
    return 2;
  }
  const char* report = argv[1];
  const pid_t child = ::fork();
  if (child < 0) {
    std::perror("fork");
    return 127;
  }
  if (child == 0) {
    // Stopped until the launcher has set its tracing options.
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0 || ::raise(SIGSTOP) != 0) {
      std::fprintf(stderr, "%s: cannot trace %s: %s\n", argv[0], argv[2], std::strerror(errno));
      ::_exit(127);
    }
    ::execvp(argv[2], argv + 2);
    std::fprintf(stderr, "%s: cannot run %s: %s\n", argv[0], argv[2], std::strerror(errno));
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      std::perror("waitpid");
      return 127;
    }
  }
  if (!WIFSTOPPED(status)) return 127;
  constexpr long kOptions = PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACECLONE | PTRACE_O_TRACEEXEC | PTRACE_O_TRACEEXIT |
                            PTRACE_O_EXITKILL;
  if (::ptrace(PTRACE_SETOPTIONS, child, nullptr, reinterpret_cast<void*>(kOptions)) != 0 ||
      ::ptrace(PTRACE_SYSCALL, child, nullptr, nullptr) != 0) {
    std::perror("ptrace");
    ::kill(child, SIGKILL);
    return 127;
  }
  rusage usage{};
  const long privateKiB = followToTheEnd(child, status, usage);
  // ru_maxrss is in KiB on Linux.
  const long peakKiB = usage.ru_maxrss;
  if (std::strcmp(report, "-") == 0) {
    std::fprintf(stderr, "peak_KiB=%ld private_KiB=%ld\n", peakKiB, privateKiB);
  } else if (std::FILE* out = std::fopen(report, "w"); out != nullptr) {
    std::fprintf(out, "%ld %ld\n", peakKiB, privateKiB);
    std::fclose(out);
  } else {
    std::fprintf(stderr, "%s: cannot write %s: %s\n", argv[0], report, std::strerror(errno));
    return 127;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 127;
}
