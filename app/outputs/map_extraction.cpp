/*
 * Reads a generated map file and takes its compressed database member back out. checkMapHeader
 * looks only at the 176-byte header, so it also works on the front of a file. locateDatabaseMember
 * adds checks of the header's offsets and lengths against the whole file's size.
 * extractDatabaseImage then inflates the member with a size cap and requires the SQLite magic.
 * Every failure returns a status with a user message and no bytes.
 */
#include "app/outputs/map_extraction.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "app/model/design/design_open.h"
#include "app/outputs/map_format.h"
#include "app/outputs/map_gzip.h"

namespace tolvane::map {
namespace {

constexpr char kSqliteMagic[] = "SQLite format 3";  // 16 bytes with its NUL

}  // namespace

ExtractionOutcome checkMapHeader(std::span<const std::uint8_t> bytes) {
  const std::optional<MapHeader> header = parseMapHeader(bytes);
  // A buffer too short for a header and a wrong magic both count as NotAMap.
  if (!header || !header->magicMatches) return ExtractionOutcome::failure(ExtractionStatus::NotAMap, kNotAMapMessage);
  // Versions up to the generation-1 version carry no database and are refused before the member
  // fields are read.
  if (header->formatVersion <= kGeneration1FormatVersion) {
    return ExtractionOutcome::failure(ExtractionStatus::NotSupported, kDatabaseNotSupportedMessage);
  }
  // A length outside 16 to 262144 counts as not included, the same as an absent offset.
  if (header->databaseOffset == kAbsentMember || header->databaseLength < kMinDatabaseLength ||
      header->databaseLength > kMaxDatabaseLength) {
    return ExtractionOutcome::failure(ExtractionStatus::NotIncluded, kDatabaseNotIncludedMessage);
  }
  // A default outcome is Ok with an empty message.
  return {};
}

MemberLocation locateDatabaseMember(std::span<const std::uint8_t> file) {
  MemberLocation location;
  location.outcome = checkMapHeader(file);
  if (!location.outcome.ok()) return location;
  // The header check just passed, so parsing cannot fail here.
  const MapHeader header = *parseMapHeader(file);

  // The member is the last item of the data area, which the running CRC and
  // the end word follow; all of it must lie within the file as it is.
  const std::uint64_t dataStart = header.dataStart;
  const std::uint64_t dataLength = header.dataLength;
  const std::int64_t databaseOffset = header.databaseOffset;
  // Sums are taken in 64 bits from 32-bit fields, so they cannot wrap. For example, in a
  // 10000-byte file with dataStart 1200 and dataLength 8792, the checks hold as 1200 + 8792 + 8 =
  // 10000. A member at offset 7792 with length 1000 then ends exactly at 8792.
  const bool consistent = dataStart >= kHeaderSize && dataStart + dataLength + kTrailerSize == file.size() &&
                          databaseOffset >= 0 &&
                          static_cast<std::uint64_t>(databaseOffset) + header.databaseLength == dataLength;
  if (!consistent) {
    location.outcome = ExtractionOutcome::failure(ExtractionStatus::Damaged, kMapDamagedMessage);
    return location;
  }
  // In that example the member starts at byte 1200 + 7792 = 8992 of the file.
  location.offset = static_cast<std::size_t>(dataStart + static_cast<std::uint64_t>(databaseOffset));
  location.length = header.databaseLength;
  return location;
}

ExtractedDatabase extractDatabaseImage(std::span<const std::uint8_t> file, std::uint64_t maxSize) {
  ExtractedDatabase result;
  const MemberLocation location = locateDatabaseMember(file);
  if (!location.outcome.ok()) {
    result.outcome = location.outcome;
    return result;
  }
  const InflateResult inflated =
      gunzip(file.subspan(location.offset, location.length), maxSize, [&](std::span<const std::uint8_t> piece) {
        result.bytes.insert(result.bytes.end(), piece.begin(), piece.end());
        return true;
      });
  if (!inflated.ok()) {
    // Partial output is dropped, so a failure never leaves usable-looking bytes behind.
    result.bytes.clear();
    result.outcome = ExtractionOutcome::failure(ExtractionStatus::ExpandFailed, inflated.error);
    return result;
  }
  // All 16 bytes, the NUL included, must match at the start.
  if (result.bytes.size() < sizeof kSqliteMagic ||
      std::memcmp(result.bytes.data(), kSqliteMagic, sizeof kSqliteMagic) != 0) {
    result.bytes.clear();
    // Told in the words used for a design file that is no database.
    result.outcome = ExtractionOutcome::failure(ExtractionStatus::NotADatabase, tolvane::kNotValidMessage);
  }
  return result;
}

}  // namespace tolvane::map
