// Runs one command as time(1) does (fork, then exec in the child) and
// reports the peak resident memory of that command alone: wait4's
// ru_maxrss of the child. A child forked from a large process, such as a
// benchmark, starts with that process's resident pages, and the kernel
// counts them into the child's peak even when it execs at once; this
// launcher is small, so what it reports is the command's own peak.
//
//   job_peak_memory REPORT PROGRAM [ARGUMENT ...]
//
// REPORT is a file that receives the peak in KiB on one line, or "-" for
// a line "peak_KiB=N" on standard error. The command's own output passes
// through unchanged. The exit status is the command's (127 when it could
// not be started, 128 + the signal when one ended it).
//
// It links nothing but the C library's calls, so that its own peak stays
// far below that of any command it measures.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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
    ::execvp(argv[2], argv + 2);
    std::fprintf(stderr, "%s: cannot run %s: %s\n", argv[0], argv[2], std::strerror(errno));
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  while (::wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      std::perror("wait4");
      return 127;
    }
  }
  // ru_maxrss is in KiB on Linux.
  const long peakKiB = usage.ru_maxrss;
  if (std::strcmp(report, "-") == 0) {
    std::fprintf(stderr, "peak_KiB=%ld\n", peakKiB);
  } else if (std::FILE* out = std::fopen(report, "w"); out != nullptr) {
    std::fprintf(out, "%ld\n", peakKiB);
    std::fclose(out);
  } else {
    std::fprintf(stderr, "%s: cannot write %s: %s\n", argv[0], report, std::strerror(errno));
    return 127;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 127;
}
