// The file side of extraction: reading the map and saving the database.
#include <fstream>
#include <system_error>

#include "app/model/settings/paths.h"
#include "app/outputs/map_extraction.h"
#include "app/outputs/map_format.h"
#include "common/atomic_write.h"

namespace tolvane::map {
namespace {

namespace fs = std::filesystem;

// Reads up to `limit` bytes from the start of the file; no value when it
// cannot be opened or read.
std::optional<std::vector<std::uint8_t>> readFront(const fs::path& file, std::uint64_t limit) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(limit));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

}  // namespace

ExtractionOutcome checkMapFile(const fs::path& mapFile) {
  if (!isExistingFile(mapFile)) return ExtractionOutcome::failure(ExtractionStatus::MapMissing, kMapMissingMessage);
  const auto front = readFront(mapFile, kHeaderSize);
  if (!front) return ExtractionOutcome::failure(ExtractionStatus::CannotOpen, kCannotOpenMapMessage);
  return checkMapHeader(*front);
}

ExtractionOutcome extractDatabase(const fs::path& mapFile, const fs::path& destination) {
  if (!isExistingFile(mapFile)) return ExtractionOutcome::failure(ExtractionStatus::MapMissing, kMapMissingMessage);
  std::error_code error;
  const std::uintmax_t size = fs::file_size(mapFile, error);
  if (error) return ExtractionOutcome::failure(ExtractionStatus::CannotLoad, kCannotLoadMapMessage);
  if (size > kMaxMapFileSize) return ExtractionOutcome::failure(ExtractionStatus::Damaged, kMapDamagedMessage);
  // One byte more than announced shows a file that grew while being read.
  const auto file = readFront(mapFile, size + 1);
  if (!file || file->size() != size) {
    return ExtractionOutcome::failure(ExtractionStatus::CannotLoad, kCannotLoadMapMessage);
  }

  ExtractedDatabase database = extractDatabaseImage(*file);
  if (!database.outcome.ok()) return database.outcome;
  try {
    writeFileAtomically(destination, std::string_view(reinterpret_cast<const char*>(database.bytes.data()),
                                                      database.bytes.size()));
  } catch (const std::exception& e) {
    return {ExtractionStatus::CannotSave, std::string("Unable to save the database: ") + e.what()};
  }
  return {};
}

}  // namespace tolvane::map
