#pragma once
// The default layout of the converter module this code is linked into,
// defined by the module's generated defaults beside its image and index.
#include "modules/layout/target_layout.h"

namespace tavrox::modules {

[[nodiscard]] const TargetLayout& ThisTargetLayout() noexcept;

}  // namespace tavrox::modules
