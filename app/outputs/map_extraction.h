#pragma once
// Taking the design database back out of a generated map file.
//
// A map file comes from anywhere (a device, a mail, a disk), so every
// number it holds is checked against the file before it is used: its size,
// the magic, the offsets and lengths, and the size the member expands to.
// The result must be an SQLite database before it replaces anything; a
// refused or failed extraction leaves the destination as it was. CRCs are
// not checked: a map whose running CRC no longer matches still gives its
// database when the member itself is sound (gzip checks its own CRC).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane::map {

inline constexpr std::uint32_t kMinDatabaseLength = 16;
// The largest member a map can hold: a job's cap goes up to 256 KB.
inline constexpr std::uint32_t kMaxDatabaseLength = 262144;
// The most a database member may expand to.
inline constexpr std::uint64_t kMaxExtractedDatabaseSize = 64ull * 1024 * 1024;
// The largest file taken for a map (the writer's cap is 256 KB).
inline constexpr std::uint64_t kMaxMapFileSize = 16ull * 1024 * 1024;

inline constexpr std::string_view kMapMissingMessage =
    "Generated Map does not exist.\nPlease enter an existing Generated Map.";
inline constexpr std::string_view kCannotOpenMapMessage = "Unable to Open Generated Map file.";
inline constexpr std::string_view kNotAMapMessage = "Not a valid Generated Map file.";
inline constexpr std::string_view kDatabaseNotSupportedMessage = "Database not supported in Generated Map file.";
inline constexpr std::string_view kDatabaseNotIncludedMessage = "Database not included in Generated Map file.";
inline constexpr std::string_view kMapDamagedMessage = "Generated Map file is damaged.";
inline constexpr std::string_view kCannotLoadMapMessage = "Unable to load Generated File";
inline constexpr std::string_view kOverwriteDatabaseQuestion =
    "Database file already exists. Are you\nsure you wish to overwrite this database?";

enum class ExtractionStatus {
  Ok,
  MapMissing,         // no file at the path
  CannotOpen,         // the file cannot be opened or read
  NotAMap,            // shorter than a header, or without the magic
  NotSupported,       // format version 3 or lower: generation-1 maps carry no database
  NotIncluded,        // no database member, or a length out of bounds
  Damaged,            // offsets and lengths do not agree with the file
  CannotLoad,         // the whole file could not be read
  ExpandFailed,       // the member is not a sound gzip member, or expands too far
  NotADatabase,       // it expands to something that is not an SQLite database
  CannotSave,         // the destination could not be written
};

struct ExtractionOutcome {
  ExtractionStatus status = ExtractionStatus::Ok;
  std::string message;  // for the user; empty when ok
  [[nodiscard]] bool ok() const noexcept { return status == ExtractionStatus::Ok; }
  [[nodiscard]] static ExtractionOutcome failure(ExtractionStatus status, std::string_view message) {
    return {status, std::string(message)};
  }
};

// The header checks made before the user is asked where to save: the magic,
// the format version, the database member's offset and length.
[[nodiscard]] ExtractionOutcome checkMapHeader(std::span<const std::uint8_t> bytes);

// Where the database member lies in a whole map file, every number checked.
struct MemberLocation {
  ExtractionOutcome outcome;
  std::size_t offset = 0;
  std::size_t length = 0;
};
[[nodiscard]] MemberLocation locateDatabaseMember(std::span<const std::uint8_t> file);

// The database held by a whole map file, expanded in memory and checked to
// be an SQLite database.
struct ExtractedDatabase {
  ExtractionOutcome outcome;
  std::vector<std::uint8_t> bytes;
};
[[nodiscard]] ExtractedDatabase extractDatabaseImage(std::span<const std::uint8_t> file,
                                                     std::uint64_t maxSize = kMaxExtractedDatabaseSize);

// The checks of a map file on disk before a destination is chosen: it
// exists, opens, and its header announces a database.
[[nodiscard]] ExtractionOutcome checkMapFile(const std::filesystem::path& mapFile);

// Reads the map file again, extracts its database and replaces the
// destination with it (temporary file, then rename). The caller asks before
// overwriting an existing file and closes the destination first when it is
// the design that is open.
[[nodiscard]] ExtractionOutcome extractDatabase(const std::filesystem::path& mapFile,
                                                const std::filesystem::path& destination);

}  // namespace tolvane::map
