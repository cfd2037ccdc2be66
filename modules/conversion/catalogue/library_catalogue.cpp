// The catalogue lists of a conversion, from the catalogue library that the
// converter modules link.
#include "catalogue/tavrox_registers.h"
#include "modules/conversion/catalogue_source.h"

namespace tavrox::conversion {
namespace {

// The library getters hand back their lists untyped, and this reads one as the record array it is;
// a null pointer stays null.
const CatalogRecord* records(const void* list) noexcept { return static_cast<const CatalogRecord*>(list); }

class LibraryCatalogueSource final : public CatalogueSource {
 public:
  // Picks the firmware-family getter for the list kind. Any kind other than the four listed
  // answers null.
  const CatalogRecord* FirmwareList(ListKind kind, const char* version) const override {
    switch (kind) {
      case ListKind::Config: return records(GetFirmwareConfigList(version));
      case ListKind::Ref: return records(GetFirmwareRefList(version));
      case ListKind::Calibr: return records(GetFirmwareCalibrList(version));
      case ListKind::Collection: return records(GetFirmwareCollectionList(version));
      default: return nullptr;
    }
  }
  // Same choice as FirmwareList, but through the target-family getters, which also take the target
  // text.
  const CatalogRecord* TargetList(ListKind kind, const char* version, const char* target) const override {
    switch (kind) {
      case ListKind::Config: return records(GetTargetConfigList(version, target));
      case ListKind::Ref: return records(GetTargetRefList(version, target));
      case ListKind::Calibr: return records(GetTargetCalibrList(version, target));
      case ListKind::Collection: return records(GetTargetCollectionList(version, target));
      default: return nullptr;
    }
  }
};

}  // namespace

// The source has no state, so one instance serves every conversion. It is built on the first call
// and kept until the process exits.
const CatalogueSource& LibraryCatalogue() noexcept {
  static const LibraryCatalogueSource source;
  return source;
}

}  // namespace tavrox::conversion
