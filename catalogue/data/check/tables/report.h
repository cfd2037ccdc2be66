/*
 * Counts checks and failures for the self-check. equal and require each add one check and pass a
 * message to fail when the condition does not hold; fail adds one failure and prints it to stderr.
 */
#pragma once
// Collects the findings of the self-check; the tool fails when there is any.
#include <cstdio>
#include <sstream>
#include <string>

namespace tavrox::check {

class Report {
 public:
  void fail(const std::string& where, const std::string& what) {
    ++failures_;
    // Only the first 1000 failures are printed, but later ones are still counted, so failures()
    // stays exact.
    if (failures_ <= 1000) std::fprintf(stderr, "check failed: %s: %s\n", where.c_str(), what.c_str());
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

 private:
  int failures_ = 0;
  int checks_ = 0;
};

std::string hex(unsigned long long v);

}  // namespace tavrox::check
