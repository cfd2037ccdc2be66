#pragma once
// Access to the two built-in table sets compiled into the catalogue library.
#include <cstdint>

#include "common/list_kind.h"

namespace tavrox::data {

struct BuiltinTable {
  const void* first;    // first entry; the end entry (where the kind has one) follows the counted ones
  std::uint32_t count;  // the count word stored behind the table
};

// Never fails: every set holds every kind.
BuiltinTable builtinTable(BuiltinSet set, ListKind kind) noexcept;

}  // namespace tavrox::data
