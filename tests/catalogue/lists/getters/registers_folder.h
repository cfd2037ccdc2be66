#pragma once
// A fixture that runs each test in a fresh current directory holding an empty
// Registers folder, into which the test copies the stand-in modules it needs.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "common/list_kind.h"
#include "tests/support/temp_folder.h"

namespace tavrox::testing {

namespace fs = std::filesystem;

class RegistersFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = fs::current_path();
    fs::create_directory(root_ / "Registers");
    fs::current_path(root_);
  }

  void TearDown() override {
    fs::current_path(saved_);
  }

  // Copies the staged module `name` + ".dll" to `relativePath` under the
  // current directory (default: Registers/<name>.dll).
  void install(const std::string& name, const fs::path& relativePath = {}) {
    const fs::path target = relativePath.empty() ? fs::path("Registers") / (name + ".dll") : relativePath;
    fs::create_directories(root_ / target.parent_path());
    fs::copy_file(fs::path(FAKE_MODULE_DIR) / (name + ".dll"), root_ / target);
  }

  // Whether a module file `name` was mapped at any time since the test began.
  bool wasEverLoaded(const std::string& name) const { return fs::exists(root_ / ("loaded_" + name)); }

  const fs::path& root() const { return root_; }

 private:
  fs::path saved_;
  const tolvane::testing::TempFolder folder_{"tavrox-registers"};
  const fs::path& root_ = folder_.path();
};

// The answer a stand-in module gives for a kind: see fake_module.cpp.
inline std::uint32_t fakeAnswer(std::uint32_t mark, ListKind kind) {
  return mark * 100u + static_cast<std::uint32_t>(kind);
}

inline std::uint32_t firstWord(const void* list) {
  std::uint32_t word = 0;
  std::memcpy(&word, list, sizeof word);
  return word;
}

}  // namespace tavrox::testing
