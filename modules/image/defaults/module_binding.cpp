// Binds the converter module this file is compiled into to its own generated
// defaults: its image profile and index, its layout, and the resource lookup
// over its embedded image. Compiled once per module with
// TAVROX_MODULE_DEFAULTS naming the generated defaults (fr3106, cg2, bg2).
#include "modules/image/defaults/generated_defaults.h"
#include "modules/layout/module_layout.h"

#ifndef TAVROX_MODULE_DEFAULTS
#error "compile with -DTAVROX_MODULE_DEFAULTS=<name of the module's generated defaults>"
#endif

TAVROX_DECLARE_GENERATED_DEFAULTS(TAVROX_MODULE_DEFAULTS)

namespace tavrox::modules {

const ModuleImageProfile& ThisModuleImage() noexcept { return generated::TAVROX_MODULE_DEFAULTS().image; }

const TargetLayout& ThisTargetLayout() noexcept { return generated::TAVROX_MODULE_DEFAULTS().layout; }

std::span<const std::byte> FindModuleResource(std::string_view name) noexcept {
  if (name == kAssetMapResourceName) return generated::TAVROX_MODULE_DEFAULTS().resource;
  return {};
}

}  // namespace tavrox::modules
