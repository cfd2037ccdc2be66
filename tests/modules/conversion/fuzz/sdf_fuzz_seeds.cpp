// Writes seed SDF files for the converter fuzzer: inputs of the fuzz
// build itself (every record copied), of older builds (every record
// rebuilt, with and without an Archive record, with the rules of builds
// below 1.2 and 3.002), so that the fuzzer starts from files that convert.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/modules/conversion/fuzz/fuzz_setup.h"
#include "tests/modules/sdf/support/sdf_builder.h"

namespace {

using namespace tavrox;
using test::Bytes;
using test::Record;

test::SdfContents sameBuild() {
  const auto& p = fuzz::kFuzzProfile;
  test::SdfContents contents;
  contents.version = p.versionText;
  contents.records.push_back({Record::Info, test::InfoData(63, "TavroA-G1", 3.106f)});
  contents.records.push_back({Record::System, test::RecordData(0xFFFA5000u, p.system.layoutCode(), p.sizes.system)});
  contents.records.push_back(
      {Record::Calibration, test::RecordData(0xFFFB5000u, p.calibration.layoutCode(), p.sizes.calibration)});
  contents.records.push_back({Record::Archive, test::RecordData(0xFFFE5000u, p.archive.layoutCode(), p.sizes.archive)});
  contents.records.push_back({Record::Network, test::RecordData(0xFFFC5000u, p.network.layoutCode(), p.sizes.network)});
  return contents;
}

test::SdfContents olderBuild(const std::string& version, bool withArchive, std::uint32_t infoEntries) {
  test::SdfContents contents;
  contents.version = version;
  contents.records.push_back({Record::Info, test::InfoData(infoEntries, "TavroA-G1", 1.0f)});
  Bytes system = test::RecordData(0xFFFA5000u, 1, 1024, std::byte{0x11});
  test::PutU32(system, 0x54, 0x10101100u);  // a reference the new build renames
  test::PutU32(system, 0x74, 0x50400000u);  // a network class id
  contents.records.push_back({Record::System, system});
  contents.records.push_back({Record::Calibration, test::RecordData(0xFFFB5000u, 2, 300, std::byte{0x22})});
  if (withArchive)
    contents.records.push_back({Record::Archive, test::RecordData(0xFFFE5000u, 3, 512, std::byte{0x33})});
  contents.records.push_back({Record::Network, test::RecordData(0xFFFC5000u, 4, 512, std::byte{0x44})});
  return contents;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  const std::pair<const char*, test::SdfContents> seeds[] = {
      {"same-build.sdf", sameBuild()},
      {"older-3041.sdf", olderBuild("3.041", true, 62)},
      {"older-3001.sdf", olderBuild("3.001", true, 63)},
      {"older-2154.sdf", olderBuild("2.154", false, 62)},
      {"older-1100.sdf", olderBuild("1.1", false, 33)},
  };
  for (const auto& [name, contents] : seeds) test::WriteFileBytes((folder / name).string(), test::BuildSdf(contents));
  return 0;
}
