#pragma once
// Where a conversion gets the catalogue lists of the build that wrote the
// old file: in a module, the catalogue library's getters; in tests, lists
// of their own. The lists of the module's own build are the module's.
#include "common/catalog_record.h"
#include "common/list_kind.h"

namespace tavrox::conversion {

// The lists of one build that a conversion reads: for a module's own
// build, the module's own tables.
struct BuildLists {
  const CatalogRecord* config = nullptr;
  const CatalogRecord* ref = nullptr;
  const CatalogRecord* calibr = nullptr;
  const CatalogRecord* collection = nullptr;
};

class CatalogueSource {
 public:
  virtual ~CatalogueSource() = default;
  // A list of the firmware family (model TavroAG1) for a version text.
  [[nodiscard]] virtual const CatalogRecord* FirmwareList(ListKind kind, const char* version) const = 0;
  // A list of a target family for a version text and target text.
  [[nodiscard]] virtual const CatalogRecord* TargetList(ListKind kind, const char* version,
                                                        const char* target) const = 0;
};

// The catalogue library's getters (GetFirmware...List, GetTarget...List).
// Only modules that link the library use it.
[[nodiscard]] const CatalogueSource& LibraryCatalogue() noexcept;

}  // namespace tavrox::conversion
