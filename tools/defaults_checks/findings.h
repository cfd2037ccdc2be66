#pragma once
// What a self-check of generated module defaults found: one entry per broken
// rule occurrence, named by the rule so that a test can tell which rule
// caught a break.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tavrox::modules::check {

struct Fault {
  std::string rule;
  std::string detail;
};

class Findings {
 public:
  void fail(std::string_view rule, std::string detail) { faults_.push_back({std::string(rule), std::move(detail)}); }
  // Records a fault when `ok` is false; `detail` is only built then.
  template <typename Detail>
  void require(bool ok, std::string_view rule, Detail&& detail) {
    if (!ok) fail(rule, std::forward<Detail>(detail)());
  }

  [[nodiscard]] const std::vector<Fault>& faults() const noexcept { return faults_; }
  [[nodiscard]] bool empty() const noexcept { return faults_.empty(); }
  [[nodiscard]] bool has(std::string_view rule) const noexcept {
    for (const Fault& f : faults_)
      if (f.rule == rule) return true;
    return false;
  }

 private:
  std::vector<Fault> faults_;
};

[[nodiscard]] std::string Hex(std::uint64_t value);

}  // namespace tavrox::modules::check
