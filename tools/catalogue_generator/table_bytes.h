#pragma once
// What a list builder of the generator hands back: the counted entries of one
// table, already packed in their entry format. The generator adds the end
// entry (where the kind has one), the padding and the count word.
#include <cstdint>
#include <vector>

namespace tavrox::gen {

struct TableBytes {
  std::vector<std::uint8_t> entries;  // count * entry size bytes
  std::uint32_t count = 0;
};

}  // namespace tavrox::gen
