/*
 * Builds six sorted key-to-answer indexes once per conversion from the source and target lists of
 * a ConversionContext, then answers every lookup by binary search. buildIndex walks a list up to
 * its end record, pairs each record's key with its answer, sorts by key and keeps only the first
 * pair of each key. The source group and target RegisterID lookups try the Config index first and
 * fall back to the Ref index. Every lookup answers kNotFound when no index holds the key.
 */
#include "modules/conversion/catalogue_lookups.h"

#include <algorithm>

#include "common/catalog_list.h"
#include "common/packed_field.h"

namespace tavrox::conversion {
namespace {

using Index = CatalogueLookups::Index;

// Key and Answer read one field of a record. The cost is one walk of the list plus a sort, after
// which each lookup costs a binary search.
template <typename Key, typename Answer>
Index buildIndex(const CatalogRecord* list, Key key, Answer answer) {
  Index index;
  for (const CatalogRecord& record : recordsUntilEnd(list)) index.emplace_back(key(record), answer(record));
  // A stable sort keeps records of one key in list order, so the first of
  // them is the one a walk from the start would have found.
  std::stable_sort(index.begin(), index.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // unique keeps the first pair of each run of equal keys, e.g. keys 7,7,9 with answers a,b,c
  // become 7→a and 9→c.
  index.erase(std::unique(index.begin(), index.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
              index.end());
  return index;
}

// Needs the index sorted by key, as buildIndex leaves it. Answers null when the index is empty or
// when the first entry not below the key holds another key.
const std::pair<std::uint32_t, std::uint32_t>* lookUp(const Index& index, std::uint32_t key) noexcept {
  const auto it = std::lower_bound(index.begin(), index.end(), key,
                                   [](const auto& entry, std::uint32_t k) { return entry.first < k; });
  return it != index.end() && it->first == key ? &*it : nullptr;
}

std::uint32_t answerOr(const Index& index, std::uint32_t key, std::uint32_t otherwise) noexcept {
  const auto* found = lookUp(index, key);
  return found != nullptr ? found->second : otherwise;
}

// Field readers that buildIndex takes as key or answer.
const auto byRegisterId = [](const CatalogRecord& r) { return r.registerId(); };
const auto byGroupId = [](const CatalogRecord& r) { return r.groupId(); };
const auto valueOffset = [](const CatalogRecord& r) { return r.valueOffset(); };

}  // namespace

// Keeps only a reference to the context, so the context and its lists must outlive this object.
// Each index is built from the list that its Find method searches.
CatalogueLookups::CatalogueLookups(const ConversionContext& context)
    : context_(context),
      sourceConfigGroupById_(buildIndex(context.sourceConfigLookedUp, byRegisterId, byGroupId)),
      sourceRefGroupById_(buildIndex(context.sourceRef, byRegisterId, byGroupId)),
      targetConfigOffsetByGroup_(buildIndex(context.targetConfigByOffset, byGroupId, valueOffset)),
      targetConfigIdByGroup_(buildIndex(context.targetConfigById, byGroupId, byRegisterId)),
      targetRefIdByGroup_(buildIndex(context.targetRef, byGroupId, byRegisterId)),
      targetCollectionOffsetByGroup_(buildIndex(context.targetCollection, byGroupId, valueOffset)) {}

// A RegisterID present in both lists answers with its Config group. The Ref index is searched only
// when Config lacks the key.
std::uint32_t CatalogueLookups::FindSourceGroupId(std::uint32_t registerId) const noexcept {
  if (const auto* found = lookUp(sourceConfigGroupById_, registerId)) return found->second;
  return answerOr(sourceRefGroupById_, registerId, kNotFound);
}

std::uint32_t CatalogueLookups::FindTargetValueOffset(std::uint32_t groupId) const noexcept {
  return answerOr(targetConfigOffsetByGroup_, groupId, kNotFound);
}

std::uint32_t CatalogueLookups::FindTargetRegisterId(std::uint32_t groupId) const noexcept {
  if (const auto* found = lookUp(targetConfigIdByGroup_, groupId)) return found->second;
  return answerOr(targetRefIdByGroup_, groupId, kNotFound);
}

std::uint32_t CatalogueLookups::FindTargetTextOffset(std::uint32_t groupId) const noexcept {
  return answerOr(targetCollectionOffsetByGroup_, groupId, kNotFound);
}

// Makes no bounds check of its own; packed::load reads without needing alignment.
std::uint32_t ReadImageWord(std::span<const std::byte> image, std::size_t position) noexcept {
  return packed::load<std::uint32_t>(image.data(), position);
}

}  // namespace tavrox::conversion
