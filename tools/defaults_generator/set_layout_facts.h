#pragma once
// The facts of a catalogue set that its default image and block layouts
// need and that its tables do not carry, as the data generator writes them
// beside the set's tables (layout.txt), one fact a line:
//
//   set <name>                      target <text>            build <number>
//   region-bases <system> <archive> <network>
//   image <manager number> system|network|archive
//   zero-filled <id>                a category (manager, class, category bits)
//                                   whose blocks have no defaults
//   label-class <id>  entries|names a label class (manager and class bits):
//                                   counted entries, or ranges of names
//   label-default <id> "<text>"     a label's default text (a range's base name)
//
// Blank lines and lines starting with '#' are ignored.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "common/catalog_record.h"
#include "modules/image/region.h"

namespace tavrox::modules::gen {

enum class LabelRole : std::uint8_t { Entries, Names };

struct SetLayoutFacts {
  std::string set;
  std::optional<std::uint32_t> build;
  std::optional<RegionBases> bases;
  std::map<std::uint32_t, Region> managerRegions;   // by manager number; others: System
  std::set<std::uint32_t> zeroFilledCategories;     // id & kCategoryBits
  std::map<std::uint32_t, LabelRole> labelClasses;  // id & kClassBits
  std::map<std::uint32_t, std::string> labelDefaults;

  static constexpr std::uint32_t kCategoryBits = 0xFFF00F00u;
  static constexpr std::uint32_t kClassBits = 0xFFF00000u;

  [[nodiscard]] Region regionOf(std::uint32_t registerId) const;
  [[nodiscard]] bool isZeroFilled(std::uint32_t registerId) const;
  [[nodiscard]] std::optional<LabelRole> labelRole(std::uint32_t registerId) const;
  [[nodiscard]] const std::string* labelDefault(std::uint32_t registerId) const;
};

// A number as the facts write it: decimal, or hexadecimal after "0x".
[[nodiscard]] std::optional<std::uint32_t> ParseFactNumber(std::string_view text) noexcept;

// Throws std::runtime_error naming the line of a fact it cannot read.
[[nodiscard]] SetLayoutFacts ParseSetLayoutFacts(std::string_view text);
[[nodiscard]] SetLayoutFacts ReadSetLayoutFacts(const std::filesystem::path& file);

}  // namespace tavrox::modules::gen
