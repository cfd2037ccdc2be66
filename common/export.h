#pragma once
// Marks a C entry point that a shared library exports. Library objects are
// compiled with hidden visibility, so only functions marked this way (and
// admitted by the library's version script) leave it.
#define TAVROX_EXPORT __attribute__((visibility("default")))
