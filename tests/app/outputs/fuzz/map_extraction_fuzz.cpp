// Fuzz target: a generated map file is untrusted input to extraction.
// Whatever the bytes, extraction must refuse cleanly or give back an SQLite
// image, never read outside the file or expand without bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "app/outputs/map_extraction.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  (void)tolvane::map::checkMapHeader(file);
  const auto location = tolvane::map::locateDatabaseMember(file);
  if (location.outcome.ok() && location.offset + location.length > size) std::abort();
  const auto extracted = tolvane::map::extractDatabaseImage(file, 1u << 20);
  if (!extracted.outcome.ok() && !extracted.bytes.empty()) std::abort();
  if (extracted.bytes.size() > (1u << 20)) std::abort();
  return 0;
}
