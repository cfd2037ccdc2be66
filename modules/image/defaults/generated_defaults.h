#pragma once
// Everything the data generator derives for one converter module from its
// Config and Collection lists: the image profile with the three index
// tables, the block layout, and the embedded default image.
#include <cstddef>
#include <span>
#include <string_view>

#include "modules/image/module_image.h"
#include "modules/layout/target_layout.h"

namespace tavrox::modules {

struct GeneratedModuleDefaults {
  std::string_view name;  // the name the generator was given, e.g. "fr3106"
  ModuleImageProfile image;
  TargetLayout layout;
  std::span<const std::byte> resource;  // the embedded default image
};

}  // namespace tavrox::modules

// Each module's generated source defines
//   const tavrox::modules::GeneratedModuleDefaults& tavrox::modules::generated::<name>() noexcept;
#define TAVROX_DECLARE_GENERATED_DEFAULTS(name)                      \
  namespace tavrox::modules::generated {                             \
  const ::tavrox::modules::GeneratedModuleDefaults& name() noexcept; \
  }
