/*
 * Builds SDF test files byte by byte and reads them back. BuildSdf lays down a fixed 163-byte
 * header, a 126-byte device record, one group record per RecordContents, a whole-file CRC and a
 * trailer word; RecordData and InfoData make the record payloads. ParseSdf and WalkImageBlocks
 * walk the same layout and report whether each CRC holds rather than rejecting the file. All words
 * are little-endian; the writers bounds-check through at(), while the getters index unchecked, so
 * the readers test sizes first.
 */
#include "tests/modules/sdf/support/sdf_builder.h"

#include <bit>
#include <cstring>
#include <fstream>
#include <iterator>

#include "common/crc32.h"

namespace tavrox::test {
namespace {

// Low byte first; at() throws std::out_of_range past the buffer's end.
void putU16(Bytes& bytes, std::size_t at, std::uint16_t value) {
  bytes.at(at) = static_cast<std::byte>(value & 0xFF);
  bytes.at(at + 1) = static_cast<std::byte>(value >> 8);
}

// Grows the buffer first so that PutU32 writes the four new bytes at the end.
void appendU32(Bytes& bytes, std::uint32_t value) {
  bytes.resize(bytes.size() + 4);
  PutU32(bytes, bytes.size() - 4, value);
}

void append(Bytes& bytes, std::span<const std::byte> more) { bytes.insert(bytes.end(), more.begin(), more.end()); }

std::uint32_t crcOf(std::span<const std::byte> bytes) { return Crc32::compute(bytes); }

struct KindAndId {
  std::uint8_t kind;
  std::uint8_t id;
};

// The return after the switch covers values outside the enum.
KindAndId kindOf(Record record) {
  switch (record) {
    case Record::Info: return {0, 8};
    case Record::System: return {0, 0};
    case Record::Calibration: return {4, 0};
    case Record::Archive: return {0, 10};
    case Record::Network: return {0, 9};
  }
  return {0, 0};
}

}  // namespace

// Byte i holds bits 8i to 8i+7, so 0x11223344 lands as 44 33 22 11.
void PutU32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<std::byte>((value >> (8 * i)) & 0xFF);
}

std::uint32_t GetU32(std::span<const std::byte> bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value |= std::to_integer<std::uint32_t>(bytes[at + i]) << (8 * i);
  return value;
}

std::uint16_t GetU16(std::span<const std::byte> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(std::to_integer<unsigned>(bytes[at]) |
                                    (std::to_integer<unsigned>(bytes[at + 1]) << 8));
}

Bytes BuildSdf(const SdfContents& contents) {
  // Added to every stored CRC, so with wrongCrcs the header, record and file CRCs all stop
  // matching their bytes.
  const std::uint32_t spoil = contents.wrongCrcs ? 1u : 0u;
  Bytes file(163);
  PutU32(file, 0, 0x00666473u);
  putU16(file, 4, 163);
  file[6] = std::byte{2};
  file[7] = std::byte{3};
  file[8] = std::byte{1};
  // The buffer starts zeroed, so shorter text is zero-padded and longer text is cut at 20 bytes.
  std::memcpy(file.data() + 9, contents.model.data(), std::min<std::size_t>(contents.model.size(), 20));
  std::memcpy(file.data() + 29, contents.version.data(), std::min<std::size_t>(contents.version.size(), 20));
  PutU32(file, 49, 0x07E5031Cu);
  PutU32(file, 53, 0x09050700u);
  for (std::size_t i = 0; i < 50; ++i) putU16(file, 57 + 2 * i, contents.deviceWords[i]);
  putU16(file, 157, 1);
  PutU32(file, 159, crcOf(std::span(file).first(159)) + spoil);

  const std::size_t deviceStart = file.size();
  Bytes device(126);
  // Counts from the device record's start through the whole-file CRC; each record adds its data
  // plus 14 bytes (size, kind, id, data size, CRC). One record of 20 data bytes gives 126 + 4 + 34
  // = 164.
  std::uint32_t total = 126 + 4;
  for (const RecordContents& r : contents.records) total += static_cast<std::uint32_t>(r.data.size() + 14);
  PutU32(device, 0, total);
  PutU32(device, 20, 0x2021);
  putU16(device, 124, static_cast<std::uint16_t>(contents.records.size()));
  append(file, device);

  for (const RecordContents& r : contents.records) {
    const std::size_t start = file.size();
    appendU32(file, static_cast<std::uint32_t>(r.data.size() + 14));
    const KindAndId k = kindOf(r.record);
    file.push_back(std::byte{k.kind});
    file.push_back(std::byte{k.id});
    appendU32(file, static_cast<std::uint32_t>(r.data.size()));
    append(file, r.data);
    // Covers the record from its size word through its data, which is 10 + data bytes.
    appendU32(file, crcOf(std::span(file).subspan(start)) + spoil);
  }
  // Covers the device record and every record, but not the header.
  appendU32(file, crcOf(std::span(file).subspan(deviceStart)) + spoil);
  appendU32(file, 0xFFEEDDCCu);
  return file;
}

