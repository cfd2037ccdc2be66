/*
 * Walks a packed CatalogRecord list in place. It counts records up to the end entry or the limit,
 * whichever comes first, and returns them as a span.
 */
#include "common/catalog_list.h"

namespace tavrox {

std::span<const CatalogRecord> recordsUntilEnd(const CatalogRecord* first, std::size_t limit) noexcept {
  if (first == nullptr) return {};
  std::size_t count = 0;
  while (count < limit && !first[count].isEndEntry()) ++count;
  return {first, count};
}

std::span<const CatalogRecord> recordsUntilEnd(const CatalogRecord* first) noexcept {
  // The largest size_t stands for no limit, so only the end entry stops the walk.
  return recordsUntilEnd(first, static_cast<std::size_t>(-1));
}

}  // namespace tavrox
