// Host tool of the build: expands the hand-kept description of the built-in
// catalogue sets into the 22 table files that the catalogue library embeds.
//
//   tavrox_data_generator <description folder> <output folder>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "catalogue/data/generator/list_builders.h"
#include "catalogue/data/generator/table_image.h"
#include "catalogue/data/generator/table_names.h"

int main(int argc, char** argv) {
  using namespace tavrox;
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <description folder> <output folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path descriptionDir = argv[1];
  const std::filesystem::path outDir = argv[2];
  try {
    std::filesystem::create_directories(outDir);
    for (BuiltinSet set : gen::kBuiltinSets) {
      for (const ListKindInfo& info : kListKinds) {
        const gen::TableBytes table = gen::listBuilder(info.kind)(set, descriptionDir);
        gen::writeIfChanged(outDir / gen::tableFileName(set, info.kind), gen::tableImage(info.kind, table));
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tavrox_data_generator: %s\n", e.what());
    return 1;
  }
  return 0;
}
