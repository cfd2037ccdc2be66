#pragma once
// Writes a module's index tables and block layout as a C++ source that
// defines tavrox::modules::generated::<name>() (generated_defaults.h). The
// image itself is embedded apart, under the symbols
// tavrox_asset_map_<name> and tavrox_asset_map_<name>_end.
#include <string>
#include <string_view>

#include "tools/defaults_generator/defaults_model.h"

namespace tavrox::modules::gen {

[[nodiscard]] std::string DefaultsSource(std::string_view name, const DefaultsModel& model);

}  // namespace tavrox::modules::gen
