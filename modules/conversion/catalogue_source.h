#pragma once
// Where a conversion gets the catalogue lists of the two builds: in a
// module, the catalogue library's getters; in tests, lists of their own.
#include "catalogue/list_kind.h"
#include "common/catalog_record.h"

namespace tavrox::conversion {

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
