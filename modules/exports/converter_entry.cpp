// The SDF conversion behind the converter export of every converter module:
// the module's build chooses its record sizes and block header templates,
// its own generated defaults supply the default blocks, and the catalogue
// library the lists of both builds.
#include "modules/exports/converter_entry.h"

#include <cstddef>
#include <mutex>
#include <new>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "modules/conversion/catalogue_source.h"
#include "modules/conversion/converter_messages.h"
#include "modules/conversion/converter_profile.h"
#include "modules/conversion/sdf_conversion.h"
#include "modules/exports/unsupported_conversion.h"
#include "modules/layout/module_defaults.h"
#include "modules/sdf/date_time.h"

namespace tavrox::modules {
namespace {

const conversion::ConverterProfile* profileOf(const ConverterIdentity& module) noexcept {
  const std::string_view target = module.targetText != nullptr ? module.targetText : "";
  if (module.build == 3106 && target == "TavroAG1") return &conversion::kTavroAG1Build3106;
  if (module.build == 3541 && target == "TavroCG2") return &conversion::kTavroCG2Build3541;
  if (module.build == 3541 && target == "TavroBG2") return &conversion::kTavroBG2Build3541;
  return nullptr;
}

const CatalogRecord* ownList(OwnListGetter getter) noexcept {
  return getter != nullptr ? static_cast<const CatalogRecord*>(getter()) : nullptr;
}

Region regionOf(conversion::LayoutRegion region) noexcept {
  switch (region) {
    case conversion::LayoutRegion::Network: return Region::Network;
    case conversion::LayoutRegion::Archive: return Region::Archive;
    case conversion::LayoutRegion::System: break;
  }
  return Region::System;
}

// The module's own defaults, as the conversion driver asks for them.
class OwnDefaults final : public conversion::DefaultLayout {
 public:
  bool EnsureImage() override { return defaults_.EnsureImage(); }
  bool FillHolder() override { return defaults_.FillHolder(); }
  bool WriteDefaultBlocks(conversion::LayoutRegion region, std::span<std::byte> record) override {
    // The blocks of one record carry the time they were written.
    return defaults_.WriteDefaultBlocks(regionOf(region), record, sdf::PackDateTime());
  }
  bool RefreshDefaultBlockCrcs(conversion::LayoutRegion region, std::span<std::byte> record) override {
    return defaults_.RefreshDefaultBlockCrcs(regionOf(region), record);
  }

 private:
  ModuleDefaults defaults_;
};

// What a conversion leaves in the module for the next one: the record image
// in which the System, Archive and Network records are built, and the
// default holder. The export lets one conversion in at a time.
struct ConversionBuffers {
  std::vector<std::byte> recordImage;
  OwnDefaults defaults;
};

ConversionBuffers& moduleBuffers() {
  static ConversionBuffers buffers;
  return buffers;
}

}  // namespace

int convertConfiguration(const ConverterIdentity& module, const char* in, const char* out, const char* version,
                         const char* model, char* error) {
  const conversion::ConverterProfile* profile = profileOf(module);
  if (profile == nullptr) return refuseConversion(error);
  try {
    // Opened before the turn is taken: a file that could make the open
    // wait (a FIFO) is refused at once, and no conversion ever waits for
    // another one stuck on its input.
    std::optional<conversion::InputFile> input = conversion::InputFile::Open(in);
    if (!input) {
      conversion::messages::report(error, conversion::messages::kUnableToOpenInputFile);
      return 0;
    }
    static std::mutex oneAtATime;
    const std::lock_guard<std::mutex> turn(oneAtATime);
    ConversionBuffers& buffers = moduleBuffers();
    buffers.recordImage.resize(std::size_t{profile->sizes.system} + profile->sizes.archive);
    conversion::ConversionContext context;
    const conversion::BuildLists own{ownList(module.config), ownList(module.ref), ownList(module.calibr),
                                     ownList(module.collection)};
    const conversion::ConverterModule converter{*profile, buffers.defaults, conversion::LibraryCatalogue(),
                                                buffers.recordImage, own};
    return conversion::ConvertSdfFile(converter, context, *input, out, version, model, error) ? 1 : 0;
  } catch (const std::bad_alloc&) {
    conversion::messages::report(error, conversion::messages::kNotEnoughMemory);
    return 0;
  }
}

}  // namespace tavrox::modules
