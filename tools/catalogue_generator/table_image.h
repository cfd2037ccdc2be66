#pragma once
// Turns a list builder's counted entries into the block the library embeds.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "common/list_kind.h"
#include "tools/catalogue_generator/table_bytes.h"

namespace tavrox::gen {

// Counted entries, then the end entry where the kind has one (first u32
// 0xFFFFFFFF, the rest zero), zero padding to the next four-byte boundary,
// then the count as a little-endian u32. Throws when the entry bytes do not
// match the count.
std::vector<std::uint8_t> tableImage(ListKind kind, const TableBytes& table);

// Writes only when the content differs, so that an unchanged table does not
// trigger a rebuild of what embeds it.
void writeIfChanged(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);

}  // namespace tavrox::gen
