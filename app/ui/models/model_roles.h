#pragma once
// Item data roles the models offer besides the text they show.
#include <Qt>

namespace tolvane::ui {

enum ModelRole : int {
  // BlockID of a group row, rowid of a register row (qint64).
  RowKeyRole = Qt::UserRole + 1,
  // The row shows in the invalid style (bool).
  InvalidRowRole,
};

}  // namespace tolvane::ui
