#pragma once
// The packed date and time words of SDF headers, block headers and image
// blocks: date = year << 16 | month << 8 | day (full year, January = 1),
// time = hour << 24 | minute << 16 | second << 8, low byte 0.
#include <cstdint>
#include <ctime>

namespace tavrox::sdf {

struct PackedDateTime {
  std::uint32_t date = 0;
  std::uint32_t time = 0;

  friend constexpr bool operator==(const PackedDateTime&, const PackedDateTime&) = default;
};

[[nodiscard]] PackedDateTime PackDateTime(const std::tm& local) noexcept;

// The writer's local date and time now, packed.
[[nodiscard]] PackedDateTime PackDateTime() noexcept;

}  // namespace tavrox::sdf
