/*
 * Gives each test a scratch folder named after its suite and test, with the program settings file
 * inside it. Jobs are written as key lines under a [Tolvane] section and run through runBatchJob
 * with the captured console, that settings file and a fixed clock. Helpers expand "@" to the
 * folder, list its entries and read little-endian integers out of output bytes. ExampleJobTest
 * extends SetUp by creating the example design and a settings file with SaveManualCSV=1.
 */
#include "batch_fixture.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "app/outputs/batch_mode.h"
#include "examples/example_design.h"
#include "tests/app/model/fixed_time.h"

namespace tolvane::batch_testing {

namespace fs = std::filesystem;

void BatchJobTest::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string("batch_") + info->test_suite_name() + "_" + info->name();
  // Parameterized suite and test names contain '/', which would turn the folder name into a path.
  std::replace(name.begin(), name.end(), '/', '_');
  // folder_ is optional so that it can be built here, once the name is known.
  folder_.emplace(name);
  dir_ = folder_->path();
  settings_ = dir_ / "Tolvane.INI";
}

void BatchJobTest::TearDown() {
  // Only a test that failed calls keep on its folder.
  if (HasFailure()) folder_->keep();
}

fs::path BatchJobTest::WriteJob(const std::vector<std::string>& keyLines, const std::string& name) {
  const fs::path job = dir_ / name;
  std::ofstream out(job);
  out << "[Tolvane]\n";
  for (const std::string& line : keyLines) out << line << "\n";
  return job;
}

int BatchJobTest::Run(const fs::path& job) {
  // Cleared first, so tests that run several jobs in a loop see one job's text at a time.
  console_.clear();
  BatchEnvironment environment;
  environment.console = &console_;
  environment.settingsFile = settings_;
  // A fixed clock makes the times in output names and contents the same on every run.
  environment.clock = &FixedTime;
  return runBatchJob(job.string(), environment);
}

void ExampleJobTest::SetUp() {
  BatchJobTest::SetUp();
  design_ = Path("NorthField.tvd").string();
  map_ = Path("NorthField.pmap").string();
  example::createExampleDesign(design_, "3.538", "TavroCG2");
  std::ofstream(settings_) << "[Generate]\nSaveManualCSV=1\n";
}

fs::path ExampleJobTest::Job(const std::vector<std::string>& extra) {
  std::vector<std::string> keys = {"Firmware=3.538", "InputFile=" + design_, "OutputFile=" + map_,
                                   "DeviceModelName=TavroC-G2", "AssetXmlCode=0x0000A51C"};
  keys.insert(keys.end(), extra.begin(), extra.end());
  return WriteJob(keys);
}

std::string BatchJobTest::Expand(std::string text) const {
  // Each '@' is replaced by the whole folder path: '@/maps' in folder /tmp/x becomes
  // '/tmp/x/maps'.
  for (auto at = text.find('@'); at != std::string::npos; at = text.find('@')) text.replace(at, 1, dir_.string());
  return text;
}

std::vector<std::string> BatchJobTest::FileNames() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
  // directory_iterator's order is unspecified, so the names are sorted to make two listings
  // comparable.
  std::sort(names.begin(), names.end());
  return names;
}

std::tm BatchJobTest::FixedTime() { return tolvane::testing::fixedLocalTime(); }

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t ReadU32(const std::string& bytes, std::size_t offset) {
  std::uint32_t value = 0;
  // The bytes are little-endian: they are shifted in from offset+3 down to offset, so 78 56 34 12
  // gives 0x12345678. at() throws when the four bytes run past the end.
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(bytes.at(offset + static_cast<std::size_t>(i)));
  return value;
}

std::uint16_t ReadU16(const std::string& bytes, std::size_t offset) {
  // Same as above for two bytes: 34 12 gives 0x1234.
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes.at(offset)) |
                                    (static_cast<std::uint8_t>(bytes.at(offset + 1)) << 8));
}

}  // namespace tolvane::batch_testing
