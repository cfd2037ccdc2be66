/*
 * Builds the inputs the map-writer tests give to buildMapFile and reads back what it produced. The
 * field readers and the CRC helper take a byte offset into a finished map, so a test can check one
 * field at a time. reg, group and baseInput make designs with fixed, distinct values, so each
 * written field can be traced back to its source. fixedLengthCompressor stands in for real
 * compression when a test needs members of an exact size, and inflateToString undoes a gzip member
 * so its content can be compared.
 */
#pragma once
// Helpers shared by the map tests: reading fields of a built map, making
// inputs, fixed times and scratch folders.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "app/outputs/map_format.h"
#include "app/outputs/map_gzip.h"
#include "app/outputs/map_writer.h"
#include "common/crc32.h"
#include "tests/local_time.h"
#include "tests/support/temp_folder.h"

namespace maptest {

using Bytes = std::vector<std::uint8_t>;

inline std::uint32_t u32(const Bytes& b, std::size_t at) { return tolvane::map::getU32(b, at); }
inline std::uint16_t u16(const Bytes& b, std::size_t at) { return tolvane::map::getU16(b, at); }
// The range is [from, from + length) read straight from the buffer, so the caller must keep it
// within b.size().
inline std::uint32_t crc(const Bytes& b, std::size_t from, std::size_t length) {
  return tavrox::Crc32::compute(b.data() + from, length);
}
// Copies exactly `length` bytes, NULs included, so a NUL-padded 32-byte name compares equal only
// to a string that carries the same padding.
inline std::string text(const Bytes& b, std::size_t at, std::size_t length) {
  return std::string(reinterpret_cast<const char*>(b.data() + at), length);
}

using test_time::localTime;

// Name and tag both come from the address, so register 7101 appears in findings as "Register 7101
// (m32_Tag_7101)".
inline tolvane::map::MapRegisterInput reg(std::uint32_t id, std::int64_t address, std::uint32_t attributes = 0x0105,
                                          std::uint32_t unitConfig = 0, std::uint32_t flags = 0x00100000) {
  tolvane::map::MapRegisterInput r;
  r.registerId = id;
  r.address = address;
  r.attributes = attributes;
  r.unitConfig = unitConfig;
  r.modbusFlags = flags;
  r.name = "Register " + std::to_string(address);
  r.tag = "m32_Tag_" + std::to_string(address);
  return r;
}

// A group of `count` valid registers laid out as the design lays them.
inline tolvane::map::MapGroupInput group(std::string name, std::int64_t start, int dataType, int count,
                                         std::uint32_t firstId = 0x10001100) {
  tolvane::map::MapGroupInput g;
  g.name = std::move(name);
  g.startingAddress = start;
  g.dataType = dataType;
  for (int i = 0; i < count; ++i) {
    // Register i sits at start + 2i for dataType 0 and at start + i otherwise; for example, start
    // 7000, dataType 0, count 3 gives 7000, 7002 and 7004, with ids firstId to firstId + 2.
    g.registers.push_back(reg(firstId + static_cast<std::uint32_t>(i), start + i * (dataType == 0 ? 2 : 1)));
  }
  return g;
}

inline tolvane::map::MapInput baseInput(std::uint32_t modelId = 0x33000002, std::uint32_t cap = 196608) {
  tolvane::map::MapInput in;
  in.modelId = modelId;
  in.maxFileSize = cap;
  in.firmwareVersion = 3.538f;
  in.mapName = "Plant";
  in.created = localTime(2024, 3, 15, 14, 30, 8);
  // Each unit config gets its own value, 0x100 plus its index, so a test can see that the entries
  // are written in order and none is dropped.
  for (std::size_t i = 0; i < in.unitConfigs.size(); ++i) in.unitConfigs[i] = static_cast<std::uint16_t>(0x100 + i);
  return in;
}

// A compressor that returns `length` bytes of filler whatever it is given,
// so that tests can place a member of an exact size.
inline tolvane::map::GzipCompressor fixedLengthCompressor(std::size_t manualLength, std::size_t databaseLength) {
  return [=](std::span<const std::uint8_t>, int level) {
    tolvane::map::GzipResult r;
    // Only the level decides the length: kManualCompressionLevel gets manualLength and any other
    // level gets databaseLength.
    r.bytes.assign(level == tolvane::map::kManualCompressionLevel ? manualLength : databaseLength, 0x5A);
    return r;
  };
}

inline std::string inflateToString(std::span<const std::uint8_t> member) {
  std::string out;
  // Output is limited to 1 << 30 bytes; the sink appends each piece and returns true.
  const auto result = tolvane::map::gunzip(member, 1u << 30, [&](std::span<const std::uint8_t> piece) {
    out.append(reinterpret_cast<const char*>(piece.data()), piece.size());
    return true;
  });
  EXPECT_TRUE(result.ok()) << result.error;
  return out;
}

inline Bytes readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::filesystem::path& file, const Bytes& bytes) {
  // trunc drops any earlier content, so the file holds exactly `bytes` afterwards.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A fresh folder removed at the end of the test.
using ScratchFolder = tolvane::testing::TempFolder;

}  // namespace maptest
