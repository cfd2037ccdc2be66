/*
 * Writes a tag index of a CatalogRecord list as 32-bit words and reads it back in place.
 * buildTagIndex hashes each tagged record, sorts the (hash, position) pairs and writes the header,
 * the bucket directory and the pairs. TagIndex keeps pointers into the caller's bytes and narrows
 * a lookup to one bucket before a binary search. mismatch recomputes what a right index must hold
 * and names the first difference.
 */
#include "common/tag_index.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace tavrox {
namespace {

constexpr std::size_t kHeaderWords = 5;
// Buckets of about this many pairs; more bits than this would make a
// directory larger than the pairs it leads to.
constexpr std::size_t kPairsPerBucket = 4;
constexpr std::uint32_t kMostBucketBits = 24;

// Fewest bits that give room for the pairs at kPairsPerBucket a bucket: 10 pairs try 4, then 8,
// then 16 places and get 2 bits.
std::uint32_t bucketBitsFor(std::size_t pairs) noexcept {
  std::uint32_t bits = 0;
  while (bits < kMostBucketBits && (std::size_t{1} << bits) * kPairsPerBucket < pairs) ++bits;
  return bits;
}

std::uint32_t bucketOfHash(std::uint32_t hash, std::uint32_t bits) noexcept {
  // Buckets are the top bits of the hash, so bucket order follows hash order; 0 bits is handled
  // apart because shifting a 32-bit value by 32 is undefined.
  return bits == 0 ? 0 : hash >> (32 - bits);
}

std::uint32_t wordAt(const unsigned char* bytes, std::size_t word) noexcept {
  std::uint32_t value = 0;
  std::memcpy(&value, bytes + 4 * word, sizeof value);
  return value;
}

void appendWord(std::vector<unsigned char>& out, std::uint32_t value) {
  unsigned char bytes[4];
  std::memcpy(bytes, &value, sizeof value);
  out.insert(out.end(), bytes, bytes + sizeof bytes);
}

}  // namespace

std::vector<unsigned char> buildTagIndex(std::span<const CatalogRecord> records) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::string_view tag = records[i].tagId();
    if (!tag.empty()) pairs.emplace_back(tagHash(tag), static_cast<std::uint32_t>(i));
  }
  // Sorting orders the pairs by hash and then by position, so a lookup meets a tag's first record
  // first.
  std::sort(pairs.begin(), pairs.end());
  const std::uint32_t bits = bucketBitsFor(pairs.size());
  const std::size_t buckets = std::size_t{1} << bits;
  std::vector<unsigned char> out;
  out.reserve(4 * (kHeaderWords + buckets + 1 + 2 * pairs.size()));
  appendWord(out, kTagIndexMagic);
  appendWord(out, kTagIndexFormat);
  appendWord(out, static_cast<std::uint32_t>(records.size()));
  appendWord(out, static_cast<std::uint32_t>(pairs.size()));
  appendWord(out, bits);
  std::size_t next = 0;
  // Word k counts the pairs in buckets below k, up to k == buckets: with 1 bit and pairs in
  // buckets 0, 0, 1 the words are 0, 2, 3. next only moves forward because the pairs are sorted.
  for (std::size_t bucket = 0; bucket <= buckets; ++bucket) {
    while (next < pairs.size() && bucketOfHash(pairs[next].first, bits) < bucket) ++next;
    appendWord(out, static_cast<std::uint32_t>(next));
  }
  for (const auto& [hash, position] : pairs) {
    appendWord(out, hash);
    appendWord(out, position);
  }
  return out;
}

std::optional<TagIndex> TagIndex::open(const unsigned char* bytes) noexcept {
  // Only the header is checked; the bit bound keeps the directory size and the constructor's shift
  // bounded.
  if (bytes == nullptr || wordAt(bytes, 0) != kTagIndexMagic || wordAt(bytes, 1) != kTagIndexFormat ||
      wordAt(bytes, 4) > kMostBucketBits) {
    return std::nullopt;
  }
  return TagIndex(bytes + 4 * kHeaderWords, wordAt(bytes, 2), wordAt(bytes, 3), wordAt(bytes, 4));
}

TagIndex::TagIndex(const unsigned char* directory, std::uint32_t recordCount, std::uint32_t pairCount,
                   std::uint32_t bucketBits) noexcept
    : directory_(directory),
      pairs_(directory + 4 * ((std::size_t{1} << bucketBits) + 1)),
      recordCount_(recordCount),
      pairCount_(pairCount),
      bucketBits_(bucketBits) {}

