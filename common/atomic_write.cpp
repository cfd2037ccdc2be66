/*
 * Writes a file's whole contents through one FileReplacement. The pieces are fed in order, then
 * committed once, and only Durable mode asks for a durable commit; a failed commit throws.
 */
#include "common/atomic_write.h"

#include <stdexcept>

#include "common/file_replacement.h"

namespace tolvane {

namespace fs = std::filesystem;

void writeFileAtomically(const fs::path& file, std::initializer_list<std::string_view> pieces, WriteMode mode) {
  tavrox::FileReplacement replacement(file);
  for (const std::string_view piece : pieces) replacement.Write(piece);
  // A failed Write is recorded in the replacement, so Commit then refuses. The error surfaces
  // here, with the replacement's message, after every piece has been tried.
  if (!replacement.Commit(mode == WriteMode::Durable)) throw std::runtime_error(replacement.message());
}

void writeFileAtomically(const fs::path& file, std::string_view bytes, WriteMode mode) {
  writeFileAtomically(file, {bytes}, mode);
}

}  // namespace tolvane
