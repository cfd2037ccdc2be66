// Host tool of the build: writes the tag index of every list of the named
// sets that the program looks tags up in, beside the list's table file.
//
//   tavrox_tag_indexer <sets folder> <set>...
//
// For each set and each of its Config, Collection, Ref and TolvaneAddition
// tables, <sets folder>/<set>/<Kind>.bin gives <sets folder>/<set>/<Kind>.tags
// (catalogue/data/set_files.h, common/tag_index.h). Every index is read back
// against its table before it is written; a file whose content is unchanged
// is not rewritten.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalogue/data/set_files.h"
#include "common/tag_index.h"
#include "tools/catalogue_generator/table_image.h"
#include "tools/table_file/table_file.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <sets folder> <set>...\n", argv[0]);
    return 2;
  }
  const std::filesystem::path setsDir = argv[1];
  try {
    for (int i = 2; i < argc; ++i) {
      for (const tavrox::ListKind kind : tavrox::data::kTagIndexedKinds) {
        const std::filesystem::path tableFile = tavrox::data::setTableFile(setsDir, argv[i], kind);
        if (!std::filesystem::exists(tableFile)) continue;  // a kind the set does not have
        const std::vector<tavrox::CatalogRecord> records = tavrox::tables::ReadCatalogTable(tableFile);
        const std::vector<unsigned char> index = tavrox::buildTagIndex(records);
        const auto opened = tavrox::TagIndex::open(index.data());
        if (!opened) throw std::runtime_error("the index of " + tableFile.string() + " does not open");
        if (const auto why = opened->mismatch(records)) {
          throw std::runtime_error("the index of " + tableFile.string() + " does not match it: " + *why);
        }
        tavrox::gen::writeIfChanged(tavrox::data::setTagIndexFile(setsDir, argv[i], kind), index);
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tavrox_tag_indexer: %s\n", e.what());
    return 1;
  }
  return 0;
}
