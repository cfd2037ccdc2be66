#pragma once
// What every firmware register module is built from: its set's tables,
// embedded by the build, and the names of its exports. A module's sources
// are compiled once per module with these definitions:
//   TAVROX_MODULE_SET        the set whose tables the module carries (fr3106)
//   TAVROX_MODULE_GETTERS    head of its getter names (GetTavroAFM3106,
//                            GetTavroCG2_FM3541)
//   TAVROX_MODULE_HAS_<Kind> 1 for every list kind the module has
// and, in the modules with a converter,
//   TAVROX_MODULE_CONVERTER  its converter's name (ConvertToTavroAFM3106)
//   TAVROX_MODULE_TARGET     its target text ("TavroAG1") and
//   TAVROX_MODULE_BUILD      its firmware build (3106)
//   TAVROX_MODULE_LEGACY_CONVERTER  1 for the four-argument converter
//   TAVROX_MODULE_BOOT_CODE  its boot-loader flags version code.
// Everything is compiled with hidden visibility; only the functions marked
// TAVROX_MODULE_EXPORT leave the module, so that two modules in one process
// never bind each other's data or code.
#include <cstdint>
#include <cstring>

#include "catalogue/tavrox_registers.h"

// The exports are declared with the function types the catalogue library
// calls them through (catalogue/tavrox_registers.h).
#define TAVROX_MODULE_EXPORT extern "C" TAVROX_EXPORT

#define TAVROX_MODULE_JOIN2(a, b) a##b
#define TAVROX_MODULE_JOIN(a, b) TAVROX_MODULE_JOIN2(a, b)
#define TAVROX_MODULE_JOIN3(a, b, c) TAVROX_MODULE_JOIN(TAVROX_MODULE_JOIN(a, b), c)

// The labels the build gives a table of the module's set: its first byte,
// and the byte after its count word.
#define TAVROX_MODULE_TABLE(Kind) TAVROX_MODULE_JOIN3(tavrox_module_, TAVROX_MODULE_SET, _##Kind)
#define TAVROX_MODULE_TABLE_END(Kind) TAVROX_MODULE_JOIN3(tavrox_module_, TAVROX_MODULE_SET, _##Kind##_end)

namespace tavrox::modules {

// The count word is the last four bytes of an embedded table. The end label
// is declared as an array of unknown extent, so the step back to the word is
// taken on the address.
inline std::uint32_t countBefore(const unsigned char* tableEnd) noexcept {
  std::uint32_t count = 0;
  const auto* word = reinterpret_cast<const unsigned char*>(reinterpret_cast<std::uintptr_t>(tableEnd) - sizeof count);
  std::memcpy(&count, word, sizeof count);
  return count;
}

}  // namespace tavrox::modules
