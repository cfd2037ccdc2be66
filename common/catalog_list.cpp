#include "common/catalog_list.h"

#include <algorithm>

namespace tavrox {
namespace {

template <typename Matches>
const CatalogRecord* findFirst(std::span<const CatalogRecord> records, Matches matches) noexcept {
  const auto it = std::find_if(records.begin(), records.end(), matches);
  return it != records.end() ? &*it : nullptr;
}

}  // namespace

std::span<const CatalogRecord> recordsUntilEnd(const CatalogRecord* first, std::size_t limit) noexcept {
  if (first == nullptr) return {};
  std::size_t count = 0;
  while (count < limit && !first[count].isEndEntry()) ++count;
  return {first, count};
}

std::span<const CatalogRecord> recordsUntilEnd(const CatalogRecord* first) noexcept {
  return recordsUntilEnd(first, static_cast<std::size_t>(-1));
}

const CatalogRecord* findByRegisterId(std::span<const CatalogRecord> records, std::uint32_t registerId) noexcept {
  return findFirst(records, [registerId](const CatalogRecord& r) { return r.registerId() == registerId; });
}

const CatalogRecord* findByGroupId(std::span<const CatalogRecord> records, std::uint32_t groupId) noexcept {
  return findFirst(records, [groupId](const CatalogRecord& r) { return r.groupId() == groupId; });
}

const CatalogRecord* findByTagId(std::span<const CatalogRecord> records, std::string_view tagId) noexcept {
  return findFirst(records, [tagId](const CatalogRecord& r) { return r.tagId() == tagId; });
}

std::optional<std::uint32_t> translateRegisterTag(std::uint32_t oldRegisterId, const BuildRegisterLists& oldBuild,
                                                  const BuildRegisterLists& newBuild) noexcept {
  const CatalogRecord* named = findByRegisterId(oldBuild.config, oldRegisterId);
  if (named == nullptr) named = findByRegisterId(oldBuild.ref, oldRegisterId);
  if (named == nullptr) return std::nullopt;

  const std::uint32_t groupId = named->groupId();
  const CatalogRecord* counterpart = findByGroupId(newBuild.config, groupId);
  if (counterpart == nullptr) counterpart = findByGroupId(newBuild.ref, groupId);
  if (counterpart == nullptr) return std::nullopt;
  return counterpart->registerId();
}

}  // namespace tavrox
