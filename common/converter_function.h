#pragma once
// The converter export of a firmware register module, as one declaration:
// the modules define their converters with these types and the catalogue
// library calls them through pointers to the same types, so the two sides
// can never disagree on the arguments (a call through a pointer of another
// function type is undefined, and sanitizers stop on it).
//
// Paths, version and model texts are 8-bit NUL-terminated texts that the
// converter only reads; the error text receives a message of at most 37
// bytes with its NUL. Results: 1 success, 0 failure.
#include <cstdint>

namespace tavrox {

extern "C" {

// Firmware family ("ConvertToTavroAFM<build>"): input path, output path,
// version text, error text.
using FirmwareConverterFunction = std::int32_t(const char* inputPath, const char* outputPath, const char* version,
                                               char* errorText);

// Target family ("ConvertTo<target>_FM<build>"): as above, and the model
// text of the file being converted before the error text.
using TargetConverterFunction = std::int32_t(const char* inputPath, const char* outputPath, const char* version,
                                             const char* sourceModel, char* errorText);

}  // extern "C"

}  // namespace tavrox
