#pragma once
// The Class text of every register of the catalogue in use, which the unit
// services read for a group's registers.
#include "app/model/design/register_units.h"

namespace tolvane {

class CatalogueTable;

// RegisterID -> Class text of the catalogue's rows (a later row with the
// same id replaces an earlier one).
[[nodiscard]] RegisterClasses buildRegisterClasses(const CatalogueTable& catalogue);

}  // namespace tolvane
