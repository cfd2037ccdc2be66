#pragma once
// Collects the findings of the self-check; the tool fails when there is any.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace tavrox::check {

class Report {
 public:
  // A report made quiet keeps its findings to itself (for tests that break tables on purpose).
  explicit Report(bool quiet = false) : quiet_(quiet) {}

  void fail(const std::string& where, const std::string& what) {
    ++failures_;
    if (failures_ > 1000) return;
    messages_.push_back(where + ": " + what);
    if (!quiet_) std::fprintf(stderr, "check failed: %s: %s\n", where.c_str(), what.c_str());
  }

  template <typename A, typename B>
  void equal(const std::string& where, const std::string& what, const A& actual, const B& expected) {
    ++checks_;
    if (!(actual == expected)) {
      std::ostringstream s;
      s << what << " is " << actual << ", expected " << expected;
      fail(where, s.str());
    }
  }

  void require(const std::string& where, bool ok, const std::string& what) {
    ++checks_;
    if (!ok) fail(where, what);
  }

  [[nodiscard]] int failures() const { return failures_; }
  [[nodiscard]] int checks() const { return checks_; }
  // The first thousand findings, each as "where: what".
  [[nodiscard]] const std::vector<std::string>& messages() const { return messages_; }

 private:
  bool quiet_ = false;
  std::vector<std::string> messages_;
  int failures_ = 0;
  int checks_ = 0;
};

std::string hex(unsigned long long v);

}  // namespace tavrox::check
