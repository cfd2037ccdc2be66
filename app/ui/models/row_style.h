#pragma once
// How the grids show a row: black on white, or red italics on white for a
// row in the invalid style (an overlapping group, an unresolved register).
#include <QVariant>

namespace tolvane::ui {

// The value of a style role (foreground, background, font) for a row; no
// value for any other role.
[[nodiscard]] QVariant rowStyle(int role, bool invalid);

// Whether a role is one that rowStyle answers.
[[nodiscard]] bool isRowStyleRole(int role) noexcept;

}  // namespace tolvane::ui
