#pragma once
// What the program asks of the catalogue library TavroxRegisters: the version
// directory and the register lists of a firmware (generation-1 family) or of
// a target family.
//
// Behind an interface so that tests can hand the catalogue loader lists of
// their own making; the program uses the one bound to the shared library.
//
// Every list pointer stays valid for the life of the process and is never
// freed: the library answers from its built-in tables or from a firmware
// register module that stays loaded. Texts are 8-bit and NUL-terminated.
#include <cstdint>
#include <optional>

#include "common/tag_index.h"

namespace tolvane {

// The list kinds the register catalogue is built from.
enum class CatalogueListKind : std::uint8_t { Override, Config, Calibr, Collection, Ref, Addition };

class CatalogueLibrary {
 public:
  virtual ~CatalogueLibrary() = default;

  // --- version directory ---
  [[nodiscard]] virtual const char* currentFirmwareVersion() const = 0;
  [[nodiscard]] virtual const char* currentTargetFirmwareVersion() const = 0;
  [[nodiscard]] virtual const char* supportedTargets() const = 0;
  [[nodiscard]] virtual const char* supportedTargetFirmwareVersions(const char* target) const = 0;
  [[nodiscard]] virtual std::uint32_t modelId(const char* target) const = 0;

  // --- lists of the generation-1 family, by firmware version ---
  // Override gives an array of OverrideEntry without an end entry (see the
  // size getter); every other kind an array of CatalogRecord ending with a
  // record whose RegisterID is 0xFFFFFFFF.
  [[nodiscard]] virtual const void* firmwareList(CatalogueListKind kind, const char* firmware) const = 0;
  [[nodiscard]] virtual std::uint32_t firmwareOverrideListSize(const char* firmware) const = 0;

  // --- lists of a target family, by firmware version and target text ---
  [[nodiscard]] virtual const void* targetList(CatalogueListKind kind, const char* firmware,
                                               const char* target) const = 0;
  [[nodiscard]] virtual std::uint32_t targetOverrideListSize(const char* firmware, const char* target) const = 0;

  // --- tag indexes ---
  // The tag index built with a CatalogRecord list that one of the getters
  // above answered (common/tag_index.h); no value when the list came
  // without one, and the list is then searched record by record.
  [[nodiscard]] virtual std::optional<tavrox::TagIndex> tagIndexOf(const void* list) const;
};

// The library bound to libTavroxRegisters.so.
const CatalogueLibrary& tavroxRegistersLibrary();

}  // namespace tolvane
