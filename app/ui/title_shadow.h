#pragma once
// The shadowed text of the title bands: a one-pixel shadow below and to
// the right of the text.
class QLabel;

namespace tolvane::ui {

void addTitleShadow(QLabel& title);

}  // namespace tolvane::ui
