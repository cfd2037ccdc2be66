#pragma once
// Decoding of a device mail message into one line of text by the catalogue of
// a firmware version, for outside callers.
#include <cstdint>

#include "common/export.h"

extern "C" {

// Decodes the 284-byte mail message `message` by the firmware family's
// Command, SlaveStructure, Config, Ref and Collection lists of `version`
// (taken as the list getters take them: from the module of that build, else
// of the current build, else from the built-in set). Writes the line into
// `text` (at least 674 bytes) and the slave-structure code into
// `structureCode` (at least 5 bytes), and returns the length of the line.
// Detail level 0 and 1 give the short line, 255 the labelled line with the
// numeric codes, any other level the labelled line. A null argument gives 0
// and nothing is written.
TAVROX_EXPORT int GetFirmwareCommandString(const char* version, const void* message, char* text,
                                           char* structureCode, std::uint16_t detailLevel) noexcept;

}  // extern "C"
