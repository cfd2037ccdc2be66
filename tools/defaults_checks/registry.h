#pragma once
// The generated defaults of every converter module, by name; the build
// writes the definition from the list of modules it generates defaults for.
#include <string_view>

#include "modules/image/defaults/generated_defaults.h"

namespace tavrox::modules::check {

[[nodiscard]] const GeneratedModuleDefaults* FindGeneratedDefaults(std::string_view name) noexcept;

}  // namespace tavrox::modules::check
