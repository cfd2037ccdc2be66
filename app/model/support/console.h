#pragma once
// Console lines of the batch mode. Callers pass whole texts, including
// their own "\n"; nothing is added. Behind an interface so that tests and
// the batch runner can capture what would reach the console.
#include <string_view>

namespace tolvane {

class ConsoleSink {
 public:
  virtual ~ConsoleSink() = default;
  virtual void write(std::string_view text) = 0;
};

// Standard output, flushed after every write so that a build server sees
// each line as it happens. A closed pipe is not an error for the program.
class StdoutConsole final : public ConsoleSink {
 public:
  StdoutConsole();
  void write(std::string_view text) override;
};

// Swallows everything (window mode has no console).
class NullConsole final : public ConsoleSink {
 public:
  void write(std::string_view) override {}
};

}  // namespace tolvane
