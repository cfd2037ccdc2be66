#pragma once
// Progress of a long walk over a design's register rows. The window shows a
// progress form; the batch mode and the tests use NullProgress.
#include <cstddef>

namespace tolvane {

class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  virtual void begin(std::size_t total) = 0;
  virtual void step() = 0;
  virtual void end() = 0;
};

class NullProgress final : public ProgressSink {
 public:
  void begin(std::size_t) override {}
  void step() override {}
  void end() override {}
};

// Calls end() however the walk ends.
class ProgressScope {
 public:
  ProgressScope(ProgressSink& sink, std::size_t total) : sink_(sink) { sink_.begin(total); }
  ~ProgressScope() { sink_.end(); }
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;
  void step() { sink_.step(); }

 private:
  ProgressSink& sink_;
};

}  // namespace tolvane
