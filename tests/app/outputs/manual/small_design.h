#pragma once
// A small design that exercises every kind of row, both register sizes,
// groups without rows and texts that need encoding.
#include "app/outputs/manual_design.h"

namespace tolvane::manual::testing {

[[nodiscard]] RegisterRow Ordinary(std::string tag, std::string id, std::string name, std::string type,
                                   std::string units, std::string category, std::string access);
[[nodiscard]] RegisterRow OfKind(RowKind kind, std::string tag, std::string name);

[[nodiscard]] Design SmallDesign();
[[nodiscard]] Options SmallOptions(Style style);
[[nodiscard]] ValidationJob SmallJob();

}  // namespace tolvane::manual::testing
