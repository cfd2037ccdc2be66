// Host tool of the build: expands the hand-kept description of the
// catalogue into the table files of the named sets, the files that the
// catalogue library and the firmware register modules embed.
//
//   tavrox_data_generator <description folder> <sets folder> <set>...
//
// Each set's tables go to <sets folder>/<set>/<Kind>.bin, with its layout
// facts beside them (catalogue/data/set_files.h). A file whose content is
// unchanged is not rewritten, so that nothing that embeds it is rebuilt.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/data/set_files.h"
#include "tools/catalogue_generator/layout_facts.h"
#include "tools/catalogue_generator/list_builders.h"
#include "tools/catalogue_generator/table_image.h"

int main(int argc, char** argv) {
  using namespace tavrox;
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s <description folder> <sets folder> <set>...\n", argv[0]);
    return 2;
  }
  const std::filesystem::path descriptionDir = argv[1];
  const std::filesystem::path setsDir = argv[2];
  try {
    for (int i = 3; i < argc; ++i) {
      const std::string set = argv[i];
      std::filesystem::create_directories(setsDir / set);
      for (ListKind kind : gen::setListKinds(set, descriptionDir)) {
        const gen::TableBytes table = gen::listBuilder(kind)(set, descriptionDir);
        gen::writeIfChanged(data::setTableFile(setsDir, set, kind), gen::tableImage(kind, table));
      }
      const std::string facts = gen::layoutFacts(set, descriptionDir);
      gen::writeIfChanged(data::setLayoutFile(setsDir, set), std::vector<std::uint8_t>(facts.begin(), facts.end()));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tavrox_data_generator: %s\n", e.what());
    return 1;
  }
  return 0;
}