// Zeroes a 64-byte header and puts the id at 0, the layout code at 36, the size at 56 and a CRC of
// bytes 0..59 at 60. Each word is written only when size reaches past it. With size 100, bytes
// 64..99 are fill.
Bytes RecordData(std::uint32_t blockId, std::uint32_t layoutCode, std::size_t size, std::byte fill) {
  Bytes data(size, fill);
  std::fill_n(data.begin(), std::min<std::size_t>(64, size), std::byte{0});
  if (size >= 4) PutU32(data, 0, blockId);
  if (size >= 40) PutU32(data, 36, layoutCode);
  if (size >= 60) PutU32(data, 56, static_cast<std::uint32_t>(size));
  if (size >= 64) PutU32(data, 60, crcOf(std::span(data).first(60)));
  return data;
}

// Entries are 8 bytes long from offset 12. The first word of entry i is i. The second words of
// entries 0..3 take four model characters each, so at most 16. The second word of entry 10, at
// offset 96, takes version's bits only when count exceeds 10.
Bytes InfoData(std::uint32_t count, const std::string& model, float version) {
  Bytes data(12 + 8 * static_cast<std::size_t>(count));
  PutU32(data, 0, count);
  PutU32(data, 4, 16);
  PutU32(data, 8, 8);
  for (std::uint32_t i = 0; i < count; ++i) PutU32(data, 12 + 8 * i, i);
  std::array<char, 16> text{};
  std::memcpy(text.data(), model.data(), std::min<std::size_t>(model.size(), 16));
  for (std::size_t i = 0; i < 4 && i < count; ++i) std::memcpy(data.data() + 16 + 8 * i, text.data() + 4 * i, 4);
  if (count > 10) PutU32(data, 12 + 8 * 10 + 4, std::bit_cast<std::uint32_t>(version));
  return data;
}

bool CrcResidueIsZero(std::span<const std::byte> bytes) { return Crc32::compute(bytes) == 0; }

// 297 bytes is the size with no records. Records are read by the caller's recordCount, not the
// device record's count, and each step uses dataSize, not recordSize.
std::optional<ParsedSdf> ParseSdf(std::span<const std::byte> file, std::size_t recordCount) {
  if (file.size() < 163 + 126 + 8) return std::nullopt;
  ParsedSdf parsed;
  parsed.size = file.size();
  parsed.header = file.first(163);
  parsed.headerCrcHolds = CrcResidueIsZero(parsed.header);
  parsed.deviceRecord = file.subspan(163, 126);
  std::size_t at = 163 + 126;
  for (std::size_t i = 0; i < recordCount; ++i) {
    if (file.size() - at < 10) return std::nullopt;
    ParsedRecord r;
    r.recordSize = GetU32(file, at);
    r.kind = std::to_integer<std::uint8_t>(file[at + 4]);
    r.id = std::to_integer<std::uint8_t>(file[at + 5]);
    r.dataSize = GetU32(file, at + 6);
    // The data and its 4-byte CRC must fit before either is read.
    if (file.size() - at - 10 < std::size_t{r.dataSize} + 4) return std::nullopt;
    r.data = file.subspan(at + 10, r.dataSize);
    r.crcHolds = CrcResidueIsZero(file.subspan(at, 10 + std::size_t{r.dataSize} + 4));
    parsed.records.push_back(r);
    at += 10 + std::size_t{r.dataSize} + 4;
  }
  if (file.size() - at < 8) return std::nullopt;
  // From the device record at 163 through the whole-file CRC at at..at+3.
  parsed.fileCrcHolds = CrcResidueIsZero(file.subspan(163, at + 4 - 163));
  parsed.trailer = GetU32(file, at + 4);
  return parsed;
}

// Each block takes 20 fixed bytes plus its payload, so a block of length 100 at offset 0 puts the
// next at 120. The walk stops after count blocks, when under 20 bytes remain, or when a payload
// overruns.
std::vector<ImageBlock> WalkImageBlocks(std::span<const std::byte> data, std::size_t from, std::size_t count) {
  std::vector<ImageBlock> blocks;
  std::size_t at = from;
  while (blocks.size() < count && data.size() >= at + 20) {
    ImageBlock b;
    b.offset = at;
    b.id = GetU32(data, at);
    b.date = GetU32(data, at + 4);
    b.time = GetU32(data, at + 8);
    b.length = GetU32(data, at + 12);
    if (data.size() - at - 20 < b.length) break;
    b.crcHolds = CrcResidueIsZero(data.subspan(at, 16 + std::size_t{b.length} + 4));
    blocks.push_back(b);
    at += 16 + std::size_t{b.length} + 4;
  }
  return blocks;
}

Bytes ReadFileBytes(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  // A path that fails to open yields an empty buffer.
  const std::vector<char> chars((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  Bytes bytes(chars.size());
  std::memcpy(bytes.data(), chars.data(), chars.size());
  return bytes;
}

void WriteFileBytes(const std::string& path, std::span<const std::byte> bytes) {
  std::ofstream stream(path, std::ios::binary | std::ios::trunc);
  stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace tavrox::test
