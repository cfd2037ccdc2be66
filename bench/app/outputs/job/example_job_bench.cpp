// The example job end to end (open, retarget, manual, CSV twin, build-check
// header, map with both gzip members, log, backup), and beside it the zlib
// work of that job alone, so that its share of the whole can be read off.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "app/model/console.h"
#include "app/outputs/batch_mode.h"
#include "app/outputs/map_gzip.h"
#include "examples/example_design.h"

namespace {

namespace fs = std::filesystem;

struct ExampleFolder {
  fs::path dir;
  fs::path job;
  fs::path settings;

  ExampleFolder() {
    dir = fs::temp_directory_path() / ("example_job_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    job = dir / "north-field.job";
    settings = dir / "Tolvane.INI";
    tolvane::example::createExampleDesign(dir / "NorthField.tvd", "3.538", "TavroCG2");
    std::ofstream(settings) << "[Generate]\nSaveManualCSV=1\n";
    std::ofstream(job) << "[Tolvane]\nFirmware=3.538\nInputFile=" << (dir / "NorthField.tvd").string()
                       << "\nOutputFile=" << (dir / "NorthField.pmap").string()
                       << "\nDeviceModelName=TavroC-G2\nAssetXmlCode=0x0000A51C\nIncludeManual=1\n"
                          "IncludeDatabaseZip=1\n";
  }
  ~ExampleFolder() { fs::remove_all(dir); }

  int run() const {
    tolvane::NullConsole console;
    tolvane::BatchEnvironment environment;
    environment.console = &console;
    environment.settingsFile = settings;
    return tolvane::runBatchJob(job.string(), environment);
  }
};

const ExampleFolder& folder() {
  static const ExampleFolder instance;
  return instance;
}

std::string readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void BM_ExampleJob(benchmark::State& state) {
  const ExampleFolder& example = folder();
  for (auto _ : state) {
    if (example.run() != 0) state.SkipWithError("the example job failed");
  }
}
BENCHMARK(BM_ExampleJob)->Unit(benchmark::kMillisecond);

// The two members the job compresses: the manual page (level 9) and the
// design file (zlib's default level).
void BM_ExampleJobZlibOnly(benchmark::State& state) {
  const ExampleFolder& example = folder();
  if (example.run() != 0) {
    state.SkipWithError("the example job failed");
    return;
  }
  // The page string is the body of the HTML file on one line.
  const std::string html = readBytes(example.dir / "NorthField_Manual.html");
  const std::string bodyTag = "<body lang='EN-US' class='c18'>\r\n";
  const auto begin = html.find(bodyTag) + bodyTag.size();
  std::string page = html.substr(begin, html.rfind("  </body>") - begin);
  std::erase(page, '\r');
  std::erase(page, '\n');
  page = "var pagecontent = \"" + page + "\";";
  const std::string design = readBytes(example.dir / "NorthField.tvd");
  const auto bytes = [](const std::string& text) {
    return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  };
  for (auto _ : state) {
    auto manual = tolvane::map::gzipCompress(bytes(page), tolvane::map::kManualCompressionLevel);
    auto database = tolvane::map::gzipCompress(bytes(design), tolvane::map::kDefaultCompressionLevel);
    benchmark::DoNotOptimize(manual);
    benchmark::DoNotOptimize(database);
  }
  state.counters["page_bytes"] = static_cast<double>(page.size());
  state.counters["design_bytes"] = static_cast<double>(design.size());
}
BENCHMARK(BM_ExampleJobZlibOnly)->Unit(benchmark::kMillisecond);

}  // namespace
