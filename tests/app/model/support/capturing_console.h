#pragma once
// A console that keeps everything written to it, for tests to read.
#include <string>
#include <string_view>

#include "app/model/support/console.h"

namespace tolvane::testing {

class CapturingConsole final : public ConsoleSink {
 public:
  void write(std::string_view text) override { text_.append(text); }
  [[nodiscard]] const std::string& text() const noexcept { return text_; }
  void clear() { text_.clear(); }

 private:
  std::string text_;
};

}  // namespace tolvane::testing
