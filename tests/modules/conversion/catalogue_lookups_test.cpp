// The indexed lookups answer exactly what a walk of the lists from their
// first record to their end entry answers, first match winning.
#include "modules/conversion/catalogue_lookups.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/modules/conversion/support/catalogue_fixture.h"

namespace tavrox::conversion {
namespace {

using test::CatalogueList;
using test::Register;

// The lookups as plain walks to the end entry.
std::uint32_t walk(const CatalogRecord* list, bool byGroup, std::uint32_t key, bool wantOffset) {
  // The walk stops at the first end entry, so records placed after it are never seen, and the
  // first record whose key matches wins.
  for (const CatalogRecord* r = list; !r->isEndEntry(); ++r) {
    if ((byGroup ? r->groupId() : r->registerId()) == key) {
      // With byGroup the key is a group id and the answer is the register id; otherwise the key is
      // a register id and the answer is the group id. wantOffset returns the value offset instead
      // of either id.
      return wantOffset ? r->valueOffset() : (byGroup ? r->registerId() : r->groupId());
    }
  }
  return kNotFound;
}

TEST(CatalogueLookups, AnswerAsWalksOfTheListsWithRepeatedKeys) {
  // A fixed seed builds the same lists on every run, so any failure can be repeated.
  std::mt19937 random(17);
  // Few distinct ids, so that keys repeat within and across lists.
  std::uniform_int_distribution<std::uint32_t> id(0x20400000, 0x20400000 + 40);
  const auto list = [&](std::size_t n) {
    CatalogueList l;
    for (std::size_t i = 0; i < n; ++i) {
      Register r;
      r.registerId = id(random);
      r.groupId = id(random);
      // Record i gets offset 80 + 4i, for example 88 for record 2, so equal keys in one list still
      // return different offsets and show which of them a lookup picked.
      r.valueOffset = static_cast<std::uint32_t>(80 + 4 * i);
      l.add(r);
    }
    // Records after the end entry are never found.
    Register hidden;
    // The id 0x20400000 + 41 lies outside the drawn range of 0x20400000 to 0x20400000 + 40, so
    // this key can only match if a lookup reads past the end entry.
    hidden.registerId = 0x20400000 + 41;
    hidden.groupId = 0x20400000 + 41;
    l.addBeyondEnd(hidden);
    return l;
  };
  const CatalogueList sourceConfig = list(30), sourceRef = list(30), targetConfigA = list(30), targetConfigB = list(30),
                      targetRef = list(30), targetCollection = list(10);
  ConversionContext context;
  context.sourceConfigLookedUp = sourceConfig.data();
  context.sourceRef = sourceRef.data();
  context.targetConfigByOffset = targetConfigA.data();
  context.targetConfigById = targetConfigB.data();
  context.targetRef = targetRef.data();
  context.targetCollection = targetCollection.data();
  const CatalogueLookups lookups(context);

  // Keys run from one below the drawn range to one past the hidden id, so keys that are absent and
  // keys held only beyond the end entry are asked as well.
  for (std::uint32_t key = 0x20400000 - 1; key <= 0x20400000 + 42; ++key) {
    std::uint32_t group = walk(sourceConfig.data(), false, key, false);
    // The reference list is consulted only when the configuration list has no match, the same
    // order the lookup is expected to follow.
    if (group == kNotFound) group = walk(sourceRef.data(), false, key, false);
    EXPECT_EQ(lookups.FindSourceGroupId(key), group) << std::hex << key;

    EXPECT_EQ(lookups.FindTargetValueOffset(key), walk(targetConfigA.data(), true, key, true)) << std::hex << key;

    std::uint32_t id = walk(targetConfigB.data(), true, key, false);
    if (id == kNotFound) id = walk(targetRef.data(), true, key, false);
    EXPECT_EQ(lookups.FindTargetRegisterId(key), id) << std::hex << key;

    EXPECT_EQ(lookups.FindTargetTextOffset(key), walk(targetCollection.data(), true, key, true)) << std::hex << key;
  }
}

TEST(CatalogueLookups, MissingListsFindNothing) {
  // A default context has none of the lists set, so each lookup has to return kNotFound.
  const ConversionContext context;
  const CatalogueLookups lookups(context);
  EXPECT_EQ(lookups.FindSourceGroupId(0x10101100), kNotFound);
  EXPECT_EQ(lookups.FindTargetValueOffset(0), kNotFound);
  EXPECT_EQ(lookups.FindTargetRegisterId(0), kNotFound);
  EXPECT_EQ(lookups.FindTargetTextOffset(0), kNotFound);
}

TEST(ReadImageWord, ReadsUnalignedLittleEndianWords) {
  const std::byte bytes[] = {std::byte{0x00}, std::byte{0x78}, std::byte{0x56}, std::byte{0x34}, std::byte{0x12}};
  // Starting at index 1 skips the leading 0x00 and makes the read unaligned; the bytes 78 56 34 12
  // read little-endian give 0x12345678.
  EXPECT_EQ(ReadImageWord(bytes, 1), 0x12345678u);
}

}  // namespace
}  // namespace tavrox::conversion
