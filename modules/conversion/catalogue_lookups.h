#pragma once
// The catalogue lookups of the value mapping. Each answers what a linear
// search from a list's first record to its end entry answers, the first
// match winning; the lists are indexed once per conversion so that mapping
// some 18000 registers does not cost 18000 walks of 18000 records.
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "common/catalog_record.h"
#include "modules/conversion/conversion_context.h"

namespace tavrox::conversion {

inline constexpr std::uint32_t kNotFound = 0xFFFFFFFFu;

class CatalogueLookups {
 public:
  explicit CatalogueLookups(const ConversionContext& context);

  [[nodiscard]] const ConversionContext& context() const noexcept { return context_; }

  // Group id of the first source Config record, else source Ref record, with this RegisterID.
  [[nodiscard]] std::uint32_t FindSourceGroupId(std::uint32_t registerId) const noexcept;
  // Value offset of the first target Config record with this group id.
  [[nodiscard]] std::uint32_t FindTargetValueOffset(std::uint32_t groupId) const noexcept;
  // RegisterID of the first target Config record, else target Ref record, with this group id.
  [[nodiscard]] std::uint32_t FindTargetRegisterId(std::uint32_t groupId) const noexcept;
  // Value offset of the first target Collection record with this group id.
  [[nodiscard]] std::uint32_t FindTargetTextOffset(std::uint32_t groupId) const noexcept;

  // key -> answer of the first record with that key, sorted by key.
  using Index = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

 private:
  const ConversionContext& context_;
  Index sourceConfigGroupById_;
  Index sourceRefGroupById_;
  Index targetConfigOffsetByGroup_;
  Index targetConfigIdByGroup_;
  Index targetRefIdByGroup_;
  Index targetCollectionOffsetByGroup_;
};

// The unaligned little-endian word at `position` of an image; the caller
// has checked that four bytes are there.
[[nodiscard]] std::uint32_t ReadImageWord(std::span<const std::byte> image, std::size_t position) noexcept;

}  // namespace tavrox::conversion
