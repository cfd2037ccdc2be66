#pragma once
// Converting an SDF device configuration file written by an older (or the
// same) firmware build into one for the module's own build.
//
// The old file is read record by record and the new one written as it
// goes: header, device record and Info record are rebuilt; a System,
// Calibration, Archive or Network record whose layout code matches the
// module's is copied, one whose layout differs is rebuilt from the module's
// defaults with the old values carried over by register identity; every
// CRC is recomputed. Old CRCs are not checked: only whether the file holds
// the bytes its records state decides success.
#include <cstddef>
#include <span>

#include "modules/conversion/catalogue_source.h"
#include "modules/conversion/conversion_context.h"
#include "modules/conversion/converter_profile.h"
#include "modules/conversion/default_layout.h"

namespace tavrox::conversion {

// What a converter module brings to a conversion. `recordImage` is the
// module's buffer in which the System, Archive and Network records are
// built in turn; it holds at least the System plus the Archive data size.
struct ConverterModule {
  const ConverterProfile& profile;
  DefaultLayout& layout;
  const CatalogueSource& catalogue;
  std::span<std::byte> recordImage;
};

// Fills the five source (old build) or target (module build) list fields:
// the firmware family's lists for model "TavroAG1", else the target
// family's, "TavroBG2" asking for those of "TavroCG2".
void BindSourceLists(ConversionContext& context, const CatalogueSource& catalogue, const char* version,
                     const char* model);
void BindTargetLists(ConversionContext& context, const CatalogueSource& catalogue, const char* version,
                     const char* model);

// Converts `inputPath` into `outputPath`. `version` is not consulted (the
// target is always the module's build); `model` is the model whose
// catalogue describes the old file. On failure copies a message into
// `error` (at least 37 bytes) and returns false, and no file is left under
// the output's name. Not reentrant: one conversion per module at a time.
[[nodiscard]] bool ConvertSdfFile(const ConverterModule& module, ConversionContext& context, const char* inputPath,
                                  const char* outputPath, const char* version, const char* model, char* error);

}  // namespace tavrox::conversion
