#pragma once
// A scratch folder for batch jobs: writes job files and program settings,
// runs the job with a captured console and a fixed clock, and reads back
// what the job wrote.
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/model/support/capturing_console.h"
#include "tests/support/temp_folder.h"

namespace tolvane::batch_testing {

class BatchJobTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a job file with the given lines under [Tolvane].
  std::filesystem::path WriteJob(const std::vector<std::string>& keyLines, const std::string& name = "job.ini");
  // Runs the job; the console text is left in console_.
  int Run(const std::filesystem::path& job);

  [[nodiscard]] std::filesystem::path Path(const std::string& name) const { return dir_ / name; }
  // The text with every "@" standing for the scratch folder.
  [[nodiscard]] std::string Expand(std::string text) const;
  [[nodiscard]] std::vector<std::string> FileNames() const;

  static std::tm FixedTime();

  std::optional<testing::TempFolder> folder_;
  std::filesystem::path dir_;
  std::filesystem::path settings_;
  testing::CapturingConsole console_;
};

// A job on the example design beside it, moved to TavroC-G2 3.538 and
// writing its map (and the CSV twin) into the scratch folder.
class ExampleJobTest : public BatchJobTest {
 protected:
  void SetUp() override;

  // The job file, with further key lines after the usual ones.
  std::filesystem::path Job(const std::vector<std::string>& extra = {});

  std::string design_;
  std::string map_;
};

std::string ReadBytes(const std::filesystem::path& file);
std::uint32_t ReadU32(const std::string& bytes, std::size_t offset);
std::uint16_t ReadU16(const std::string& bytes, std::size_t offset);

}  // namespace tolvane::batch_testing
