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
#include "modules/conversion/conversion_files.h"
#include "modules/conversion/converter_profile.h"
#include "modules/conversion/default_layout.h"

namespace tavrox::conversion {

// What a converter module brings to a conversion. `recordImage` is the
// module's buffer in which the System, Archive and Network records are
// built in turn; it holds at least the System plus the Archive data size.
// `catalogue` answers the lists of the build that wrote the old file;
// `ownLists` are the lists of the module's own build, which every value is
// placed by whatever the old file's model and the current folder.
struct ConverterModule {
  const ConverterProfile& profile;
  DefaultLayout& layout;
  const CatalogueSource& catalogue;
  std::span<std::byte> recordImage;
  BuildLists ownLists;
};

// Whether a model text names a model whose files can be converted:
// "TavroAG1", "TavroBG2" or "TavroCG2". Null is none.
[[nodiscard]] bool IsKnownSourceModel(const char* model) noexcept;

// Fills the five source list fields with the lists of the old build: the
// firmware family's for model "TavroAG1", else the target family's,
// "TavroBG2" asking for those of "TavroCG2".
void BindSourceLists(ConversionContext& context, const CatalogueSource& catalogue, const char* version,
                     const char* model);
// Fills the five target list fields with the module's own lists.
void BindTargetLists(ConversionContext& context, const BuildLists& own) noexcept;

// Converts `inputPath` into `outputPath`. `version` is not consulted (the
// target is always the module's build); `model` is the model whose
// catalogue describes the old file, and a null or unknown one is refused.
// On failure copies a message into `error` (at least 37 bytes) and returns
// false, and nothing is left under the output's name (an earlier output
// stays as it was). Not reentrant: one conversion per module at a time.
[[nodiscard]] bool ConvertSdfFile(const ConverterModule& module, ConversionContext& context, const char* inputPath,
                                  const char* outputPath, const char* version, const char* model, char* error);
// The same with the input already opened (InputFile::Open), so that a
// caller can open it before taking the module's lock.
[[nodiscard]] bool ConvertSdfFile(const ConverterModule& module, ConversionContext& context, InputFile& input,
                                  const char* outputPath, const char* version, const char* model, char* error);

}  // namespace tavrox::conversion
