/*
 * Packs a broken-down local time into the date and time words of the SDF format.
 */
#include "modules/sdf/date_time.h"

namespace tavrox::sdf {

PackedDateTime PackDateTime(const std::tm& local) noexcept {
  const auto field = [](int value) { return static_cast<std::uint32_t>(value) & 0xFFu; };
  const auto year = static_cast<std::uint32_t>(local.tm_year + 1900) & 0xFFFFu;
  // Each field is masked to its width, the year to 16 bits and the rest to 8, so an out-of-range
  // value cannot spill into a neighbour.
  return {year << 16 | field(local.tm_mon + 1) << 8 | field(local.tm_mday),
          field(local.tm_hour) << 24 | field(local.tm_min) << 16 | field(local.tm_sec) << 8};
}

PackedDateTime PackDateTime() noexcept {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // When local time cannot be had, both words are zero.
  if (localtime_r(&now, &local) == nullptr) return {};
  return PackDateTime(local);
}

}  // namespace tavrox::sdf
