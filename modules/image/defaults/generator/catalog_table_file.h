#pragma once
// Reads a catalogue table file as the data generators write it: the counted
// records, the end entry, padding and the u32 count word last.
#include <filesystem>
#include <span>
#include <vector>

#include "common/catalog_record.h"

namespace tavrox::modules::gen {

// Throws std::runtime_error when the file cannot be read or its count word
// does not fit its size.
[[nodiscard]] std::vector<CatalogRecord> ReadCatalogTable(const std::filesystem::path& file);

}  // namespace tavrox::modules::gen
