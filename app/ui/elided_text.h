#pragma once
// Texts that may be longer than the room a label or combo has: shown whole
// where they fit, else cut with "…" rather than mid-letter, and whole in
// the hint.
#include <Qt>

class QComboBox;
class QLabel;
class QString;

namespace tolvane::ui {

// Shows the text in the label, cut with "…" where the label is too narrow
// (and again whenever the label is resized); the hint holds the whole text.
// The middle of a register's name or tag gives way, so that its start and
// its end ("[4 of 4]") both stay.
void setElidedText(QLabel& label, const QString& text, Qt::TextElideMode mode = Qt::ElideMiddle);

// The combo's hint holds its current text, which the skin's style cuts with
// "…" when the closed combo is too narrow for it.
void hintCurrentText(QComboBox& combo);

}  // namespace tolvane::ui
