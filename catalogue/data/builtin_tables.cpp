/*
 * Finds the embedded data block for a set and list kind and reads the entry count stored at its
 * end. One X-macro list names every set/kind pair, firmware kinds first and then target kinds, and
 * is expanded twice. The first expansion declares each block's start and end labels; the second
 * builds kBlocks, a flat array of those label pairs. builtinTable turns the set and kind into an
 * index into kBlocks, copies the four bytes just before the end label into a 32-bit count, and
 * returns that count with the block's first byte.
 */
#include "catalogue/data/builtin_tables.h"

#include <array>
#include <cstring>

// Each built-in table is a block of the embedded data: entries, end entry,
// padding and the count word last. The assembler file labels its first byte
// and the byte after its count word.
#define TAVROX_BUILTIN_TABLES(X)                                             \
  X(firmware, Command)                                                       \
  X(firmware, SlaveStructure)                                                \
  X(firmware, Override)                                                      \
  X(firmware, Config)                                                        \
  X(firmware, Calibr)                                                        \
  X(firmware, Collection)                                                    \
  X(firmware, Ref)                                                           \
  X(firmware, TolvaneAddition)                                               \
  X(firmware, Event)                                                         \
  X(firmware, EventFlag)                                                     \
  X(firmware, NotLegalRelevantCollection)                                    \
  X(target, Command)                                                         \
  X(target, SlaveStructure)                                                  \
  X(target, Override)                                                        \
  X(target, Config)                                                          \
  X(target, Calibr)                                                          \
  X(target, Collection)                                                      \
  X(target, Ref)                                                             \
  X(target, TolvaneAddition)                                                 \
  X(target, Event)                                                           \
  X(target, EventFlag)                                                       \
  X(target, NotLegalRelevantCollection)

// Declared inside extern "C" so the names are not mangled and match the labels defined outside
// C++. Hidden visibility keeps them out of the library's exported symbols.
#define TAVROX_DECLARE_TABLE(set, kind)                                      \
  extern const unsigned char tavrox_builtin_##set##_##kind[]                 \
      __attribute__((visibility("hidden")));                                 \
  extern const unsigned char tavrox_builtin_##set##_##kind##_end[]           \
      __attribute__((visibility("hidden")));

extern "C" {
TAVROX_BUILTIN_TABLES(TAVROX_DECLARE_TABLE)
}

namespace tavrox::data {
namespace {

struct TableBlock {
  const unsigned char* first;
  const unsigned char* end;  // one past the count word
};

// Indexed by set, then by kind in the order of ListKind.
#define TAVROX_TABLE_BLOCK(set, kind) \
  TableBlock{tavrox_builtin_##set##_##kind, tavrox_builtin_##set##_##kind##_end},

// Filled in list order, so a block sits at set * kListKindCount + kind only while the list keeps
// each set's kinds in ListKind order. The asserts below check just the set values and the first
// and last kind.
const std::array<TableBlock, 2 * kListKindCount> kBlocks{{TAVROX_BUILTIN_TABLES(TAVROX_TABLE_BLOCK)}};

static_assert(static_cast<int>(BuiltinSet::Firmware) == 0 && static_cast<int>(BuiltinSet::Target) == 1);
static_assert(static_cast<int>(ListKind::Command) == 0 &&
              static_cast<int>(ListKind::NotLegalRelevantCollection) == kListKindCount - 1);

}  // namespace

BuiltinTable builtinTable(BuiltinSet set, ListKind kind) noexcept {
  // For example, Target (1) with Command (0) gives index kListKindCount, the first target block.
  const TableBlock& block =
      kBlocks[static_cast<std::size_t>(set) * kListKindCount + static_cast<std::size_t>(kind)];
  std::uint32_t count = 0;
  // The end label points one past the count word, so the word starts sizeof count bytes before it.
  // memcpy reads it in host byte order without assuming that the byte pointer is aligned for
  // std::uint32_t.
  std::memcpy(&count, block.end - sizeof count, sizeof count);
  return {block.first, count};
}

}  // namespace tavrox::data
