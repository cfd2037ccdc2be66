#pragma once
// The program's own catalogue tables: the command registers and the Enron
// archive registers. They join the library's lists in the register catalogue
// and are built once, in the same record format, each ending with the end
// record (RegisterID 0xFFFFFFFF).
#include <cstddef>

#include "common/catalog_record.h"

namespace tolvane {

inline constexpr std::size_t kCommandRegisterCount = 6;
inline constexpr std::size_t kEnronArchiveRegisterCount = 70;

// `Commandregisters`: command register, its four arguments and the response code.
[[nodiscard]] const tavrox::CatalogRecord* commandRegisters();

// `Enronarchive`: per archive instance one request register and one or two
// record-index counters (event, flow 1-2, triggered, slave 1-20).
[[nodiscard]] const tavrox::CatalogRecord* enronArchiveRegisters();

}  // namespace tolvane
