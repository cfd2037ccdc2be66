/*
 * Binds the CatalogueLibrary interface to the TavroxRegisters C functions. Each getter passes its
 * firmware and target texts straight through and returns the library's answer unchanged.
 * firmwareList and targetList choose the function to call by list kind. tavroxRegistersLibrary
 * hands every caller the same instance.
 */
#include "app/model/catalogue/catalogue_library.h"

#include <cstdint>

#include "catalogue/tavrox_registers.h"
#include "platform/loaded_notes.h"

namespace tolvane {

// The base answers no index for any list. An implementation that does not override this therefore
// leaves every tag lookup to a record-by-record scan.
std::optional<tavrox::TagIndex> CatalogueLibrary::tagIndexOf(const void*) const { return std::nullopt; }

namespace {

class TavroxRegistersLibrary final : public CatalogueLibrary {
 public:
  const char* currentFirmwareVersion() const override { return GetCurrentFirmwareVersion(); }
  const char* currentTargetFirmwareVersion() const override { return GetCurrentTargetFirmwareVersion(); }
  const char* supportedTargets() const override { return GetSupportedTargets(); }
  const char* supportedTargetFirmwareVersions(const char* target) const override {
    return GetSupportedTargetFirmwareVersions(target);
  }
  std::uint32_t modelId(const char* target) const override { return GetModelID(target); }

  const void* firmwareList(CatalogueListKind kind, const char* firmware) const override {
    // One library function per enumerator. A new CatalogueListKind needs a case here and in
    // targetList, or it falls through to a null list.
    switch (kind) {
      case CatalogueListKind::Override: return GetFirmwareOverrideList(firmware);
      case CatalogueListKind::Config: return GetFirmwareConfigList(firmware);
      case CatalogueListKind::Calibr: return GetFirmwareCalibrList(firmware);
      case CatalogueListKind::Collection: return GetFirmwareCollectionList(firmware);
      case CatalogueListKind::Ref: return GetFirmwareRefList(firmware);
      case CatalogueListKind::Addition: return GetFirmwareTolvaneAdditionList(firmware);
    }
    // Reached only for a kind value outside the six enumerators, such as one cast from an integer;
    // the caller then gets no list.
    return nullptr;
  }
  std::uint32_t firmwareOverrideListSize(const char* firmware) const override {
    return GetFirmwareOverrideListSize(firmware);
  }

  const void* targetList(CatalogueListKind kind, const char* firmware, const char* target) const override {
    switch (kind) {
      case CatalogueListKind::Override: return GetTargetOverrideList(firmware, target);
      case CatalogueListKind::Config: return GetTargetConfigList(firmware, target);
      case CatalogueListKind::Calibr: return GetTargetCalibrList(firmware, target);
      case CatalogueListKind::Collection: return GetTargetCollectionList(firmware, target);
      case CatalogueListKind::Ref: return GetTargetRefList(firmware, target);
      case CatalogueListKind::Addition: return GetTargetTolvaneAdditionList(firmware, target);
    }
    return nullptr;
  }
  std::uint32_t targetOverrideListSize(const char* firmware, const char* target) const override {
    return GetTargetOverrideListSize(firmware, target);
  }

  // The library and the firmware register modules carry the indexes of
  // their lists in the same object as the lists, named in a note of that
  // object; a module built without them answers none.
  std::optional<tavrox::TagIndex> tagIndexOf(const void* list) const override {
    const auto note = platform::loadedNote(list, tavrox::kTagIndexNoteName, tavrox::kTagIndexNoteType);
    // The index returned here is not trusted as is: catalogue_table.cpp checks its record count
    // against the list's end entry before using it.
    return tavrox::TagIndex::open(tavrox::tagIndexForTable(note, list));
  }
};

}  // namespace

const CatalogueLibrary& tavroxRegistersLibrary() {
  // A function-local static, built once on the first call with thread-safe initialization. The
  // returned reference stays valid for the rest of the process.
  static const TavroxRegistersLibrary library;
  return library;
}

}  // namespace tolvane
