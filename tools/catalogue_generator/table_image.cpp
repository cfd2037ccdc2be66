/*
 * Frames a list builder's packed entries into the table block the library embeds, and writes a
 * block to disk only when its bytes differ from what the file already holds.
 */
#include "tools/catalogue_generator/table_image.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace tavrox::gen {

std::vector<std::uint8_t> tableImage(ListKind kind, const TableBytes& table) {
  const ListKindInfo& info = listKindInfo(kind);
  if (table.entries.size() != std::size_t{table.count} * info.entryBytes)
    throw std::runtime_error("list " + std::string(info.listText) + ": " +
                             std::to_string(table.entries.size()) + " entry bytes for " +
                             std::to_string(table.count) + " entries");
  std::vector<std::uint8_t> image = table.entries;
  if (info.hasEndEntry) {
    const std::size_t endAt = image.size();
    image.resize(endAt + info.entryBytes, 0);
    // Only the first four bytes of the end entry are set to 0xFF; the resize above has already
    // zeroed the rest.
    for (std::size_t i = 0; i < 4; ++i) image[endAt + i] = 0xFF;
  }
  // Rounds the size up to a multiple of four: 13 bytes become 16, while 12 stay 12.
  image.resize((image.size() + 3) / 4 * 4, 0);
  // Appends the count least significant byte first, so it is little-endian whatever the host's
  // byte order.
  for (int shift = 0; shift < 32; shift += 8)
    image.push_back(static_cast<std::uint8_t>(table.count >> shift));
  return image;
}

void writeIfChanged(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  {
    std::ifstream in(file, std::ios::binary);
    if (in) {
      // When the file cannot be opened, the comparison is skipped and the code goes on to write.
      const std::vector<std::uint8_t> old{std::istreambuf_iterator<char>(in), {}};
      if (old == bytes) return;
    }
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace tavrox::gen
