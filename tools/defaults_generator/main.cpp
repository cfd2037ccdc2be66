// Generates the defaults of one converter module from its Config and
// Collection table files:
//
//   tavrox_module_defaults_generator --name fr3106 --image-size 52240
//       --facts layout.txt --config Config.bin --collection Collection.bin
//       --out DIR
//
// writes DIR/<name>_asset_map.bin (the default image) and
// DIR/<name>_defaults.cpp (index tables and block layout). The build and
// region bases come with the set's layout facts.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tools/catalogue_generator/table_image.h"
#include "tools/defaults_generator/defaults_model.h"
#include "tools/defaults_generator/defaults_source.h"
#include "tools/defaults_generator/set_layout_facts.h"
#include "tools/table_file/table_file.h"

namespace {

using namespace tavrox::modules;

std::uint32_t number(std::string_view text) {
  const auto value = gen::ParseFactNumber(text);
  if (!value) throw std::runtime_error("not a number: " + std::string(text));
  return *value;
}

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

}  // namespace

int main(int argc, char** argv) {
  try {
    std::map<std::string, std::string> options;
    for (int i = 1; i + 1 < argc; i += 2) options[argv[i]] = argv[i + 1];
    const auto option = [&](const std::string& key) {
      const auto it = options.find(key);
      if (it == options.end()) throw std::runtime_error("missing " + key);
      return it->second;
    };
    gen::DefaultsProfile profile;
    profile.name = option("--name");
    profile.imageSize = number(option("--image-size"));
    const auto facts = gen::ReadSetLayoutFacts(option("--facts"));
    const auto config = tavrox::tables::ReadCatalogTable(option("--config"));
    const auto collection = tavrox::tables::ReadCatalogTable(option("--collection"));
    const std::filesystem::path out = option("--out");

    const gen::DefaultsModel model = gen::GenerateDefaults(profile, facts, config, collection);
    std::filesystem::create_directories(out);
    const auto* image = reinterpret_cast<const std::uint8_t*>(model.image.data());
    tavrox::gen::writeIfChanged(out / (profile.name + "_asset_map.bin"), {image, image + model.image.size()});
    tavrox::gen::writeIfChanged(out / (profile.name + "_defaults.cpp"),
                                bytesOf(gen::DefaultsSource(profile.name, model)));
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "module defaults generator: %s\n", e.what());
    return 1;
  }
}
