#pragma once
// Builds the bytes of a generated map file from a plain description of the
// design, running every check on the way. Nothing here touches a file, a
// database or the clock: the caller gathers the input and decides what to do
// with the outcome.
#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/outputs/map_format.h"
#include "app/outputs/map_gzip.h"

namespace tolvane::map {

inline constexpr std::uint32_t kInvalidRegisterId = 0xEEEEEEEEu;
inline constexpr std::int64_t kHighestAddress = 0xFFFF;

struct MapRegisterInput {
  std::uint32_t registerId = 0;    // 0xEEEEEEEE: unresolved, never written
  std::uint32_t attributes = 0;
  std::uint32_t unitConfig = 0;
  std::uint32_t modbusFlags = 0;
  std::int64_t address = 0;        // the register's true Modbus address
  std::string name;                // shown in the log for a row not written (UTF-8)
  std::string tag;                 // likewise
};

struct MapGroupInput {
  std::string name;  // UTF-8
  std::int64_t startingAddress = 0;
  bool addressNotANumber = false;  // the stored address is no number: the group has no place
  int dataType = 0;  // 0: 16-bit registers (two addresses each), 1: 32-bit
  std::vector<MapRegisterInput> registers;  // in register order
};

// The design database to embed, or why it could not be read.
struct DatabaseImage {
  std::vector<std::uint8_t> bytes;
  std::string readError;
};

// Turns a UTF-8 text into the file's 8-bit code page.
using TextEncoder = std::function<std::string(std::string_view)>;

struct MapInput {
  std::uint32_t modelId = 0;
  bool olderFirmware = false;
  float firmwareVersion = 0.0f;
  std::string mapName;  // UTF-8
  std::tm created{};  // local time of generation
  std::uint32_t maxFileSize = 0;  // the size cap of the whole file
  bool allowInvalidRegister = false;
  std::vector<MapGroupInput> groups;  // in group order (starting address, then id)
  std::array<std::uint16_t, units::kCategories> unitConfigs{};
  // UTF-8; present when the manual is embedded. The text must outlive the
  // build.
  std::optional<std::string_view> manualPage;
  // The manual member when the caller started making it already (see
  // startGzip); it then stands for compressing manualPage.
  std::shared_future<GzipResult> manualMember;
  std::optional<DatabaseImage> database;  // present when the database is to be embedded
  // Empty: zlib. The members are made side by side, so the compressor may
  // be called from two threads at once.
  GzipCompressor compress;
  TextEncoder toFileText;    // empty: texts are written as given
  std::function<void()> stepProgress;  // called once per register row visited
};

// What the checks found. The kinds that refuse the map are set here; the
// finding lines are the log lines of the walk, in the order found.
struct MapFindings {
  std::size_t groupsLeftOut = 0;  // groups beyond the map's slots (a warning: the map is still written)
  bool tooLarge = false;
  bool emptyGroup = false;
  bool invalidSeen = false;
  bool overlap = false;
  bool addressOutOfRange = false;
  bool addressNotANumber = false;
  bool compressionFailed = false;
  std::int64_t overlapStartingAddress = 0;     // group visited when the addresses went backwards
  std::int64_t outOfRangeStartingAddress = 0;  // group visited when an address did not fit
  std::string notANumberGroup;                 // name of the group whose address is no number (UTF-8)
  std::string compressionError;
  std::vector<std::string> lines;
};

struct MapBuildResult {
  MapFindings findings;
  bool refused = false;
  std::uint32_t groupCount = 0;
  std::uint32_t dataLength = 0;
  std::vector<std::uint8_t> bytes;  // the whole file; empty when refused
};

[[nodiscard]] MapBuildResult buildMapFile(const MapInput& input);

// The log lines of the walk, exactly as the log shows them.
[[nodiscard]] std::string invalidRegisterLine(bool allowInvalid, std::string_view name, std::string_view tag);
[[nodiscard]] std::string emptyGroupLine(std::string_view groupName);
[[nodiscard]] std::string addressOutOfRangeLine(std::string_view groupName);
[[nodiscard]] std::string addressNotANumberLine(std::string_view groupName);
[[nodiscard]] std::string groupLeftOutLine(std::string_view groupName, std::uint32_t slotCount);

}  // namespace tolvane::map
