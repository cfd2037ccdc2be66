#pragma once
// $HOME names a fresh home folder for as long as the object lives, so that
// what the program makes or looks for under the home is made in it; the
// previous value comes back at the end.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace tolvane::testing {

class TemporaryHome {
 public:
  // The folder is made when it does not exist yet.
  explicit TemporaryHome(const std::filesystem::path& home) {
    if (const char* previous = std::getenv("HOME")) previous_ = previous;
    std::filesystem::create_directories(home);
    setenv("HOME", home.c_str(), 1);
  }
  ~TemporaryHome() {
    if (previous_) {
      setenv("HOME", previous_->c_str(), 1);
    } else {
      unsetenv("HOME");
    }
  }
  TemporaryHome(const TemporaryHome&) = delete;
  TemporaryHome& operator=(const TemporaryHome&) = delete;

 private:
  std::optional<std::string> previous_;
};

}  // namespace tolvane::testing
