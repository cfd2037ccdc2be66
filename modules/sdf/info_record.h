#pragma once
// The Info record's data: u32 entry count N, u32 16, u32 8, then N pairs of
// u32 (index, value). Builds from 3.004 on hold 63 entries, from 2.14 on 62,
// older ones 33.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tavrox::sdf {

namespace info_record {
inline constexpr std::size_t kEntries = 12;
inline constexpr std::size_t kEntrySize = 8;
inline constexpr std::size_t kModelEntries = 4;   // entries 0-3: the model text, 16 bytes
inline constexpr std::size_t kVersionEntry = 10;  // an IEEE single
inline constexpr std::uint32_t kCurrentEntryCount = 63;
}  // namespace info_record

// The entry count of the Info record of a firmware version (compared in single precision).
[[nodiscard]] std::uint32_t InfoEntryCount(float version) noexcept;

[[nodiscard]] constexpr std::size_t InfoDataSize(std::uint32_t entryCount) noexcept {
  return info_record::kEntries + info_record::kEntrySize * entryCount;
}

// A fresh Info record for a build: as many entries as its version asks for,
// the model text in entries 0-3, the version number in entry 10, 0 elsewhere.
[[nodiscard]] std::vector<std::byte> BuildInfoRecord(std::string_view modelText, float versionNumber);

// The entry count an Info record states, when the data holds that word.
[[nodiscard]] std::optional<std::uint32_t> InfoRecordEntryCount(std::span<const std::byte> data) noexcept;

}  // namespace tavrox::sdf
