// Writes seed map files for the extraction fuzzer: a map with a database
// member, one without, and a generation-1 map, so that the fuzzer starts
// from files that pass the header checks.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/outputs/map_writer.h"

namespace {

// Every seed shares this input and differs only in the model id passed in. It holds one group of
// four registers, so the files start small but still pass the header checks.
tolvane::map::MapInput seedInput(std::uint32_t modelId) {
  tolvane::map::MapInput in;
  in.modelId = modelId;
  in.maxFileSize = 196608;
  in.firmwareVersion = 3.538f;
  in.mapName = "Seed";
  tolvane::map::MapGroupInput group;
  group.name = "Group";
  group.startingAddress = 7000;
  group.dataType = 0;
  // Register i gets id 0x10001100 + i and address 7000 + 2 * i, so the four registers sit at 7000,
  // 7002, 7004 and 7006.
  for (std::uint32_t i = 0; i < 4; ++i) {
    tolvane::map::MapRegisterInput r;
    r.registerId = 0x10001100u + i;
    r.address = 7000 + 2 * i;
    r.attributes = 0x4105;
    r.unitConfig = 0x0C43;
    r.modbusFlags = 0x80500000u;
    group.registers.push_back(r);
  }
  in.groups = {group};
  in.manualPage = "var pagecontent = \"<div></div>\";";
  return in;
}

// The stream is opened with trunc, so rerunning the tool over an existing corpus folder replaces
// each seed's bytes.
void write(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

// The tool takes exactly one argument, the corpus folder, and exits with 2 otherwise. The folder
// and any missing parents are created.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);

  tolvane::map::MapInput withDatabase = seedInput(0x33000002);
  // The image is 2048 bytes. It begins with the text "SQLite format 3", and the zeros after that
  // text include the byte at index 15. From index 100 every seventh byte holds the low byte of its
  // index, so index 303 holds 47.
  std::vector<std::uint8_t> database(2048, 0);
  const std::string magic = "SQLite format 3";
  std::copy(magic.begin(), magic.end(), database.begin());
  for (std::size_t i = 100; i < database.size(); i += 7) database[i] = static_cast<std::uint8_t>(i);
  withDatabase.database = tolvane::map::DatabaseImage{database, {}};
  // Only this seed carries a database member. The other two seeds differ from each other only in
  // model id.
  write(folder / "seed-database.pmap", tolvane::map::buildMapFile(withDatabase).bytes);
  write(folder / "seed-plain.pmap", tolvane::map::buildMapFile(seedInput(0x32000002)).bytes);
  write(folder / "seed-generation1.pmap", tolvane::map::buildMapFile(seedInput(0x31000001)).bytes);
  return 0;
}
