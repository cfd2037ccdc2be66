#pragma once
// Loading of firmware register modules and lookup of their exports.
//
// The platform counts loads per module file: every successful loadModule()
// takes one reference that releaseModule() gives back, and a module stays
// mapped while any reference is held. None of these functions throws.

namespace tolvane::platform {

// Opaque handle of a loaded module; null means "nothing loaded".
using ModuleHandle = void*;

// Loads the module at `path` with every symbol bound at once, so that a module
// with unresolved symbols fails here instead of crashing when called. A
// relative path is taken relative to the current directory at the moment of
// the call and never searched for along library paths. Returns null when the
// file is missing or cannot be loaded.
ModuleHandle loadModule(const char* path) noexcept;

// Address of the export `name` of `module` (exact, case-sensitive), or null
// when the module has no such export.
void* findExport(ModuleHandle module, const char* name) noexcept;

// Gives back one load reference taken by loadModule().
void releaseModule(ModuleHandle module) noexcept;

}  // namespace tolvane::platform
