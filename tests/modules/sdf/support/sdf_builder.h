#pragma once
// Test-side SDF files, written and taken apart byte by byte without the
// codecs under test (only the shared CRC-32 is borrowed): a builder for
// inputs of any build, well-formed or broken, and a parser that checks
// what a converter wrote.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tavrox::test {

using Bytes = std::vector<std::byte>;

// Record kinds as the file numbers them (group header kind and id).
enum class Record { Info, System, Calibration, Archive, Network };

struct RecordContents {
  Record record;
  Bytes data;
};

struct SdfContents {
  std::string model = "TavroA-G1";
  std::string version = "3.106";
  std::array<std::uint16_t, 50> deviceWords{};
  std::vector<RecordContents> records;
  // Every CRC of the file (header, records, whole file) off by one.
  bool wrongCrcs = false;
};

[[nodiscard]] Bytes BuildSdf(const SdfContents& contents);

// Little-endian words into and out of byte buffers.
void PutU32(Bytes& bytes, std::size_t at, std::uint32_t value);
[[nodiscard]] std::uint32_t GetU32(std::span<const std::byte> bytes, std::size_t at);
[[nodiscard]] std::uint16_t GetU16(std::span<const std::byte> bytes, std::size_t at);

// Data of `size` bytes that begins with a block header of the given
// record block id and layout code (stating `size` at +56); every byte after
// the header is `fill`.
[[nodiscard]] Bytes RecordData(std::uint32_t blockId, std::uint32_t layoutCode, std::size_t size,
                               std::byte fill = std::byte{0});

// Info data of `count` entries: the three leading words, index words 0..count-1,
// the model text in entries 0-3 and `version` as a single in entry 10.
[[nodiscard]] Bytes InfoData(std::uint32_t count, const std::string& model, float version);

// A file as the parser found it. Spans point into the parsed bytes.
struct ParsedRecord {
  std::uint32_t recordSize = 0;
  std::uint8_t kind = 0;
  std::uint8_t id = 0;
  std::uint32_t dataSize = 0;
  std::span<const std::byte> data;
  bool crcHolds = false;  // CRC over group header, data and stored CRC gives 0
};

struct ParsedSdf {
  std::span<const std::byte> header;
  std::span<const std::byte> deviceRecord;
  std::vector<ParsedRecord> records;
  bool headerCrcHolds = false;
  bool fileCrcHolds = false;  // from the device record through the whole-file CRC
  std::uint32_t trailer = 0;
  std::size_t size = 0;
};

// Parses a file with `recordCount` group records; nothing when it is too short.
[[nodiscard]] std::optional<ParsedSdf> ParseSdf(std::span<const std::byte> file, std::size_t recordCount);

// The image blocks of a record's data from `from` on: header (id, date,
// time, payload length), payload and CRC, back to back.
struct ImageBlock {
  std::size_t offset = 0;
  std::uint32_t id = 0;
  std::uint32_t date = 0;
  std::uint32_t time = 0;
  std::uint32_t length = 0;
  bool crcHolds = false;
};

// Walks `count` blocks, stopping early where a block would leave the data.
[[nodiscard]] std::vector<ImageBlock> WalkImageBlocks(std::span<const std::byte> data, std::size_t from,
                                                      std::size_t count);

// Whether the CRC run over `bytes` (covered bytes and the stored CRC) gives 0.
[[nodiscard]] bool CrcResidueIsZero(std::span<const std::byte> bytes);

[[nodiscard]] Bytes ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, std::span<const std::byte> bytes);

}  // namespace tavrox::test
