// The files of a small design compared byte for byte with golden files that
// were checked by hand. Set TOLVANE_UPDATE_GOLDEN=1 to rewrite them after a
// deliberate change, then review the difference.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "app/outputs/manual_writer.h"
#include "small_design.h"
#include "tests/support/temp_folder.h"

namespace tolvane::manual {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ManualGolden : public ::testing::Test {
 protected:
  void SetUp() override {
  }

  // Compares a written file with its golden twin.
  static void ExpectGolden(const fs::path& written, const std::string& goldenName) {
    const fs::path golden = fs::path(TOLVANE_MANUAL_GOLDEN_DIR) / goldenName;
    const std::string actual = ReadBytes(written);
    if (std::getenv("TOLVANE_UPDATE_GOLDEN") != nullptr) {
      std::ofstream(golden, std::ios::binary) << actual;
    }
    ASSERT_TRUE(fs::exists(golden)) << golden;
    EXPECT_EQ(actual, ReadBytes(golden)) << "differs from " << golden;
  }

  const tolvane::testing::TempFolder folder_{"manual-golden"};
  const fs::path& dir_ = folder_.path();
};

TEST_F(ManualGolden, NewStyleFilesOfASmallDesign) {
  ValidationJob job = testing::SmallJob();
  job.outputFile = (dir_ / "Plant.pmap").string();
  const ManualTexts texts = BuildManual(testing::SmallDesign(), testing::SmallOptions(Style::New), &job);
  SaveManual(texts, dir_ / "Plant_Manual.html", Style::New, &job);

  ExpectGolden(dir_ / "Plant_Manual.html", "small_new.html");
  ExpectGolden(dir_ / "Plant_Manual.csv", "small.csv");
  ExpectGolden(dir_ / "Plant_Validation.h", "small_Validation.h");
}

TEST_F(ManualGolden, OldStylePageOfASmallDesign) {
  const ManualTexts texts = BuildManual(testing::SmallDesign(), testing::SmallOptions(Style::Old), nullptr);
  SaveManual(texts, dir_ / "Plant_Manual.html", Style::Old, nullptr);

  ExpectGolden(dir_ / "Plant_Manual.html", "small_old.html");
  EXPECT_FALSE(fs::exists(dir_ / "Plant_Validation.h"));
}

}  // namespace
}  // namespace tolvane::manual