std::uint32_t TagIndex::hashAt(std::uint32_t i) const noexcept { return wordAt(pairs_, 2 * std::size_t{i}); }

std::uint32_t TagIndex::positionAt(std::uint32_t i) const noexcept { return wordAt(pairs_, 2 * std::size_t{i} + 1); }

std::uint32_t TagIndex::bucketOf(std::uint32_t hash) const noexcept { return bucketOfHash(hash, bucketBits_); }

std::uint32_t TagIndex::directoryAt(std::uint32_t bucket) const noexcept {
  // Clamping keeps a lookup's range inside the pairs whatever a directory word holds.
  return std::min(wordAt(directory_, bucket), pairCount_);
}

// bucketOf is below 2^b, so the following directory word always exists.
std::uint32_t TagIndex::bucketEnd(std::uint32_t hash) const noexcept { return directoryAt(bucketOf(hash) + 1); }

std::uint32_t TagIndex::lowerBound(std::uint32_t hash) const noexcept {
  std::uint32_t low = directoryAt(bucketOf(hash));
  std::uint32_t high = bucketEnd(hash);
  while (low < high) {
    const std::uint32_t middle = low + (high - low) / 2;
    if (hashAt(middle) < hash) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

std::optional<std::string> TagIndex::mismatch(std::span<const CatalogRecord> records) const {
  if (recordCount_ != records.size()) {
    return "the index counts " + std::to_string(recordCount_) + " records, the list has " +
           std::to_string(records.size());
  }
  std::size_t tagged = 0;
  for (const CatalogRecord& record : records) tagged += record.tagId().empty() ? 0 : 1;
  if (pairCount_ != tagged) {
    return "the index names " + std::to_string(pairCount_) + " records, the list has " + std::to_string(tagged) +
           " with a tag";
  }
  for (std::uint32_t i = 0; i < pairCount_; ++i) {
    const std::uint32_t position = positionAt(i);
    if (position >= records.size()) return "pair " + std::to_string(i) + " names no record";
    // The strict comparison rejects misordered pairs and a record named twice alike.
    if (i > 0 && std::pair(hashAt(i - 1), positionAt(i - 1)) >= std::pair(hashAt(i), position)) {
      return "pair " + std::to_string(i) + " is out of order";
    }
    const std::string_view tag = records[position].tagId();
    if (tag.empty() || tagHash(tag) != hashAt(i)) {
      return "pair " + std::to_string(i) + " does not hold the hash of record " + std::to_string(position);
    }
  }
  // Strictly ordered pairs with the right hashes, as many as the tagged
  // records: each tagged record is named exactly once. The directory must
  // lead to each bucket's first pair.
  std::uint32_t next = 0;
  // Reads raw words, not clamped ones, so a directory word beyond the pair count is reported too.
  for (std::uint32_t bucket = 0; bucket <= (1u << bucketBits_); ++bucket) {
    while (next < pairCount_ && bucketOf(hashAt(next)) < bucket) ++next;
    if (wordAt(directory_, bucket) != next) return "directory word " + std::to_string(bucket) + " is wrong";
  }
  return std::nullopt;
}

// Each pair holds i32 offsets counted from their own addresses: the table's from the pair's start,
// the index's from four bytes on. Going through intptr_t lets a negative offset wrap into a
// subtraction. The first matching pair wins; trailing bytes too few for a pair are ignored.
const unsigned char* tagIndexForTable(std::span<const unsigned char> noteDescriptor, const void* table) noexcept {
  constexpr std::size_t kPairSize = 2 * sizeof(std::int32_t);
  for (std::size_t at = 0; at + kPairSize <= noteDescriptor.size(); at += kPairSize) {
    const unsigned char* field = noteDescriptor.data() + at;
    std::int32_t tableOffset = 0;
    std::int32_t indexOffset = 0;
    std::memcpy(&tableOffset, field, sizeof tableOffset);
    std::memcpy(&indexOffset, field + sizeof tableOffset, sizeof indexOffset);
    const auto base = reinterpret_cast<std::uintptr_t>(field);
    if (base + static_cast<std::uintptr_t>(static_cast<std::intptr_t>(tableOffset)) ==
        reinterpret_cast<std::uintptr_t>(table)) {
      return reinterpret_cast<const unsigned char*>(base + sizeof tableOffset +
                                                    static_cast<std::uintptr_t>(static_cast<std::intptr_t>(indexOffset)));
    }
  }
  return nullptr;
}

}  // namespace tavrox
