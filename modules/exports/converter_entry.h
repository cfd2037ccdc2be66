#pragma once
// The one entry point behind the converter export of every converter module
// (Tavrox_FR3106, TavroCG2_FR3541, TavroBG2_FR3541). The export itself only
// turns its arguments into a call of convertConfiguration(); the conversion
// lives behind it.
#include <cstdint>

namespace tavrox::modules {

// A list getter of the module's own exports.
using OwnListGetter = const void* (*)();

// The module the converter belongs to: the build its conversions produce,
// and the getters of its own lists, which place every converted value.
struct ConverterIdentity {
  const char* targetText;  // the module's own target: "TavroAG1", "TavroCG2", "TavroBG2"
  std::uint32_t build;     // the module's firmware build: 3106, 3541
  OwnListGetter config;
  OwnListGetter ref;
  OwnListGetter calibr;
  OwnListGetter collection;
};

// Converts the SDF configuration file `in` into `out` for the module's build,
// reading `in` as a file of the source model `model` ("TavroAG1", "TavroBG2",
// "TavroCG2"). `version` is the caller's version text; the target of a
// conversion is always the module's own build. Conversions of one module
// are taken one at a time; the input is opened (without waiting) before
// the turn is awaited, so nothing waits while holding it. Returns 1 on success; on
// failure returns 0 and copies a message (at most 37 bytes with its NUL)
// into `error`, which is never written through when null.
int convertConfiguration(const ConverterIdentity& module, const char* in, const char* out, const char* version,
                         const char* model, char* error);

}  // namespace tavrox::modules
