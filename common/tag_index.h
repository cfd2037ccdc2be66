#pragma once
// A tag index of one CatalogRecord list: where the records with a given
// TagID lie, so that a lookup reads the index and the records it names and
// never walks the list.
//
// The index is made at build time from a list's table and carried in the
// same shared object as the table (catalogue/data). It holds, for every
// record with a non-empty tag, the pair (hash of the tag, position of the
// record), sorted by hash and then by position. A lookup takes the pairs of
// the wanted tag's hash in position order and compares each named record's
// own tag, so the first record of a tag is found first and a hash shared
// by two tags costs one more comparison, never a wrong answer.
//
// Layout, little-endian u32 words, four-byte aligned:
//   magic kTagIndexMagic, format kTagIndexFormat, record count (end entry
//   not counted), pair count, bucket bits b, then the directory: 2^b + 1
//   words, word k the number of pairs whose hash has top b bits below k,
//   then the pairs {hash, position}. A lookup reads one directory word
//   pair and the few pairs of one bucket.
//
// An object that carries indexes names them in an ELF note (name
// kTagIndexNoteName, type kTagIndexNoteType) whose descriptor is a row of
// pairs of i32 offsets {table, index}, each counted from the address of
// the offset itself, so that the note needs no relocation.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/catalog_record.h"

namespace tavrox {

inline constexpr std::uint32_t kTagIndexMagic = 0x58494754u;  // "TGIX"
inline constexpr std::uint32_t kTagIndexFormat = 1;
inline constexpr std::string_view kTagIndexNoteName = "Tolvane";
inline constexpr std::uint32_t kTagIndexNoteType = 1;

// FNV-1a over the tag's bytes.
[[nodiscard]] constexpr std::uint32_t tagHash(std::string_view tag) noexcept {
  std::uint32_t hash = 2166136261u;
  for (const char c : tag) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash;
}

// The index of `records` (the list without its end entry), in the layout above.
[[nodiscard]] std::vector<unsigned char> buildTagIndex(std::span<const CatalogRecord> records);

// A view of an index in memory; the bytes stay the caller's.
class TagIndex {
 public:
  // No value when the bytes do not start an index of this format.
  [[nodiscard]] static std::optional<TagIndex> open(const unsigned char* bytes) noexcept;

  [[nodiscard]] std::uint32_t recordCount() const noexcept { return recordCount_; }
  [[nodiscard]] std::uint32_t pairCount() const noexcept { return pairCount_; }
  [[nodiscard]] std::uint32_t bucketBits() const noexcept { return bucketBits_; }

  // The first record of `list` (the list the index was made of) whose tag
  // is `tag` and that `accept` takes, in list order; null when none. An
  // empty tag finds nothing.
  template <typename Accept>
  [[nodiscard]] const CatalogRecord* first(const CatalogRecord* list, std::string_view tag, Accept&& accept) const {
    if (tag.empty()) return nullptr;
    const std::uint32_t hash = tagHash(tag);
    const std::uint32_t end = bucketEnd(hash);
    for (std::uint32_t i = lowerBound(hash); i < end && hashAt(i) == hash; ++i) {
      const std::uint32_t position = positionAt(i);
      if (position >= recordCount_) break;
      const CatalogRecord& record = list[position];
      if (record.tagId() == tag && accept(record)) return &record;
    }
    return nullptr;
  }

  // Why the index does not describe `records`, or no value when it does:
  // the record count, the order of the pairs, and every tagged record named
  // once under its own hash.
  [[nodiscard]] std::optional<std::string> mismatch(std::span<const CatalogRecord> records) const;

 private:
  TagIndex(const unsigned char* directory, std::uint32_t recordCount, std::uint32_t pairCount,
           std::uint32_t bucketBits) noexcept;
  [[nodiscard]] std::uint32_t hashAt(std::uint32_t i) const noexcept;
  [[nodiscard]] std::uint32_t positionAt(std::uint32_t i) const noexcept;
  [[nodiscard]] std::uint32_t bucketOf(std::uint32_t hash) const noexcept;
  [[nodiscard]] std::uint32_t directoryAt(std::uint32_t bucket) const noexcept;
  // The first pair of the hash's bucket whose hash is not below it, and the
  // end of that bucket.
  [[nodiscard]] std::uint32_t lowerBound(std::uint32_t hash) const noexcept;
  [[nodiscard]] std::uint32_t bucketEnd(std::uint32_t hash) const noexcept;

  const unsigned char* directory_;
  const unsigned char* pairs_;
  std::uint32_t recordCount_;
  std::uint32_t pairCount_;
  std::uint32_t bucketBits_;
};

// The index that a note descriptor (mapped where its object was loaded)
// names for the table starting at `table`; null when it names none.
[[nodiscard]] const unsigned char* tagIndexForTable(std::span<const unsigned char> noteDescriptor,
                                                    const void* table) noexcept;

}  // namespace tavrox
