#pragma once
// Where the writers' messages to the user go: message boxes in the window,
// console lines in batch mode. The window supplies its own implementation.
#include <string>
#include <string_view>
#include <vector>

#include "app/model/support/console.h"

namespace tolvane {

class Reporter {
 public:
  virtual ~Reporter() = default;
  // An error the user must see (error box with OK).
  virtual void error(std::string_view message) = 0;
  // A warning (warning box with OK).
  virtual void warning(std::string_view message) = 0;
};

// Batch mode: each message is one console line.
class ConsoleReporter final : public Reporter {
 public:
  explicit ConsoleReporter(ConsoleSink& console) : console_(console) {}
  void error(std::string_view message) override { line(message); }
  void warning(std::string_view message) override { line(message); }

 private:
  void line(std::string_view message) {
    std::string text(message);
    text += '\n';
    console_.write(text);
  }
  ConsoleSink& console_;
};

// Keeps what was reported, for tests and for callers that decide later.
class RecordingReporter final : public Reporter {
 public:
  struct Entry {
    bool isError;
    std::string text;
  };
  void error(std::string_view message) override { entries_.push_back({true, std::string(message)}); }
  void warning(std::string_view message) override { entries_.push_back({false, std::string(message)}); }
  [[nodiscard]] const auto& entries() const noexcept { return entries_; }

 private:
  std::vector<Entry> entries_;
};

}  // namespace tolvane
