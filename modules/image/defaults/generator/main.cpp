// Generates the defaults of one converter module from its Config and
// Collection table files:
//
//   tavrox_defaults_generator --name fr3106 --build 3106 --image-size 52240
//       --bases 0x800,0x2E800,0x40800 --config Config.bin
//       --collection Collection.bin --out DIR
//
// writes DIR/<name>_asset_map.bin (the default image) and
// DIR/<name>_defaults.cpp (index tables and block layout). Bases are the
// System, Archive and Network region bases.
#include <charconv>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/data/generator/table_image.h"
#include "modules/image/defaults/generator/catalog_table_file.h"
#include "modules/image/defaults/generator/defaults_model.h"
#include "modules/image/defaults/generator/defaults_source.h"

namespace {

using namespace tavrox::modules;

// Takes decimal text, or hex text after 0x or 0X, as a 32-bit unsigned value. A sign, trailing
// characters, a bare "0x" or a value above 2^32 - 1 throws.
std::uint32_t number(std::string_view text) {
  int base = 10;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    text.remove_prefix(2);
    base = 16;
  }
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc{} || end != text.data() + text.size() || text.empty())
    throw std::runtime_error("not a number: " + std::string(text));
  return value;
}

// Splits on commas: "0x800,0x2E800,0x40800" gives three values in System, Archive, Network order.
// An empty part throws from number, and any count other than three throws here.
RegionBases bases(std::string_view text) {
  std::vector<std::uint32_t> values;
  while (true) {
    const auto comma = text.find(',');
    values.push_back(number(text.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  if (values.size() != 3) throw std::runtime_error("--bases takes the System, Archive and Network bases");
  return {values[0], values[1], values[2]};
}

// The text's bytes, in the form writeIfChanged takes.
std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

}  // namespace

int main(int argc, char** argv) {
  try {
    std::map<std::string, std::string> options;
    // Arguments are read as key and value pairs. A trailing odd argument is ignored, a repeated
    // key keeps its last value, and unknown keys are never looked at.
    for (int i = 1; i + 1 < argc; i += 2) options[argv[i]] = argv[i + 1];
    // A missing option throws, which ends the run with status 1 below.
    const auto option = [&](const std::string& key) {
      const auto it = options.find(key);
      if (it == options.end()) throw std::runtime_error("missing " + key);
      return it->second;
    };
    gen::DefaultsProfile profile;
    profile.name = option("--name");
    // The build is parsed as an integer and then made a float, so 3106 becomes 3106.0f; a
    // fractional build cannot be given.
    profile.build = static_cast<float>(number(option("--build")));
    profile.imageSize = number(option("--image-size"));
    profile.bases = bases(option("--bases"));
    // Both tables are read, and may throw, before anything is generated or written.
    const auto config = gen::ReadCatalogTable(option("--config"));
    const auto collection = gen::ReadCatalogTable(option("--collection"));
    const std::filesystem::path out = option("--out");

    // Generation runs before the output directory is created, so a failing generation writes
    // nothing.
    const gen::DefaultsModel model = gen::GenerateDefaults(profile, config, collection);
    // Missing parent directories are created too, and an existing directory is accepted.
    std::filesystem::create_directories(out);
    const auto* image = reinterpret_cast<const std::uint8_t*>(model.image.data());
    // The image bytes are viewed as uint8 for writeIfChanged; the file is named
    // <name>_asset_map.bin.
    tavrox::gen::writeIfChanged(out / (profile.name + "_asset_map.bin"), {image, image + model.image.size()});
    tavrox::gen::writeIfChanged(out / (profile.name + "_defaults.cpp"), bytesOf(gen::DefaultsSource(profile, model)));
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "module defaults generator: %s\n", e.what());
    return 1;
  }
}
