// The part of a converter module the fuzz target builds in place of the
// generated module data: the list getters of the fuzz build and the
// conversion behind the converter exports, which the exports' own source
// (modules/exports/converter_exports.cpp) calls as in every module.
#include <optional>

#include "modules/conversion/converter_messages.h"
#include "modules/conversion/sdf_conversion.h"
#include "modules/exports/converter_entry.h"
#include "tests/modules/conversion/fuzz/fuzz_module.h"

namespace tavrox::fuzz {

FuzzModule& fuzzModule() {
  static FuzzModule module;
  return module;
}

}  // namespace tavrox::fuzz

namespace {

const tavrox::fuzz::FuzzCatalogue& catalogue() { return tavrox::fuzz::fuzzModule().catalogue; }

}  // namespace

// The getters of both export schemes the fuzz target builds.
#define FUZZ_GETTERS(head)                                                                                   \
  extern "C" __attribute__((visibility("default"))) const void* head##ConfigList() {                        \
    return catalogue().Own().config;                                                                         \
  }                                                                                                          \
  extern "C" __attribute__((visibility("default"))) const void* head##RefList() { return catalogue().Own().ref; } \
  extern "C" __attribute__((visibility("default"))) const void* head##CalibrList() {                        \
    return catalogue().Own().calibr;                                                                         \
  }                                                                                                          \
  extern "C" __attribute__((visibility("default"))) const void* head##CollectionList() {                    \
    return catalogue().Own().collection;                                                                     \
  }
FUZZ_GETTERS(GetFuzzAFM3106)
FUZZ_GETTERS(GetFuzzCG2_FM3106)

namespace tavrox::modules {

int convertConfiguration(const ConverterIdentity& module, const char* in, const char* out, const char* version,
                         const char* model, char* error) {
  fuzz::FuzzModule& fuzzed = fuzz::fuzzModule();
  std::optional<conversion::InputFile> input = conversion::InputFile::Open(in);
  if (!input) {
    conversion::messages::report(error, conversion::messages::kUnableToOpenInputFile);
    return 0;
  }
  const auto own = [](OwnListGetter getter) { return static_cast<const CatalogRecord*>(getter()); };
  const conversion::ConverterModule converter{fuzz::kFuzzProfile, fuzzed.layout, fuzzed.catalogue,
                                              fuzzed.recordImage,
                                              {own(module.config), own(module.ref), own(module.calibr),
                                               own(module.collection)}};
  conversion::ConversionContext context;
  return conversion::ConvertSdfFile(converter, context, *input, out, version, model, error) ? 1 : 0;
}

}  // namespace tavrox::modules
